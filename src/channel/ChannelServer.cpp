// The channel server: socket set-up, the request loop, the long poll and the attention event.
#include "channel/ChannelServer.h"
#include <QCoreApplication>
#include "channel/AutomationDispatch.h"
#include "channel/AutomationTarget.h"
#include "channel/ChannelCodec.h"
#include "channel/TcpGate.h"
#include "channel/StopExchange.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool Fail(QString* pError, const QString& message)
{
    if (pError)
        *pError = message;
    return false;
}

// True when a server accepts connections on the socket file at path.
bool SocketAnswers(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const bool bAnswers = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bAnswers;
}

// The host part of a tcp: address: an IPv6 address in brackets.
QString HostText(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]").arg(address.toString()) : address.toString();
}
}

CChannelServer::CChannelServer(Factory fnCreate, QObject* pParent)
    : QObject(pParent), m_fnCreate(std::move(fnCreate))
{
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &CChannelServer::AnswerPoll);
}

CChannelServer::~CChannelServer()
{
    if (m_pTarget)
        m_pTarget->m_pChannel = nullptr;
}

bool CChannelServer::Adopt(int fd, QString* pError)
{
    if (m_state != State::Idle || m_pListener || m_pGate)
        return Fail(pError, QStringLiteral("the channel is already set up"));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Fail(pError, QStringLiteral("descriptor %1 is not open").arg(fd));
    if (!S_ISSOCK(st.st_mode))
        return Fail(pError, QStringLiteral("descriptor %1 is not a socket").arg(fd));
    // External tools started later must not inherit the channel: a copy held open by them would
    // hide the end of this process from the debugger.
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    auto* pSocket = new QLocalSocket(this);
    if (!pSocket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete pSocket;
        return Fail(pError, QStringLiteral("descriptor %1 cannot be used as the channel").arg(fd));
    }
    Attach(pSocket);
    return true;
}

bool CChannelServer::Listen(const QString& strPath, QString* pError)
{
    if (m_state != State::Idle || m_pListener || m_pGate)
        return Fail(pError, QStringLiteral("the channel is already set up"));
    const QByteArray path = QFile::encodeName(strPath);
    if (!strPath.startsWith(QLatin1Char('/')))
        return Fail(pError, QStringLiteral("%1: the socket path must be absolute").arg(strPath));
    if (path.size() > CHANNEL_MAX_SOCKET_PATH)
        return Fail(pError, QStringLiteral("%1: the socket path is longer than %2 bytes")
                                .arg(strPath).arg(CHANNEL_MAX_SOCKET_PATH));
    const QByteArray dir = QFile::encodeName(QFileInfo(strPath).absolutePath());
    struct stat st {};
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(pError, QStringLiteral("%1: no such directory").arg(QFile::decodeName(dir)));
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return Fail(pError, QStringLiteral("%1: the directory must be yours and closed to others "
                                           "(mode 0700)").arg(QFile::decodeName(dir)));
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return Fail(pError, QStringLiteral("%1: exists and is not a socket").arg(strPath));
        if (SocketAnswers(path))
            return Fail(pError, QStringLiteral("%1: another server is listening").arg(strPath));
        QLocalServer::removeServer(strPath);   // stale: left by a server that ended abruptly
    }
    auto* pListener = new QLocalServer(this);
    pListener->setSocketOptions(QLocalServer::UserAccessOption);
    if (!pListener->listen(strPath)) {
        const QString why = pListener->errorString();
        delete pListener;
        return Fail(pError, QStringLiteral("%1: %2").arg(strPath, why));
    }
    ::chmod(path.constData(), 0600);
    m_pListener = pListener;
    connect(m_pListener, &QLocalServer::newConnection, this, &CChannelServer::OnNewConnection);
    return true;
}

bool CChannelServer::ListenTcp(const QHostAddress& address, quint16 nPort,
                               const QByteArray& token, QString* pError)
{
    if (m_state != State::Idle || m_pListener || m_pGate)
        return Fail(pError, QStringLiteral("the channel is already set up"));
    auto* pGate = new CTcpGate(this);
    QString why;
    if (!pGate->Listen(address, nPort, token, &why)) {
        delete pGate;
        return Fail(pError, QStringLiteral("tcp:%1:%2: %3").arg(HostText(address)).arg(nPort).arg(why));
    }
    m_pGate = pGate;
    connect(m_pGate, &CTcpGate::Admitted, this, &CChannelServer::OnAdmitted);
    return true;
}

QString CChannelServer::GetConnectAddress() const
{
    if (m_pListener && m_pListener->isListening())
        return m_pListener->fullServerName();
    if (!m_pGate || !m_pGate->IsListening())
        return QString();
    return QStringLiteral("tcp:%1:%2").arg(HostText(m_pGate->GetAddress())).arg(m_pGate->GetPort());
}

void CChannelServer::OnNewConnection()
{
    while (QLocalSocket* pSocket = m_pListener->nextPendingConnection())
        OnAdmitted(pSocket);
}

void CChannelServer::OnAdmitted(QLocalSocket* pSocket)
{
    pSocket->setParent(this);
    if (m_state == State::Idle) {
        Attach(pSocket);
        PostDrain();   // it may have sent its requests already
    } else {
        m_waiting.push_back(pSocket);   // served if the one before ends without create
    }
}

bool CChannelServer::IsListening() const
{
    return (m_pListener && m_pListener->isListening()) || (m_pGate && m_pGate->IsListening());
}

void CChannelServer::StopListening()
{
    if (m_pListener)
        m_pListener->close();
    if (m_pGate)
        m_pGate->Close();
}

bool CChannelServer::DropClientBeforeCreate()
{
    if (m_bCreated || !IsListening())
        return false;
    // A connection that ends before create is no debug run (another server probing whether
    // this one is alive, a client that gave up): forget it and go on listening.
    m_pSocket->deleteLater();
    m_pSocket = nullptr;
    m_state = State::Idle;
    if (!m_waiting.empty()) {
        QLocalSocket* pNext = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        Attach(pNext);
        PostDrain();   // it may have sent its requests already
    }
    return true;
}

void CChannelServer::Attach(QLocalSocket* pSocket)
{
    m_pSocket = pSocket;
    m_state = State::Open;
    // Bounds the buffer: a line longer than the limit fills it without a line end.
    m_pSocket->setReadBufferSize(CHANNEL_MAX_LINE + 1);
    // Posted, so that a wait entered while serving a request never runs inside readyRead (Qt
    // would not emit it again there) and so that the end is seen after the buffered lines; at
    // high priority, so that a request is answered before pending repaints of the window.
    connect(m_pSocket, &QLocalSocket::readyRead, this, &CChannelServer::PostDrain);
    connect(m_pSocket, &QLocalSocket::disconnected, this, &CChannelServer::PostDrain);
}

QEvent::Type CChannelServer::DrainEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void CChannelServer::PostDrain()
{
    if (m_bDrainPosted)
        return;
    m_bDrainPosted = true;
    QCoreApplication::postEvent(this, new QEvent(DrainEventType()), Qt::HighEventPriority);
}

bool CChannelServer::event(QEvent* e)
{
    if (e->type() == DrainEventType()) {
        m_bDrainPosted = false;
        Drain();
        return true;
    }
    return QObject::event(e);
}

void CChannelServer::Drain()
{
    // A drain already on the stack (a request's call runs a nested event loop) carries on with
    // the buffered lines once that request has returned; answers stay in order.
    if (!m_pSocket)
        return;
    if (m_bServing) {
        // The request being served may wait for the user (a modal dialog): tell the window the
        // debugger has gone so that it can close what keeps that request open.
        if (m_pSocket->state() != QLocalSocket::ConnectedState && !m_bPeerGoneSignalled) {
            m_bPeerGoneSignalled = true;
            Q_EMIT PeerGone();
        }
        return;
    }
    m_bServing = true;
    while (m_state == State::Open) {
        if (m_pSocket->canReadLine()) {
            QByteArray line = m_pSocket->readLine();
            line.chop(1);
            if (line.size() > CHANNEL_MAX_LINE) {
                Write(EncodeChannelError(QJsonValue(), {ChannelErrorCode::TooLarge,
                                         QStringLiteral("a line over 64 MiB")}));
                End();
                break;
            }
            // A request while a long poll (or a stop) is parked: the client has given up waiting.
            if (m_bPollParked)
                AnswerPoll();
            if (m_bStopParked)
                AnswerStop();
            Serve(line);
            continue;
        }
        if (m_pSocket->bytesAvailable() > CHANNEL_MAX_LINE) {
            Write(EncodeChannelError(QJsonValue(), {ChannelErrorCode::TooLarge,
                                     QStringLiteral("a line over 64 MiB")}));
            End();
        } else if (m_pSocket->state() != QLocalSocket::ConnectedState) {
            if (DropClientBeforeCreate()) {
                m_bServing = false;
                return;
            }
            End();   // the end of the stream; a partial last line is dropped
        }
        break;
    }
    m_bServing = false;
    NotifyEnd();
}

void CChannelServer::Serve(const QByteArray& line)
{
    CChannelRequest req;
    CChannelError err;
    if (!ParseChannelRequest(line, req, err)) {
        Write(EncodeChannelError(req.id, err));
        return;
    }
    switch (req.op) {
    case ChannelOp::Create:
        if (m_bCreated) {
            Write(EncodeChannelError(req.id, {ChannelErrorCode::BadRequest,
                                     QStringLiteral("the document is already created")}));
            return;
        }
        m_pTarget = m_fnCreate ? m_fnCreate() : nullptr;
        if (!m_pTarget) {
            Write(EncodeChannelError(req.id, {ChannelErrorCode::NotReady,
                                     QStringLiteral("the document could not be created")}));
            return;
        }
        m_pTarget->m_pChannel = this;
        m_pTarget->m_session = req.session;
        m_nProtocol = req.session.nProtocol;
        m_bCreated = true;
        // One debug run per process: stop listening (this also removes the socket file) and
        // turn away the clients that came after this one.
        StopListening();
        for (QLocalSocket* pOther : m_waiting) {
            pOther->abort();
            pOther->deleteLater();
        }
        m_waiting.clear();
        Write(EncodeChannelResult(req.id, CreateResult()));
        return;
    case ChannelOp::Release:
        if (!m_bCreated) {
            Write(EncodeChannelError(req.id, {ChannelErrorCode::NotReady,
                                     QStringLiteral("no document: send create first")}));
            return;
        }
        Write(EncodeChannelResult(req.id, QJsonValue()));
        End();
        return;
    case ChannelOp::Get:
    case ChannelOp::Put:
    case ChannelOp::Call:
        ServeMember(req);
        return;
    case ChannelOp::Stop:
    case ChannelOp::Next:
        ServeStop(req);
        return;
    }
}

QJsonValue CChannelServer::CreateResult() const
{
    if (m_nProtocol < CHANNEL_PROTOCOL_2)
        return QJsonValue();
    QJsonArray breakpoints;
    for (const CStartBreakpoint& bp : m_pTarget->GetStartBreakpoints())
        breakpoints.append(QJsonObject {
            {QLatin1String("file"), ChannelBytesValue(bp.strFile)},
            {QLatin1String("line"), bp.nLine},
            {QLatin1String("condition"), ChannelBytesValue(bp.strCondition)}});
    return QJsonObject{{QLatin1String("protocol"), m_nProtocol},
                       {QLatin1String("breakpoints"), breakpoints}};
}

bool CChannelServer::HasTarget(const QJsonValue& id)
{
    if (m_pTarget)
        return true;
    Write(EncodeChannelError(id, {ChannelErrorCode::NotReady,
                             m_bCreated ? QStringLiteral("the document is closed")
                                        : QStringLiteral("no document: send create first")}));
    return false;
}

void CChannelServer::ServeStop(const CChannelRequest& req)
{
    if (!HasTarget(req.id))
        return;
    if (m_nProtocol < CHANNEL_PROTOCOL_2) {
        Write(EncodeChannelError(req.id, {ChannelErrorCode::BadRequest,
                                 QStringLiteral("stop and next need protocol %1")
                                     .arg(CHANNEL_PROTOCOL_2)}));
        return;
    }
    CChannelError err;
    if (req.op == ChannelOp::Stop) {
        CStopRecord stop;
        if (!ReadStopRecord(req.fields, stop, err)) {
            Write(EncodeChannelError(req.id, err));
            return;
        }
        m_pTarget->ApplyStop(stop);
    } else {
        CNextRecord next;
        if (!ReadNextRecord(req.fields, next, err)) {
            Write(EncodeChannelError(req.id, err));
            return;
        }
        if (next.bReply)
            m_pTarget->SetReply(next.strReply);
        if (next.bValues && m_pTarget)
            m_pTarget->SetWatches(next.strValues);
    }
    // Parked like a long poll, without a time limit, until a command is pending.
    m_bStopParked = true;
    m_stopId = req.id;
    if (!m_pTarget || !m_pTarget->GetCommand().empty())
        AnswerStop();
}

void CChannelServer::ServeMember(const CChannelRequest& req)
{
    if (!HasTarget(req.id))
        return;
    if (req.bWait) {
        const CAutomationMember* m = FindAutomationMember(req.member);
        if (m && m->nId != DISPID_COMMAND) {
            Write(EncodeChannelError(req.id, {ChannelErrorCode::BadRequest,
                                     QStringLiteral("wait is only allowed on Command")}));
            return;
        }
        qint64 nWait = 0;
        const IntegerCheck check = ReadChannelInteger(req.wait, 0, CHANNEL_MAX_WAIT, nWait);
        if (m && check != IntegerCheck::Ok) {
            Write(EncodeChannelError(req.id, check == IntegerCheck::NotInteger
                    ? CChannelError{ChannelErrorCode::TypeMismatch,
                                    QStringLiteral("wait: an integer is due")}
                    : CChannelError{ChannelErrorCode::Overflow,
                                    QStringLiteral("wait: must lie in 0 .. %1 ms")
                                        .arg(CHANNEL_MAX_WAIT)}));
            return;
        }
        if (m && nWait > 0 && m_pTarget->GetCommand().empty()) {
            m_bPollParked = true;
            m_pollId = req.id;
            m_pollTimer.start(int(nWait));
            return;
        }
    }
    QJsonValue result;
    CChannelError err;
    if (InvokeAutomationMember(*m_pTarget, req, result, err))
        Write(EncodeChannelResult(req.id, result));
    else
        Write(EncodeChannelError(req.id, err));
}

void CChannelServer::OnCommandPending()
{
    if (m_state != State::Open)
        return;
    if (m_bStopParked) {
        AnswerStop();
        return;
    }
    if (m_bPollParked) {
        AnswerPoll();
        return;
    }
    // Inside a request the client is not running freely: it reads Command next by itself.
    if (!m_bServing && !m_bTakingCommand)
        Write(EncodeChannelAttention());
}

void CChannelServer::AnswerPoll()
{
    if (!m_bPollParked)
        return;
    m_bPollParked = false;
    m_pollTimer.stop();
    if (m_pTarget)
        Write(EncodeChannelResult(m_pollId, ChannelBytesValue(m_pTarget->GetCommand())));
    else
        Write(EncodeChannelError(m_pollId, {ChannelErrorCode::NotReady,
                                 QStringLiteral("the document is closed")}));
}

void CChannelServer::AnswerStop()
{
    if (!m_bStopParked)
        return;
    m_bStopParked = false;
    if (!m_pTarget) {
        Write(EncodeChannelError(m_stopId, {ChannelErrorCode::NotReady,
                                 QStringLiteral("the document is closed")}));
        return;
    }
    // The command counts as fetched and taken at once: no put of Command follows.
    const std::string strCommand = m_pTarget->GetCommand();
    std::string strRequest;
    const bool bRequest = strCommand == CHANNEL_WATCHES_COMMAND;
    if (bRequest)
        strRequest = m_pTarget->GetWatches();
    Write(EncodeStopAnswer(m_stopId.toInteger(), strCommand, bRequest ? &strRequest : nullptr));
    if (strCommand.empty())
        return;
    // What the document queues as it sees the command taken needs no attention event: the
    // debugger asks with next by itself.
    m_bTakingCommand = true;
    m_pTarget->SetCommand(std::string());
    m_bTakingCommand = false;
}

void CChannelServer::DetachTarget()
{
    m_pTarget = nullptr;
    AnswerPoll();
    AnswerStop();
}

void CChannelServer::Write(const QByteArray& data)
{
    if (!m_pSocket || m_pSocket->state() != QLocalSocket::ConnectedState)
        return;
    m_pSocket->write(data);
    m_pSocket->flush();
}

void CChannelServer::End()
{
    m_state = State::Ended;
    m_bPollParked = false;
    m_bStopParked = false;   // not answered: the channel has ended
    m_pollTimer.stop();
    m_pSocket->disconnectFromServer();
}

void CChannelServer::NotifyEnd()
{
    if (m_state != State::Ended || m_bServing || m_bEndNotified)
        return;
    m_bEndNotified = true;
    QPointer<CChannelServer> self(this);
    if (m_pTarget)
        m_pTarget->OnChannelReleased();
    if (self)
        Q_EMIT Released();
}

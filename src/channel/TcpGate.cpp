// The TCP listener and its token check.
#include "channel/TcpGate.h"
#include "channel/ChannelCodec.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr char kTokenMember[] = "token";   // part of the channel protocol: change both sides
constexpr int kTokenWords = 4;             // 32-bit words of a token: 128 bits
constexpr int kLingerMs = 2000;            // a refused client has this long to read its error

// The token of a token line, or nothing (an empty array) for any other line.
QByteArray TokenOfLine(const QByteArray& line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    const QJsonValue token = doc.object().value(QLatin1String(kTokenMember));
    return token.isString() ? token.toString().toUtf8() : QByteArray();
}

// Ends the wait for the token line (also from inside the timer's own time-out).
void StopTokenTimer(QObject* pSocket)
{
    for (QTimer* pTimer : pSocket->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        pTimer->stop();
        pTimer->deleteLater();
    }
}
}

QByteArray NewChannelToken()
{
    quint32 words[kTokenWords];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool ChannelTokensEqual(const QByteArray& given, const QByteArray& expected)
{
    // Every byte of the expected token is looked at, whatever the given one holds, so the time
    // taken says nothing of how much of it matched.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= unsigned(uchar(i < given.size() ? given[i] : 0) ^ uchar(expected[i]));
    return diff == 0 && !expected.isEmpty();
}

// Hands each accepted descriptor to the gate instead of wrapping it in a QTcpSocket: the channel
// server serves every connection through QLocalSocket, which on Unix takes any connected stream
// socket.
class CTcpGate::CListener : public QTcpServer {
public:
    explicit CListener(CTcpGate* pGate) : QTcpServer(pGate), m_pGate(pGate) {}

protected:
    void incomingConnection(qintptr fd) override { m_pGate->OnIncoming(fd); }

private:
    CTcpGate* m_pGate;   // not owned: the parent
};

CTcpGate::CTcpGate(QObject* pParent) : QObject(pParent) {}

CTcpGate::~CTcpGate() = default;

bool CTcpGate::Listen(const QHostAddress& address, quint16 nPort, const QByteArray& token,
                      QString* pError)
{
    if (token.isEmpty() || m_pListener) {
        if (pError)
            *pError = m_pListener ? QStringLiteral("the channel is already set up")
                                  : QStringLiteral("no token to check");
        return false;
    }
    auto* pListener = new CListener(this);
    if (!pListener->listen(address, nPort)) {
        if (pError)
            *pError = pListener->errorString();
        delete pListener;
        return false;
    }
    m_pListener = pListener;
    m_token = token;
    return true;
}

void CTcpGate::Close()
{
    if (m_pListener)
        m_pListener->close();
    for (QLocalSocket* pSocket : m_pending) {
        pSocket->abort();
        pSocket->deleteLater();
    }
    m_pending.clear();
}

bool CTcpGate::IsListening() const
{
    return m_pListener && m_pListener->isListening();
}

QHostAddress CTcpGate::GetAddress() const
{
    return m_pListener ? m_pListener->serverAddress() : QHostAddress();
}

quint16 CTcpGate::GetPort() const
{
    return m_pListener ? m_pListener->serverPort() : 0;
}

void CTcpGate::OnIncoming(qintptr fd)
{
    // Tools started later must not inherit the connection; small request lines go out at once.
    ::fcntl(int(fd), F_SETFD, ::fcntl(int(fd), F_GETFD) | FD_CLOEXEC);
    const int one = 1;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto* pSocket = new QLocalSocket(this);
    if (!pSocket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete pSocket;
        ::close(int(fd));
        return;
    }
    m_pending.push_back(pSocket);
    // A client that sends nothing is refused after a while, and holds up nobody meanwhile.
    auto* pTimer = new QTimer(pSocket);
    pTimer->setSingleShot(true);
    connect(pTimer, &QTimer::timeout, this, [this, pSocket] {
        Refuse(pSocket, QStringLiteral("no token within %1 s").arg((m_nTimeoutMs + 999) / 1000));
    });
    pTimer->start(m_nTimeoutMs);
    connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { Check(pSocket); });
    connect(pSocket, &QLocalSocket::disconnected, this, [this, pSocket] {
        Forget(pSocket);
        pSocket->deleteLater();
    });
    Check(pSocket);   // it may have written its line already
}

void CTcpGate::Check(QLocalSocket* pSocket)
{
    const QByteArray head = pSocket->peek(kTokenLineMax + 2);
    const qsizetype nl = head.indexOf('\n');
    if (nl < 0) {
        if (head.size() > kTokenLineMax)
            Refuse(pSocket, QStringLiteral("wrong token"));
        return;   // more is coming
    }
    const QByteArray line = pSocket->read(nl + 1).chopped(1);
    if (!ChannelTokensEqual(TokenOfLine(line), m_token)) {
        Refuse(pSocket, QStringLiteral("wrong token"));
        return;
    }
    Forget(pSocket);
    pSocket->disconnect(this);
    StopTokenTimer(pSocket);
    pSocket->setParent(nullptr);
    Q_EMIT Admitted(pSocket);
}

void CTcpGate::Refuse(QLocalSocket* pSocket, const QString& strWhy)
{
    Forget(pSocket);
    pSocket->disconnect(this);
    StopTokenTimer(pSocket);
    pSocket->write(EncodeChannelError(QJsonValue(), {ChannelErrorCode::BadToken, strWhy}));
    pSocket->flush();
    // Closing with unread input would reset the connection and could take the error line with
    // it: the line goes out with the end of this side's stream, and what the client sent
    // meanwhile is read and dropped until it closes, or for a short while.
    ::shutdown(int(pSocket->socketDescriptor()), SHUT_WR);
    connect(pSocket, &QLocalSocket::readyRead, pSocket, [pSocket] { pSocket->readAll(); });
    connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, pSocket, [pSocket] {
        pSocket->abort();
        pSocket->deleteLater();
    });
    pSocket->readAll();
}

void CTcpGate::Forget(QLocalSocket* pSocket)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), pSocket), m_pending.end());
}

// CChannelServer: serves one debugger over the channel socket (an adopted descriptor, or the first
// client of a private listening socket or of a TCP listener with a token): reads request lines,
// creates the document on create, dispatches to it, parks long polls on Command, writes the
// attention event, and reports the end of the channel. Serves from the event loop, so it keeps
// answering while the document pumps messages in a wait. Never waits for the client itself.
// The protocol is specified in docs/protocol.md; a change to it updates that file too.
#pragma once
#include <QByteArray>
#include <QEvent>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QHostAddress;
class QLocalServer;
class QLocalSocket;
class CTcpGate;
class CAutomationTarget;
struct CChannelRequest;

// The environment variables the debugger module reads to connect to a listening window: the
// address (a socket path, or tcp:HOST:PORT) and, for TCP, the token. Part of the channel
// protocol: change both sides.
constexpr char CHANNEL_CONNECT_VARIABLE[] = "PERLSCOPE_CONNECT";
constexpr char CHANNEL_TOKEN_VARIABLE[] = "PERLSCOPE_TOKEN";

// The longest socket path, in bytes, that the server can listen on (the limit of sun_path).
constexpr int CHANNEL_MAX_SOCKET_PATH = 106;

class CChannelServer : public QObject {
    Q_OBJECT
public:
    // Makes the document when the client sends create; the target is not owned, null if it
    // could not be made.
    using Factory = std::function<CAutomationTarget*()>;
    explicit CChannelServer(Factory fnCreate, QObject* pParent = nullptr);
    ~CChannelServer() override;

    // Serves the connected stream socket on descriptor fd (--channel-fd); the server owns it.
    bool Adopt(int fd, QString* pError = nullptr);
    // Listens on the Unix-domain socket strPath (--listen), which must lie in a directory of the
    // user's closed to everyone else, and serves the first client that sends create; one that
    // disconnects before that is dropped and listening goes on. A stale socket file is replaced;
    // one with a live server behind it, or any other file, is an error.
    bool Listen(const QString& strPath, QString* pError = nullptr);
    // Listens on TCP at address:nPort (0: a free port; --listen tcp:ADDRESS:PORT) and serves, as
    // Listen does, the first client that sends create, of those whose first line carries token
    // (CTcpGate); the others are refused and listening goes on.
    bool ListenTcp(const QHostAddress& address, quint16 nPort, const QByteArray& token,
                   QString* pError = nullptr);
    // What PERLSCOPE_CONNECT names for the debugger while listening: the socket path, or
    // tcp:HOST:PORT with the port listened on (an IPv6 host in brackets); empty otherwise.
    QString GetConnectAddress() const;
    // The TCP listener's token check (while listening on TCP), to tune its time limit; not owned.
    CTcpGate* GetTcpGate() const { return m_pGate; }

    CAutomationTarget* GetTarget() const { return m_pTarget; }   // not owned; null before create
    bool IsEnded() const { return m_state == State::Ended; }

Q_SIGNALS:
    // The channel has ended: release, end of stream, an oversized line, a broken socket. Emitted
    // once, after the target's OnChannelReleased, never while a request is being dispatched.
    // Receivers must not delete the server from the slot (deleteLater is fine).
    void Released();
    // The debugger's end of the channel has closed while a request is still being served (its
    // call waits for the user, in a modal dialog): the window should end that wait. Released
    // follows once the request has returned. Emitted at most once.
    void PeerGone();

protected:
    bool event(QEvent* e) override;

private:
    friend class CAutomationTarget;
    static QEvent::Type DrainEventType();
    void PostDrain();
    enum class State { Idle, Open, Ended };

    void Attach(QLocalSocket* pSocket);
    void OnNewConnection();
    void OnAdmitted(QLocalSocket* pSocket);   // a connection to serve, in turn
    bool IsListening() const;
    void StopListening();
    bool DropClientBeforeCreate();   // true when the ended client was dropped, listening goes on
    void Drain();
    void Serve(const QByteArray& line);
    void ServeMember(const CChannelRequest& req);
    void ServeStop(const CChannelRequest& req);   // stop and next (protocol 2)
    // True when there is a document to serve; else answers the request id NotReady.
    bool HasTarget(const QJsonValue& id);
    QJsonValue CreateResult() const;
    void OnCommandPending();
    void AnswerPoll();
    // Answers a parked stop or next with the pending command, which is taken at once.
    void AnswerStop();
    void DetachTarget();
    void Write(const QByteArray& data);
    void End();
    void NotifyEnd();

    Factory m_fnCreate;
    QLocalServer* m_pListener = nullptr;   // owned (child); only while listening
    CTcpGate* m_pGate = nullptr;           // owned (child); only while listening on TCP
    QLocalSocket* m_pSocket = nullptr;     // owned (child)
    std::vector<QLocalSocket*> m_waiting;  // owned (children): listening, connected after m_pSocket
    CAutomationTarget* m_pTarget = nullptr;   // not owned
    State m_state = State::Idle;
    bool m_bCreated = false;
    bool m_bServing = false;        // a drain is reading and dispatching requests
    bool m_bDrainPosted = false;    // a drain event is on its way
    bool m_bEndNotified = false;
    bool m_bPeerGoneSignalled = false;
    bool m_bPollParked = false;     // a get of Command with a wait is unanswered ...
    QJsonValue m_pollId;            // ... under this id
    QTimer m_pollTimer;             // single shot: the poll's time is up
    int m_nProtocol = 0;            // the version create announced; 0 before create
    bool m_bStopParked = false;     // a stop or next is unanswered (no time limit) ...
    QJsonValue m_stopId;            // ... under this id
    bool m_bTakingCommand = false;  // the answer's command is being taken
};

// CTcpGate: the TCP listener of the channel (--listen tcp:ADDRESS:PORT). Accepts connections and
// lets through only those whose first line is {"token":"TOKEN"} with the window's token, compared
// in constant time; refuses every other one with a BadToken error line. Never serves requests,
// and never writes the token anywhere.
// The protocol is specified in docs/protocol.md (2.4); a change to it updates that file too.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <vector>

class QLocalSocket;
class QTcpServer;

// A fresh secret for the token line: 128 bits from the system's cryptographic random source,
// as 32 lower-case hex digits.
QByteArray NewChannelToken();
// Whether given is expected, in a time that depends on expected's length only. An empty
// expected token matches nothing.
bool ChannelTokensEqual(const QByteArray& given, const QByteArray& expected);

class CTcpGate : public QObject {
    Q_OBJECT
public:
    static constexpr int kTokenLineMax = 4096;     // bytes of the token line, without its LF
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit CTcpGate(QObject* pParent = nullptr);
    ~CTcpGate() override;

    // Listens on address:nPort (0: a free port); false, with the reason, when it cannot.
    bool Listen(const QHostAddress& address, quint16 nPort, const QByteArray& token,
                QString* pError = nullptr);
    // Stops listening and drops the connections whose token has not come yet.
    void Close();
    bool IsListening() const;
    QHostAddress GetAddress() const;
    quint16 GetPort() const;   // the port listened on, also when 0 was asked for
    // A client has this long to send its token line before it is refused.
    void SetTimeout(int nMs) { m_nTimeoutMs = nMs; }

Q_SIGNALS:
    // A client sent the right token. pSocket holds the connection with whatever the client sent
    // after the token line still unread; it has no parent: the receiver takes it over.
    void Admitted(QLocalSocket* pSocket);

private:
    class CListener;
    void OnIncoming(qintptr fd);
    void Check(QLocalSocket* pSocket);
    void Refuse(QLocalSocket* pSocket, const QString& strWhy);
    void Forget(QLocalSocket* pSocket);

    CListener* m_pListener = nullptr;        // owned (child)
    std::vector<QLocalSocket*> m_pending;    // owned (children): connected, no token yet
    QByteArray m_token;
    int m_nTimeoutMs = kDefaultTimeoutMs;
};

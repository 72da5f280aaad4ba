// A fake debugger for the channel tests: the client end of a socket, speaking JSON lines. In the
// GUI thread it pumps Qt events while it waits, so the server in the same thread can answer; in
// a thread of its own (bPump false) it blocks like the real debugger module.
#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

inline void PrintTo(const QJsonObject& o, std::ostream* os)
{
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Makes a connected socket pair; false on failure.
inline bool MakeSocketPair(int& fdServer, int& fdClient)
{
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return false;
    fdServer = sv[0];
    fdClient = sv[1];
    return true;
}

// Connects a TCP socket to 127.0.0.1:nPort; -1 on failure.
inline int ConnectTcp(quint16 nPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(nPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

class CFakeClient {
public:
    // Owns fd: closes it when it goes (the end of the stream for the server).
    CFakeClient(int fd, bool bPump) : m_fd(fd), m_bPump(bPump)
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~CFakeClient() { Close(); }
    CFakeClient(const CFakeClient&) = delete;
    CFakeClient& operator=(const CFakeClient&) = delete;

    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Writes all of bytes; false when the peer has gone (or after 20 s).
    bool SendRaw(const QByteArray& bytes)
    {
        const QDeadlineTimer deadline(20000);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done),
                                     MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (deadline.hasExpired())
                return false;
            Wait(POLLOUT);
        }
        return true;
    }
    bool Send(const QByteArray& line) { return SendRaw(line + '\n'); }

    // The next line without its LF; none on time-out or end of stream.
    std::optional<QByteArray> ReadLine(int nMs = 5000)
    {
        const QDeadlineTimer deadline(nMs);
        for (;;) {
            const bool bOpen = Fill();
            const qsizetype nl = m_buffer.indexOf('\n');
            if (nl >= 0) {
                QByteArray line = m_buffer.left(nl);
                m_buffer.remove(0, nl + 1);
                return line;
            }
            if (!bOpen || deadline.hasExpired())
                return std::nullopt;
            Wait(POLLIN);
        }
    }
    // The next line as an object; empty on time-out or end of stream.
    QJsonObject Read(int nMs = 5000)
    {
        const std::optional<QByteArray> line = ReadLine(nMs);
        return line ? QJsonDocument::fromJson(*line).object() : QJsonObject();
    }
    // The next answer, passing over attention events as the debugger module does.
    QJsonObject Answer(int nMs = 5000)
    {
        for (;;) {
            const QJsonObject o = Read(nMs);
            if (!o.contains(QLatin1String("event")))
                return o;
        }
    }
    QJsonObject Ask(const QByteArray& line)
    {
        Send(line);
        return Answer();
    }
    // True when the server closes the stream within nMs (lines still unread are dropped).
    bool AtEnd(int nMs = 5000)
    {
        const QDeadlineTimer deadline(nMs);
        while (!deadline.hasExpired()) {
            if (!Fill())
                return true;
            Wait(POLLIN);
        }
        return false;
    }
    // True when no byte arrives for nMs.
    bool Silent(int nMs = 100)
    {
        const QDeadlineTimer deadline(nMs);
        while (!deadline.hasExpired()) {
            Fill();
            if (!m_buffer.isEmpty())
                return false;
            Wait(POLLIN);
        }
        return m_buffer.isEmpty();
    }

private:
    // Reads what is there; false at the end of the stream.
    bool Fill()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_buffer.append(chunk, n);
                continue;
            }
            if (n == 0)
                return false;
            return errno == EAGAIN || errno == EINTR;
        }
    }
    // Lets the server run (in the GUI thread) and sleeps briefly until the socket is ready.
    void Wait(short events)
    {
        if (m_bPump)
            QCoreApplication::processEvents();
        pollfd p {m_fd, events, 0};
        ::poll(&p, 1, m_bPump ? 2 : 50);
    }

    int m_fd;
    bool m_bPump;
    QByteArray m_buffer;
};

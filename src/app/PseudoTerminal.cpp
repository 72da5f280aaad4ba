// The pseudo-terminal of a run: opening the pair, the child's side, reading and writing the
// master without ever blocking the window.
#include "app/PseudoTerminal.h"
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr qint64 kMaxReadPerWake = 256 * 1024;   // bytes read before the event loop runs again
}

CPseudoTerminal::CPseudoTerminal() = default;

CPseudoTerminal::~CPseudoTerminal()
{
    delete m_pReadNotifier;
    delete m_pWriteNotifier;
    CloseSlave();
    if (m_nMaster >= 0)
        ::close(m_nMaster);
}

bool CPseudoTerminal::Open(int nColumns, int nRows, QString* pError)
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* pszName = fd >= 0 && ::grantpt(fd) == 0 && ::unlockpt(fd) == 0 ? ::ptsname(fd) : nullptr;
    if (!pszName) {
        if (pError)
            *pError = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_nMaster = fd;
    m_slaveName = pszName;
    // Held until the child has its own: a master whose slave was never opened reads as hung up.
    m_nSlave = ::open(m_slaveName.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::fcntl(m_nMaster, F_SETFL, ::fcntl(m_nMaster, F_GETFL) | O_NONBLOCK);
    SetSize(nColumns, nRows);
    m_pReadNotifier = new QSocketNotifier(qintptr(m_nMaster), QSocketNotifier::Read, this);
    connect(m_pReadNotifier, &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
    return true;
}

void CPseudoTerminal::SetUpChild(const char* pszSlaveName)
{
    ::setsid();
    const int fd = ::open(pszSlaveName, O_RDWR);
    if (fd < 0)
        return;
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO)
        ::close(fd);
}

void CPseudoTerminal::CloseSlave()
{
    if (m_nSlave >= 0)
        ::close(m_nSlave);
    m_nSlave = -1;
}

void CPseudoTerminal::SetSize(int nColumns, int nRows)
{
    if (m_nMaster < 0)
        return;
    winsize size {};
    size.ws_col = static_cast<unsigned short>(std::clamp(nColumns, 1, 0xFFFF));
    size.ws_row = static_cast<unsigned short>(std::clamp(nRows, 1, 0xFFFF));
    ::ioctl(m_nMaster, TIOCSWINSZ, &size);
}

void CPseudoTerminal::Write(const QByteArray& bytes)
{
    if (m_nMaster < 0 || m_bHungUp)
        return;
    m_pendingInput += bytes;
    FlushInput();
}

void CPseudoTerminal::SendEndOfFile()
{
    if (m_nMaster < 0)
        return;
    termios attributes {};
    const char eof = ::tcgetattr(m_nMaster, &attributes) == 0 && attributes.c_cc[VEOF] != 0
        ? char(attributes.c_cc[VEOF]) : char(4);
    Write(QByteArray(1, eof));
}

void CPseudoTerminal::FlushInput()
{
    while (!m_pendingInput.isEmpty()) {
        const ssize_t n = ::write(m_nMaster, m_pendingInput.constData(), size_t(m_pendingInput.size()));
        if (n > 0) {
            m_pendingInput.remove(0, qsizetype(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN) {
            m_pendingInput.clear();   // the terminal has gone: the input has no reader
            break;
        } else {
            break;
        }
    }
    // The terminal's input queue is full (the script reads slowly): go on when it has room.
    if (m_pendingInput.isEmpty()) {
        delete m_pWriteNotifier;
        m_pWriteNotifier = nullptr;
    } else if (!m_pWriteNotifier) {
        m_pWriteNotifier = new QSocketNotifier(qintptr(m_nMaster), QSocketNotifier::Write, this);
        connect(m_pWriteNotifier, &QSocketNotifier::activated, this, [this] { FlushInput(); });
    }
}

void CPseudoTerminal::Drain()
{
    ReadAvailable();
}

void CPseudoTerminal::ReadAvailable()
{
    if (m_nMaster < 0 || m_bHungUp)
        return;
    char buffer[16384];
    qint64 nTotal = 0;
    while (nTotal < kMaxReadPerWake) {
        const ssize_t n = ::read(m_nMaster, buffer, sizeof buffer);
        if (n > 0) {
            nTotal += n;
            if (m_fnOutput)
                m_fnOutput(QByteArray(buffer, qsizetype(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // EIO (Linux) or the end of file: no process has the slave open any more.
        m_bHungUp = true;
        m_pReadNotifier->setEnabled(false);
        delete m_pWriteNotifier;
        m_pWriteNotifier = nullptr;
        m_pendingInput.clear();
        if (m_fnHungUp)
            m_fnHungUp();
        return;
    }
}

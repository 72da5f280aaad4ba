// Starting Xvfb with -displayfd, which writes the display number it took once it accepts
// clients, then openbox on it, and ending both with the object.
#include "XvfbServer.h"
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

CXvfbServer::CXvfbServer()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);   // dup2 leaves 3 open across exec
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) {
        m_strDisplay = ':' + number.substr(0, number.find('\n'));
        m_bWindowManager = StartWindowManager();
    }
}

bool CXvfbServer::StartWindowManager()
{
    m_wmPid = fork();
    if (m_wmPid == 0) {
        setenv("DISPLAY", m_strDisplay.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_wmPid < 0)
        return false;
    // Once it manages the screen, openbox names its check window on the root window; a window
    // mapped before that would go unmanaged.
    const std::string check = "DISPLAY=" + m_strDisplay + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null"
                              " | grep -q 'window id'";
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_wmPid, nullptr, WNOHANG) == m_wmPid) {
            m_wmPid = -1;
            return false;
        }
        if (std::system(check.c_str()) == 0)
            return true;
        usleep(50000);
    }
    return false;
}

CXvfbServer::~CXvfbServer()
{
    for (pid_t pid : {m_wmPid, m_pid}) {
        if (pid <= 0)
            continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// CXvfbServer: an X server of the benchmark's own (Xvfb on the first free display, no TCP) with a
// window manager on it (openbox, when installed), as a desktop has one, for the life of the
// object, for measuring windows under X where no display is set.
#pragma once
#include <string>
#include <sys/types.h>

class CXvfbServer {
public:
    // Starts Xvfb when it is on PATH; IsRunning() says whether it came up within a few seconds.
    CXvfbServer();
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool IsRunning() const { return !m_strDisplay.empty(); }
    // ":N", or empty when the server is not running.
    const std::string& GetDisplay() const { return m_strDisplay; }
    bool HasWindowManager() const { return m_bWindowManager; }

private:
    // Starts openbox on the display and waits until it manages it; false when it does not.
    bool StartWindowManager();

    pid_t m_pid = -1;
    pid_t m_wmPid = -1;
    bool m_bWindowManager = false;
    std::string m_strDisplay;
};

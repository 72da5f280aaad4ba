// CXvfbServer: an X server of the benchmark's own (Xvfb on the first free display, no TCP) for
// the life of the object, for measuring windows under X where no display is set.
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

private:
    pid_t m_pid = -1;
    std::string m_strDisplay;
};

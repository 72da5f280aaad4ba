// CMachineLoad: a busy machine for a benchmark, as many spinning processes as this process may
// run on processors, from construction to destruction. Each also ends by itself after a bound,
// so that a benchmark that dies leaves no load behind.
#pragma once
#include <sys/types.h>
#include <vector>

class CMachineLoad {
public:
    // nBoundSeconds: the longest any spinning process lives.
    explicit CMachineLoad(unsigned nBoundSeconds);
    ~CMachineLoad();
    CMachineLoad(const CMachineLoad&) = delete;
    CMachineLoad& operator=(const CMachineLoad&) = delete;

    int GetProcessCount() const { return static_cast<int>(m_pids.size()); }

private:
    std::vector<pid_t> m_pids;
};

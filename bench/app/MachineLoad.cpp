// Spinning children, one per processor of this process's affinity mask: each loops on a counter
// until it is killed or its alarm ends it.
#include "MachineLoad.h"
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

CMachineLoad::CMachineLoad(unsigned nBoundSeconds)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int nCores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    for (int i = 0; i < nCores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            signal(SIGALRM, SIG_DFL);
            alarm(nBoundSeconds);
            for (volatile unsigned long n = 0;; n = n + 1) {
            }
        }
        if (pid > 0)
            m_pids.push_back(pid);
    }
}

CMachineLoad::~CMachineLoad()
{
    for (pid_t pid : m_pids)
        kill(pid, SIGKILL);
    for (pid_t pid : m_pids)
        waitpid(pid, nullptr, 0);
}

// bench_open: opening the corpus as the user feels it, as whole processes. From fork/exec of the
// perlscope executable, driven over its channel descriptor as the debugger module drives it
// (create, SetBaseDirectory, ScriptName, CurrentLine), to its first paint of the script pane;
// beside it a plain QPlainTextEdit viewer executable opening the same file, to its first paint.
// Both say when they painted on stderr (PERLSCOPE_FIRST_PAINT, CLOCK_MONOTONIC). The two
// alternate run by run; offscreen, then under X ($DISPLAY, else an Xvfb of its own with a
// window manager when there are). Options: --runs=N (default 11), --corpus=PATH, --perlscope=EXECUTABLE (another build
// of it, to compare two builds in one run).
#include "CorpusPath.h"
#include "XvfbServer.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char kReportKey[] = " first paint of the script at ";
constexpr int kTimeoutMs = 30000;

long long NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A byte string as a JSON string of the channel: byte b as U+00bb (docs/protocol.md 4.1).
std::string JsonBytes(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

struct Program {
    const char* label;
    std::vector<std::string> argv;
    std::vector<std::string> requests;   // channel lines sent on descriptor 3, each after the last answer
    bool bChannel;
};

struct Outcome {
    bool bOk = false;
    double ms = 0;
    std::string strLog;   // the program's stderr and the answers, for a failure
};

void KeepAcrossExec(int fd, int target)
{
    if (fd == target)
        fcntl(target, F_SETFD, 0);
    else
        dup2(fd, target);
}

bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void Reap(pid_t pid)
{
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One start of a program, timed from just before the fork to the paint it reports.
Outcome RunOnce(const Program& prog, const std::vector<std::string>& env)
{
    Outcome out;
    int err[2], chan[2] = {-1, -1};
    if (pipe2(err, O_CLOEXEC) != 0
        || (prog.bChannel && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, chan) != 0)) {
        out.strLog = std::strerror(errno);
        return out;
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : prog.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const long long t0 = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        KeepAcrossExec(err[1], 2);
        if (prog.bChannel)
            KeepAcrossExec(chan[1], 3);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(err[1]);
    if (prog.bChannel)
        close(chan[1]);
    if (pid < 0) {
        out.strLog = std::strerror(errno);
        close(err[0]);
        if (prog.bChannel)
            close(chan[0]);
        return out;
    }

    size_t nSent = 0;
    if (prog.bChannel && !prog.requests.empty())
        nSent = WriteAll(chan[0], prog.requests[0]) ? 1 : prog.requests.size();
    std::string errText, answers;
    long long paint = -1;
    const long long deadline = t0 + kTimeoutMs * 1000000LL;
    int chanFd = prog.bChannel ? chan[0] : -1;
    int errFd = err[0];
    while (paint < 0 && errFd >= 0 && NowNs() < deadline) {
        pollfd fds[2] = {{errFd, POLLIN, 0}, {chanFd, POLLIN, 0}};
        if (poll(fds, chanFd >= 0 ? 2 : 1, 100) <= 0)
            continue;
        char buf[4096];
        if (fds[0].revents) {
            const ssize_t n = read(errFd, buf, sizeof buf);
            if (n <= 0) {
                close(errFd);
                errFd = -1;
            } else {
                errText.append(buf, size_t(n));
                const size_t at = errText.find(kReportKey);
                if (at != std::string::npos && errText.find('\n', at) != std::string::npos)
                    paint = std::atoll(errText.c_str() + at + std::strlen(kReportKey));
            }
        }
        if (chanFd >= 0 && fds[1].revents) {
            const ssize_t n = read(chanFd, buf, sizeof buf);
            if (n <= 0) {
                close(chanFd);
                chanFd = -1;
                continue;
            }
            const size_t before = std::count(answers.begin(), answers.end(), '\n');
            answers.append(buf, size_t(n));
            const size_t after = std::count(answers.begin(), answers.end(), '\n');
            for (size_t i = before; i < after && nSent < prog.requests.size(); ++i)
                if (!WriteAll(chanFd, prog.requests[nSent++]))
                    nSent = prog.requests.size();
        }
    }
    if (chanFd >= 0)
        close(chanFd);
    if (errFd >= 0)
        close(errFd);
    if (paint < 0)
        kill(pid, SIGTERM);
    Reap(pid);
    out.bOk = paint >= 0;
    out.ms = double(paint - t0) / 1e6;
    if (!out.bOk)
        out.strLog = errText + (answers.empty() ? "" : "answers on the channel:\n" + answers);
    return out;
}

struct Summary {
    double median = 0, min = 0, max = 0;
};

Summary Summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    Summary s;
    if (!v.empty()) {
        s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        s.min = v.front();
        s.max = v.back();
    }
    return s;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// The environment of both programs: this one's, with the platform, a display when under X, the
// request for the paint report, and private configuration, data, cache and runtime folders.
std::vector<std::string> ChildEnvironment(const std::string& home, const char* platform, const std::string& display)
{
    std::vector<std::string> env;
    static const char* const replaced[] = {"QT_QPA_PLATFORM=", "DISPLAY=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                           "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=", "PERLSCOPE_SCREENSHOT=",
                                           "PERLSCOPE_FIRST_PAINT="};
    for (char** e = environ; *e; ++e) {
        bool bReplaced = false;
        for (const char* r : replaced)
            bReplaced = bReplaced || std::strncmp(*e, r, std::strlen(r)) == 0;
        if (!bReplaced)
            env.emplace_back(*e);
    }
    env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    for (const char* dir : {"config", "data", "cache", "runtime"}) {
        std::string name = dir;
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        env.push_back("XDG_" + name + (name == "RUNTIME" ? "_DIR=" : "_HOME=") + home + '/' + dir);
    }
    env.push_back("PERLSCOPE_FIRST_PAINT=1");
    return env;
}

// The runs on one platform; false when a program could not be measured there.
bool Measure(const char* title, const std::vector<std::string>& env, Program& ours, Program& peer, int nRuns)
{
    std::vector<double> times[2], ratios;
    Program* progs[2] = {&ours, &peer};
    // One start of each first, not counted: the profile, the registration and the font cache
    // are written on a first start, as only a user's very first start would do.
    for (int i = -1; i < nRuns; ++i) {
        double ms[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const int which = (i & 1) ? 1 - k : k;   // alternate which goes first
            const Outcome o = RunOnce(*progs[which], env);
            if (!o.bOk) {
                std::printf("%-10s %s: no first paint was reported; skipped\n", title, progs[which]->label);
                std::fprintf(stderr, "%s", o.strLog.c_str());
                return false;
            }
            ms[which] = o.ms;
        }
        if (i < 0)
            continue;
        times[0].push_back(ms[0]);
        times[1].push_back(ms[1]);
        ratios.push_back(ms[0] / ms[1]);
    }
    const Summary a = Summarize(times[0]), b = Summarize(times[1]), r = Summarize(ratios);
    std::printf("%-10s %-22s median %7.1f ms  (min %6.1f, max %6.1f)\n", title, ours.label, a.median, a.min, a.max);
    std::printf("%-10s %-22s median %7.1f ms  (min %6.1f, max %6.1f)\n", "", peer.label, b.median, b.min, b.max);
    std::printf("%-10s perlscope / viewer: %.2f of its time (median of the %d pairs; min %.2f, max %.2f)"
                "  targets: <= 150 ms, <= 0.33\n", "", r.median, nRuns, r.min, r.max);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string corpus = TakeCorpusPath(argc, argv);
    int nRuns = 11;
    std::string perlscope = PERLSCOPE_EXE;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0 && std::atoi(argv[i] + 7) > 0) {
            nRuns = std::atoi(argv[i] + 7);
        } else if (std::strncmp(argv[i], "--perlscope=", 12) == 0 && argv[i][12]) {
            perlscope = argv[i] + 12;
        } else {
            std::fprintf(stderr, "usage: bench_open [--runs=N] [--corpus=PATH] [--perlscope=EXECUTABLE]\n");
            return 2;
        }
    }
    FILE* f = std::fopen(corpus.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "bench_open: cannot read the corpus %s (build the target bench_corpus)\n", corpus.c_str());
        return 1;
    }
    long nLines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;)
        nLines += c == '\n';
    std::fclose(f);

    const size_t slash = corpus.rfind('/');
    const std::string base = slash == std::string::npos ? "." : corpus.substr(0, slash);
    const std::string name = corpus.substr(slash + 1);
    // What the debugger module sends at start and at the first stop (docs/protocol.md 18.1-18.2).
    Program ours{"perlscope", {perlscope, "--automation", "--channel-fd", "3"},
                 {"{\"class\":\"Perlscope.Document\",\"id\":0,\"op\":\"create\",\"protocol\":1}\n",
                  "{\"args\":[" + JsonBytes(base) + "],\"id\":1,\"member\":\"SetBaseDirectory\",\"op\":\"call\"}\n",
                  "{\"id\":2,\"member\":\"ScriptName\",\"op\":\"put\",\"value\":" + JsonBytes(name) + "}\n",
                  "{\"id\":3,\"member\":\"CurrentLine\",\"op\":\"put\",\"value\":1}\n"},
                 true};
    Program peer{"QPlainTextEdit viewer", {PLAIN_VIEWER_EXE, corpus}, {}, false};

    char tmpl[] = "/tmp/bench_open.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("bench_open: mkdtemp");
        return 1;
    }
    const std::string home = tmpl;
    for (const char* dir : {"config", "data", "cache", "runtime"})
        mkdir((home + '/' + dir).c_str(), 0700);

    std::printf("open %s (%ld lines): start (fork/exec) to the first paint of the script, as whole\n"
                "processes, %d runs of each, alternating\n", name.c_str(), nLines, nRuns);
    bool bOk = Measure("offscreen", ChildEnvironment(home, "offscreen", ""), ours, peer, nRuns);
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        const std::string title = std::string("X ") + display;
        bOk = Measure(title.c_str(), ChildEnvironment(home, "xcb", display), ours, peer, nRuns) && bOk;
    } else {
        CXvfbServer xvfb;
        if (xvfb.IsRunning()) {
            const std::string title = "Xvfb " + xvfb.GetDisplay() + (xvfb.HasWindowManager() ? "+wm" : "");
            bOk = Measure(title.c_str(), ChildEnvironment(home, "xcb", xvfb.GetDisplay()), ours, peer, nRuns) && bOk;
        } else {
            std::printf("%-10s not measured: no DISPLAY, and Xvfb did not start\n", "X");
        }
    }
    nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return bOk ? 0 : 1;
}

// A debugger's side of the value trees for the tests: the records of a tree reply, and a debugger
// that holds one structure and answers "tree" commands for it as the module does.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

inline std::string TreeRec(const std::string& name, const std::string& kind, const std::string& value, long long n,
                    const std::string& flags = "", const std::string& step = "")
{
    return name + '\x1f' + kind + '\x1f' + value + '\x1f' + std::to_string(n) + '\x1f' + flags + '\x1f' + step
           + '\x1e';
}

// A debugger that holds $d = {list => [1 .. 250], self => $d, str => "3"} and answers "tree"
// commands as the module does; it records every command.
struct FakeTreeDebugger {
    std::vector<std::string> commands;
    bool bFail = false;

    bool operator()(const std::string& cmd, std::string& reply)
    {
        commands.push_back(cmd);
        if (bFail)
            return false;
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t at; (at = cmd.find('\0', from)) != std::string::npos; from = at + 1)
            parts.push_back(cmd.substr(from, at - from));
        parts.push_back(cmd.substr(from));
        long long start = 0;
        int count = 0;
        char expr[16] = {};
        if (std::sscanf(parts[0].c_str(), "tree %lld %d %15s", &start, &count, expr) != 3
            || std::string(expr) != "$d") {
            reply = TreeRec("", "error", "no such element", 0);
            return true;
        }
        const std::vector<std::string> steps(parts.begin() + 1, parts.end());
        if (steps.empty()) {
            reply = TreeRec("", "hash", "{...}", 3, "class=Foo");
            const std::string kids[3] = {TreeRec("{list}", "array", "[1, 2, ...]", 250, "", "{6c697374}"),
                                         TreeRec("{self}", "cycle", "$d", 0, "", "{73656c66}"),
                                         TreeRec("{str}", "str", "3", 0, "readonly", "{737472}")};
            for (long long i = start; i < 3 && i < start + count; ++i)
                reply += kids[i];
        } else if (steps == std::vector<std::string>{"{6c697374}"}) {
            reply = TreeRec("", "array", "[1, 2, ...]", 250);
            for (long long i = start; i < 250 && i < start + count; ++i)
                reply += TreeRec("[" + std::to_string(i) + "]", "num", std::to_string(i + 1), 0, "",
                             "[" + std::to_string(i) + "]");
        } else {
            reply = TreeRec("", "error", "no such element", 0);
        }
        return true;
    }
};

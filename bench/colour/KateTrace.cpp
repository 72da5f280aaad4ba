// Reading kate-syntax-highlighter's trace. After each line of text (with ANSI colours) the trace
// draws a row of '|' marks, one at the start column of each fragment, then rows of labels
// "[context]Format" (a '~' before it when the context was only deduced, "<Definition>" when the
// context belongs to an included definition), each label at its mark's column; marks not yet
// labelled are drawn again above the next row of labels until every mark has its label.
#include "KateTrace.h"
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the highlighter with its output in a pipe and parses the rows as they arrive. CRowReader
// strips the colours, so that an index into a row is a printed column, and ParseLabels turns label
// rows into fragments that are matched to the marks by column. The pipe is read to its end before
// waitpid, since a child blocked on a full pipe would never exit. The exit status is known only
// then, so the lines may already be filled when ReadKateTrace returns false.
extern char** environ;

namespace {

// The text without its ANSI escape sequences (ESC '[' parameters, then one final byte).
std::string StripAnsi(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            i += 2;
            // Stops on the final byte, which the loop's own increment then steps over: ESC[31mx
            // gives x. An unfinished sequence drops the rest of the row.
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e))
                ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// UTF-16 units of UTF-8 text (a byte that starts no valid sequence counts as one).
int Utf16Length(const std::string& s)
{
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A four-byte sequence is a surrogate pair and counts two, while bytes 0x80 to 0xBF add
        // nothing. ColumnBytes in OracleStyles.cpp must count the same way, as MapOracleLine
        // compares the two lengths.
        if (c >= 0xF0 && c < 0xF8)
            n += 2;
        else if (c < 0x80 || c >= 0xC0)
            n += 1;
    }
    return n;
}

bool IsMarkRow(const std::string& s)
{
    return s.find('|') != std::string::npos && s.find_first_not_of(" |") == std::string::npos;
}

// The labels of one row: their columns and fragments.
void ParseLabels(const std::string& row, std::vector<KateFragment>& out)
{
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] != '[')
            continue;
        const size_t close = row.find(']', i);
        if (close == std::string::npos)
            return;
        // The mark stands over the label's first character, not its bracket, so the start moves
        // left over the definition and the tilde: in ~<Def>[ctx]Comment it goes from 6 to 1 to 0.
        size_t start = i;
        if (start > 0 && row[start - 1] == '>') {
            const size_t open = row.rfind('<', start - 1);
            if (open != std::string::npos)
                start = open;
        }
        if (start > 0 && row[start - 1] == '~')
            --start;
        size_t end = close + 1;
        // The format's name runs up to the next mark or label; a tilde ends it only when a label
        // follows.
        while (end < row.size() && row[end] != '|' && row[end] != '[' && row[end] != '<' &&
               !(row[end] == '~' && end + 1 < row.size() && (row[end + 1] == '[' || row[end + 1] == '<')))
            ++end;
        size_t last = end;
        // Drops the padding before the next label but keeps blanks inside a name, as in Normal
        // Text.
        while (last > close + 1 && row[last - 1] == ' ')
            --last;
        KateFragment f;
        f.nColumn = static_cast<int>(start);
        f.strContext = row.substr(i + 1, close - i - 1);
        f.strFormat = row.substr(close + 1, last - close - 1);
        out.push_back(std::move(f));
        // The loop's increment lands on end, so a label that follows directly is not missed.
        i = end - 1;
    }
}

// Reads rows with one row of look-ahead. It does not close the file; ReadKateTrace does.
class CRowReader {
public:
    explicit CRowReader(FILE* pFile) : m_pFile(pFile) {}
    bool Next(std::string& row)
    {
        if (m_bPushedBack) {
            m_bPushedBack = false;
            row = m_strPushedBack;
            return true;
        }
        row.clear();
        int c;
        while ((c = std::fgetc(m_pFile)) != EOF && c != '\n')
            row += static_cast<char>(c);
        // A last row without a newline is still returned; only an empty read at the end of the
        // file stops the reader.
        if (c == EOF && row.empty())
            return false;
        row = StripAnsi(row);
        return true;
    }
    void PushBack(const std::string& row)
    {
        // There is room for one row, already stripped; a second push before the next read would
        // replace it.
        m_strPushedBack = row;
        m_bPushedBack = true;
    }

private:
    FILE* m_pFile;
    std::string m_strPushedBack;
    bool m_bPushedBack = false;
};

} // namespace

bool ReadKateTrace(const std::string& path, std::vector<KateLine>& lines, std::string& strError)
{
    int fds[2];
    if (pipe(fds) != 0) {
        strError = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LC_ALL=", 0) != 0)
            env.emplace_back(*e);
    env.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must not change from here until the
    // spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {"kate-syntax-highlighter", "-s", "Perl", "-f", "ansi", "--syntax-trace=format",
                          "--syntax-trace=context", path.c_str(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the reader would never see the end of the
    // file.
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        strError = "kate-syntax-highlighter did not run (package libkf5syntaxhighlighting-tools)";
        return false;
    }
    // The stream takes over the descriptor, so the fclose below closes the pipe as well.
    FILE* pIn = fdopen(fds[0], "r");
    CRowReader reader(pIn);
    lines.clear();
    std::string row;
    while (reader.Next(row)) {
        KateLine line;
        line.nColumns = Utf16Length(row);
        std::string marks;
        if (reader.Next(marks) && !IsMarkRow(marks)) {
            // A text line without marks has no fragments, and the row just read is already the
            // next line's text.
            reader.PushBack(marks);
        } else if (!marks.empty()) {
            std::set<int> pending;
            for (size_t i = 0; i < marks.size(); ++i)
                if (marks[i] == '|')
                    pending.insert(static_cast<int>(i));
            std::string labels;
            while (!pending.empty() && reader.Next(labels)) {
                std::vector<KateFragment> got;
                ParseLabels(labels, got);
                // A row without labels ends this line's trace; the fragments found so far are
                // kept.
                if (got.empty())
                    break;
                for (KateFragment& f : got) {
                    pending.erase(f.nColumn);
                    line.fragments.push_back(std::move(f));
                }
                // Marks are drawn again only while some lack a label. Once none is pending, the
                // next row is text and must be left for the outer loop.
                if (!pending.empty() && (!reader.Next(marks) || !IsMarkRow(marks)))
                    break;
            }
            // Labels arrive row by row, not by column, and MapOracleLine takes a fragment's end
            // from the start of the next.
            std::sort(line.fragments.begin(), line.fragments.end(),
                      [](const KateFragment& a, const KateFragment& b) { return a.nColumn < b.nColumn; });
        }
        lines.push_back(std::move(line));
    }
    std::fclose(pIn);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        strError = "kate-syntax-highlighter failed";
        return false;
    }
    return true;
}

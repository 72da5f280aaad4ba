// CLineStore: the lines of one script as byte strings without terminators, kept in one text
// buffer with a (offset, length) entry per line, so a line costs its bytes plus 16.
// Knows nothing of colours, documents or the debugger.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CLineStore {
public:
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // Line nIndex (0-based; the caller keeps it within 0 .. count-1). The view stays valid until
    // the store next changes.
    std::string_view GetLine(int nIndex) const
    {
        const Entry& e = m_lines[static_cast<size_t>(nIndex)];
        return std::string_view(m_text.data() + e.nOffset, e.nLength);
    }

    void Clear();
    // New lines are empty, surplus lines go. A negative count changes nothing.
    void SetLineCount(int nCount);
    // Replaces line nIndex (0-based); an index outside 0 .. count-1 changes nothing.
    void SetLine(int nIndex, std::string_view text);
    void AppendLine(std::string_view text);
    // Replaces the store with the lines of `text`: a line ends at LF, a CR right before the LF
    // belongs to the terminator, and a last line without terminator still counts.
    void SetText(std::string text);
    // Replaces the store with the lines of the file at strPath; false (the store emptied) when
    // the file cannot be opened or read.
    bool ReadFile(const std::string& strPath);
    // Gives back spare capacity.
    void Compact();

    // Bytes held on the heap by the store (capacities, not sizes).
    size_t GetMemoryUsage() const;

private:
    struct Entry {
        size_t nOffset;
        size_t nLength;
    };
    void CollectGarbage();

    std::string m_text;           // the bytes of every line, and space no line uses any more
    std::vector<Entry> m_lines;
    size_t m_nGarbage = 0;        // bytes of m_text that no line refers to
};

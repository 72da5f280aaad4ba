// CLineStore: lines in one text buffer. A replaced line that grows is written at the end of the
// buffer; the bytes it leaves behind are counted and the buffer is compacted once they outweigh
// the live text, so filling a store line by line stays linear.
#include "text/LineStore.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Below this much garbage the buffer is never compacted: small stores are not worth it.
constexpr size_t kMinGarbageToCollect = 64 * 1024;
}

void CLineStore::Clear()
{
    std::string().swap(m_text);
    std::vector<Entry>().swap(m_lines);
    m_nGarbage = 0;
}

void CLineStore::SetLineCount(int nCount)
{
    if (nCount < 0)
        return;
    const size_t n = static_cast<size_t>(nCount);
    for (size_t i = n; i < m_lines.size(); ++i)
        m_nGarbage += m_lines[i].nLength;
    m_lines.resize(n, Entry {0, 0});
    if (m_lines.empty()) {
        m_text.clear();
        m_nGarbage = 0;
    }
}

void CLineStore::SetLine(int nIndex, std::string_view text)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_lines.size())
        return;
    Entry& e = m_lines[static_cast<size_t>(nIndex)];
    if (text.size() <= e.nLength) {
        // Overwrite in place; memmove because text may be a view of this very line.
        std::memmove(m_text.data() + e.nOffset, text.data(), text.size());
        m_nGarbage += e.nLength - text.size();
        e.nLength = text.size();
    } else {
        // text may point into m_text, which append can move: copy it out first when it does.
        const std::less<const char*> before;
        const bool bInside = !m_text.empty() && !before(text.data(), m_text.data()) &&
                             before(text.data(), m_text.data() + m_text.size());
        const std::string copy = bInside ? std::string(text) : std::string();
        m_nGarbage += e.nLength;
        e.nOffset = m_text.size();
        e.nLength = text.size();
        m_text.append(bInside ? std::string_view(copy) : text);
    }
    CollectGarbage();
}

void CLineStore::AppendLine(std::string_view text)
{
    m_lines.push_back(Entry {m_text.size(), 0});
    SetLine(GetLineCount() - 1, text);
}

void CLineStore::SetText(std::string text)
{
    // Split in place: each line's bytes move down over the terminators before them.
    m_text = std::move(text);
    m_lines.clear();
    m_nGarbage = 0;
    char* const base = m_text.data();
    const size_t size = m_text.size();
    size_t pos = 0, out = 0;
    while (pos < size) {
        const void* hit = std::memchr(base + pos, '\n', size - pos);
        const size_t lf = hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : size;
        size_t end = lf;
        if (hit && end > pos && base[end - 1] == '\r')
            --end;
        std::memmove(base + out, base + pos, end - pos);
        m_lines.push_back(Entry {out, end - pos});
        out += end - pos;
        pos = hit ? lf + 1 : size;
    }
    m_text.resize(out);
    Compact();
}

bool CLineStore::ReadFile(const std::string& strPath)
{
    Clear();
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<size_t>(st.st_size));
    bool bOk = true;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            text.append(block, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            bOk = false;
            break;
        }
    }
    ::close(fd);
    if (!bOk)
        return false;
    SetText(std::move(text));
    return true;
}

void CLineStore::Compact()
{
    if (m_nGarbage > 0) {
        std::string packed;
        packed.reserve(m_text.size() - m_nGarbage);
        for (Entry& e : m_lines) {
            const size_t offset = packed.size();
            packed.append(m_text, e.nOffset, e.nLength);
            e.nOffset = offset;
        }
        m_text.swap(packed);
        m_nGarbage = 0;
    }
    m_text.shrink_to_fit();
    m_lines.shrink_to_fit();
}

void CLineStore::CollectGarbage()
{
    if (m_nGarbage >= kMinGarbageToCollect && m_nGarbage > m_text.size() - m_nGarbage)
        Compact();
}

size_t CLineStore::GetMemoryUsage() const
{
    return m_text.capacity() + m_lines.capacity() * sizeof(Entry);
}

// CKeywordSet: an open-addressing hash table of keywords, built once per colouring pass.
// The hash reads at most eight bytes of a word, so a lookup costs about the same for any word.
#include "colour/KeywordSet.h"
#include <cstring>

// Add copies a keyword's bytes into one shared pool and notes their place in a slot; Find returns
// the list index kept there. Both go through Lookup, which probes from the hash to the word or a
// free slot, and ends only because Add calls Grow before the table is over half full.
uint32_t CKeywordSet::Hash(const char* p, size_t n)
{
    uint32_t a, b;
    if (n >= 4) {
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
    } else {
        // For n = 1 all three reads hit p[0]; for n = 2 the last two hit p[1]. Both callers turn
        // away n = 0, which would read before the word.
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<unsigned char>(p[n - 1]) << 16;
        b = 0;
    }
    uint32_t h = a * 0x9E3779B1u ^ (b * 0x85EBCA77u) ^ (static_cast<uint32_t>(n) * 0xC2B2AE3Du);
    return h ^ (h >> 15);
}

size_t CKeywordSet::Lookup(std::string_view word, uint32_t nHash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = nHash & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.nLength == 0 || (s.nHash == nHash && s.nLength == word.size() &&
                               std::memcmp(m_strPool.data() + s.nOffset, word.data(), word.size()) == 0))
            return i;
    }
}

void CKeywordSet::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 64 : old.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.nLength == 0)
            continue;
        size_t i = s.nHash & mask;
        while (m_slots[i].nLength != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void CKeywordSet::Add(std::string_view word, int nIndex)
{
    if (word.empty())
        return;
    // Must precede Lookup, whose slot number Grow would make stale. With 64 slots 32 words fit;
    // the next Add doubles the table.
    if ((m_nCount + 1) * 2 > m_slots.size())
        Grow();
    const uint32_t h = Hash(word.data(), word.size());
    Slot& s = m_slots[Lookup(word, h)];
    if (s.nLength == 0) {
        s.nHash = h;
        s.nOffset = static_cast<uint32_t>(m_strPool.size());
        s.nLength = static_cast<uint32_t>(word.size());
        m_strPool.append(word);
        ++m_nCount;
        if (word.size() < 64)
            m_lengthMask |= uint64_t(1) << word.size();
        if (word.size() > m_nMaxLength)
            m_nMaxLength = word.size();
    }
    s.nIndex = nIndex;
}

int CKeywordSet::Find(std::string_view word) const
{
    const size_t n = word.size();
    // Until a word is added m_nMaxLength is 0, so Lookup never runs on an empty table.
    if (n == 0 || n > m_nMaxLength || (n < 64 && !(m_lengthMask & (uint64_t(1) << n))))
        return -1;
    // A miss lands on a free slot, whose nIndex is still -1.
    return m_slots[Lookup(word, Hash(word.data(), n))].nIndex;
}

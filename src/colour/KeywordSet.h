// CKeywordSet: the keywords made only of word characters, found by hashing, so the colourer
// looks each word of a line up once instead of searching the line once per keyword.
// Each keyword keeps the position it had in the keyword list (the last one, when listed twice).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKeywordSet {
public:
    bool IsEmpty() const { return m_nCount == 0; }
    // Adds word at list position nIndex; a word added again takes the new position.
    void Add(std::string_view word, int nIndex);
    // The list position of word, or -1 when it is no keyword.
    int Find(std::string_view word) const;

private:
    struct Slot {
        uint32_t nHash = 0;
        uint32_t nOffset = 0;   // into m_strPool
        uint32_t nLength = 0;   // 0: the slot is free
        int nIndex = -1;
    };
    static uint32_t Hash(const char* p, size_t n);
    // The slot holding word, or the free slot where it would go.
    size_t Lookup(std::string_view word, uint32_t nHash) const;
    void Grow();

    std::vector<Slot> m_slots;   // open addressing, a power of two long, at most half full
    std::string m_strPool;       // the keywords' bytes
    size_t m_nCount = 0;
    uint64_t m_lengthMask = 0;   // bit n set: some keyword is n bytes long (n < 64)
    size_t m_nMaxLength = 0;
};

// CHistoryCombo: an editable combo box whose list is a remembered history in the profile:
// the most recent text first, at most a given number of entries, each under a key made from a
// pattern and its index, the list ended by an empty entry.
#pragma once
#include <QComboBox>
#include <string>

class CHistoryCombo : public QComboBox {
public:
    // Stored in the profile: change both sides.
    static constexpr const char* kDefaultSection = "History";
    static constexpr const char* kDefaultKeyPattern = "Item%d";

    explicit CHistoryCombo(QWidget* pParent = nullptr);

    // Null section or pattern selects the default; the pattern's "%d" takes the index.
    void SetProfile(const char* pszSection, const char* pszKeyPattern, int nMax);
    void LoadHistory(bool bSelectFirst);
    // Puts text (default: the current text) at the top; nothing for an empty text. The same
    // text (compared without regard to case) moves up instead of doubling; a full list drops its
    // last entry.
    void AddToHistory();
    void AddToHistory(const QString& text);
    void SaveHistory() const;

    // The profile key of entry i.
    std::string KeyFor(int i) const;

private:
    std::string m_strSection;
    std::string m_strKeyPattern;
    int m_nMax = 0;
};

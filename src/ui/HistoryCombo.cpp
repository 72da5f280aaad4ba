// CHistoryCombo: loading, adding to and saving the history.
#include "ui/HistoryCombo.h"
#include "platform/Profile.h"
#include <QLineEdit>

CHistoryCombo::CHistoryCombo(QWidget* pParent)
    : QComboBox(pParent), m_strSection(kDefaultSection), m_strKeyPattern(kDefaultKeyPattern)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
}

void CHistoryCombo::SetProfile(const char* pszSection, const char* pszKeyPattern, int nMax)
{
    m_strSection = pszSection ? pszSection : kDefaultSection;
    m_strKeyPattern = pszKeyPattern ? pszKeyPattern : kDefaultKeyPattern;
    m_nMax = nMax;
}

std::string CHistoryCombo::KeyFor(int i) const
{
    std::string key = m_strKeyPattern;
    const size_t at = key.find("%d");
    if (at != std::string::npos)
        key.replace(at, 2, std::to_string(i));
    else
        key += std::to_string(i);
    return key;
}

void CHistoryCombo::LoadHistory(bool bSelectFirst)
{
    clear();
    for (int i = 0; i < m_nMax; ++i) {
        const std::string item = Profile::GetString(m_strSection, KeyFor(i));
        if (item.empty())
            break;
        addItem(QString::fromStdString(item));
    }
    if (bSelectFirst && count() > 0)
        setCurrentIndex(0);
}

void CHistoryCombo::AddToHistory() { AddToHistory(currentText()); }

void CHistoryCombo::AddToHistory(const QString& text)
{
    if (text.isEmpty())
        return;
    const int found = findText(text, Qt::MatchFixedString);
    if (found >= 0)
        removeItem(found);
    else if (count() >= m_nMax && count() > 0)
        removeItem(count() - 1);
    insertItem(0, text);
    setCurrentIndex(0);
    if (lineEdit())
        lineEdit()->setText(text);
}

void CHistoryCombo::SaveHistory() const
{
    const int n = count() < m_nMax ? count() : m_nMax;
    for (int i = 0; i < n; ++i)
        Profile::WriteString(m_strSection, KeyFor(i), itemText(i).toStdString());
    Profile::WriteString(m_strSection, KeyFor(n), std::string());
}

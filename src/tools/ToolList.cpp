// CToolList: entries, command identifiers, menu labels and the profile form of the tool list.
#include "tools/ToolList.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include <utility>

namespace {
// Stored in the profile: change ReadProfile and WriteProfile together.
const char kCountSuffix[] = "Count";
const char kMenuTextSuffix[] = "MenuText";
const char kCommandSuffix[] = "Command";
const char kArgumentsSuffix[] = "Arguments";
const char kDirectorySuffix[] = "Directory";

constexpr UINT IDS_TOOL_SHORTCUT = 50080;         // tools 0..9
constexpr UINT IDS_TOOL_SHIFT_SHORTCUT = 50081;   // tools 10..15

std::string KeyOf(const std::string& prefix, int i, const char* suffix)
{
    return prefix + std::to_string(i) + suffix;
}
}

CToolList::CToolList(UINT nFirstCommand, int nMaxCount)
    : m_nFirstCommand(nFirstCommand), m_nMaxCount(nMaxCount)
{
}

CToolList::~CToolList() = default;

std::string CToolList::GetMenuText(int i) const
{
    const CToolEntry* entry = GetAt(i);
    if (!entry)
        return std::string();
    const UINT id = i < 10 ? IDS_TOOL_SHORTCUT : IDS_TOOL_SHIFT_SHORTCUT;
    return entry->m_strMenuText + '\t' + FormatString1(id, QString::number((i + 1) % 10)).toStdString();
}

CToolEntry* CToolList::GetAt(int i) const
{
    return i >= 0 && i < GetCount() ? m_entries[size_t(i)].get() : nullptr;
}

bool CToolList::Add(const CToolEntry& entry)
{
    if (GetCount() >= m_nMaxCount)
        return false;
    m_entries.push_back(std::make_unique<CToolEntry>(entry));
    return true;
}

void CToolList::Remove(int i)
{
    if (i >= 0 && i < GetCount())
        m_entries.erase(m_entries.begin() + i);
}

void CToolList::MoveUp(int i)
{
    if (i > 0 && i < GetCount())
        std::swap(m_entries[size_t(i)], m_entries[size_t(i - 1)]);
}

void CToolList::MoveDown(int i)
{
    if (i >= 0 && i + 1 < GetCount())
        std::swap(m_entries[size_t(i)], m_entries[size_t(i + 1)]);
}

CToolEntry* CToolList::GetByCommand(UINT id) const
{
    if (id < m_nFirstCommand || id >= m_nFirstCommand + UINT(m_nMaxCount))
        return nullptr;
    return GetAt(int(id - m_nFirstCommand));
}

bool CToolList::ReadProfile(const std::string& section, const std::string& prefix)
{
    const int count = GetProfileInt(section, prefix + kCountSuffix, -1);
    if (count < 0)
        return false;
    m_entries.clear();
    for (int i = 0; i < count && i < m_nMaxCount; ++i) {
        CToolEntry entry;
        entry.m_strMenuText = GetProfileString(section, KeyOf(prefix, i, kMenuTextSuffix));
        entry.m_strCommand = GetProfileString(section, KeyOf(prefix, i, kCommandSuffix));
        entry.m_strArguments = GetProfileString(section, KeyOf(prefix, i, kArgumentsSuffix));
        entry.m_strDirectory = GetProfileString(section, KeyOf(prefix, i, kDirectorySuffix));
        if (entry.m_strMenuText.empty() || entry.m_strCommand.empty()) {
            m_entries.clear();
            return false;
        }
        m_entries.push_back(std::make_unique<CToolEntry>(std::move(entry)));
    }
    return true;
}

void CToolList::WriteProfile(const std::string& section, const std::string& prefix) const
{
    WriteProfileInt(section, prefix + kCountSuffix, GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const CToolEntry& entry = *m_entries[size_t(i)];
        WriteProfileString(section, KeyOf(prefix, i, kMenuTextSuffix), entry.m_strMenuText);
        WriteProfileString(section, KeyOf(prefix, i, kCommandSuffix), entry.m_strCommand);
        WriteProfileString(section, KeyOf(prefix, i, kArgumentsSuffix), entry.m_strArguments);
        WriteProfileString(section, KeyOf(prefix, i, kDirectorySuffix), entry.m_strDirectory);
    }
}

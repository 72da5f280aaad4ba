// CToolList: the user's external tools in menu order, with their command identifiers, menu
// labels and profile form. Owned by the settings store; edited in place by the tools dialog.
// Knows nothing of menus or widgets; the menu building lives with the user interface.
#pragma once
#include "platform/Types.h"
#include "tools/ToolEntry.h"
#include <memory>
#include <string>
#include <vector>

class CToolList {
public:
    static constexpr UINT FirstCommand = 32797;   // tool i has command FirstCommand + i
    static constexpr int MaxCount = 16;

    explicit CToolList(UINT nFirstCommand = FirstCommand, int nMaxCount = MaxCount);
    virtual ~CToolList();
    CToolList(const CToolList&) = delete;
    CToolList& operator=(const CToolList&) = delete;

    // The entry's menu text, a tab and its shortcut label (strings 50080 / 50081 with the digit
    // (i + 1) mod 10). Empty for an index outside the list.
    virtual std::string GetMenuText(int i) const;

    int GetCount() const { return int(m_entries.size()); }
    UINT GetFirstCommand() const { return m_nFirstCommand; }
    int GetMaxCount() const { return m_nMaxCount; }
    // Entry i, or null for an index outside the list.
    CToolEntry* GetAt(int i) const;
    // Appends a copy; false (nothing added) when the list is full.
    bool Add(const CToolEntry& entry);
    void Remove(int i);
    void MoveUp(int i);     // exchange with the predecessor
    void MoveDown(int i);   // exchange with the successor
    // The entry of a command identifier; null outside the command range or beyond the last entry.
    CToolEntry* GetByCommand(UINT id) const;

    // The menu item text that stood where the tools go, remembered when the menu is first built.
    const std::string& GetPlaceholder() const { return m_strPlaceholder; }
    void SetPlaceholder(const std::string& text) { m_strPlaceholder = text; }

    // Profile form (stored in the profile: change both sides together): prefix + "Count", and
    // for tool i prefix + i + "MenuText" / "Command" / "Arguments" / "Directory".
    // ReadProfile is false when the profile holds no valid list: without a count the list is
    // left as it was, with a tool lacking its menu text or command it is left empty.
    bool ReadProfile(const std::string& section, const std::string& prefix);
    void WriteProfile(const std::string& section, const std::string& prefix) const;

private:
    UINT m_nFirstCommand;
    int m_nMaxCount;
    std::vector<std::unique_ptr<CToolEntry>> m_entries;
    std::string m_strPlaceholder;   // empty until the menu is built
};

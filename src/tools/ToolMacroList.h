// CToolMacroList: the argument macros the tools dialog offers, as (menu text, macro name) pairs
// in menu order; a pair of empty strings is a separator. Owned by the settings store.
#pragma once
#include <string>
#include <vector>

class CToolMacroList {
public:
    void Add(const std::string& menuText, const std::string& name);
    void AddSeparator() { Add(std::string(), std::string()); }

    int GetCount() const { return int(m_menuTexts.size()); }
    // Empty strings for an index outside the list.
    const std::string& GetMenuText(int i) const;
    const std::string& GetName(int i) const;
    bool IsSeparator(int i) const { return GetMenuText(i).empty() && GetName(i).empty(); }

private:
    std::vector<std::string> m_menuTexts;   // parallel to m_names
    std::vector<std::string> m_names;
};

// CToolMacroList: the (menu text, macro name) pairs of the tools dialog's macro menu.
#include "tools/ToolMacroList.h"

namespace {
const std::string kEmpty;
}

void CToolMacroList::Add(const std::string& menuText, const std::string& name)
{
    m_menuTexts.push_back(menuText);
    m_names.push_back(name);
}

const std::string& CToolMacroList::GetMenuText(int i) const
{
    return i >= 0 && i < GetCount() ? m_menuTexts[size_t(i)] : kEmpty;
}

const std::string& CToolMacroList::GetName(int i) const
{
    return i >= 0 && i < GetCount() ? m_names[size_t(i)] : kEmpty;
}

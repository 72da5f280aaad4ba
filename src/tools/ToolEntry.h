// CToolEntry: one external tool as the user defined it (the four strings, in their stored order).
// Plain value; the tool list owns the entries.
#pragma once
#include <string>

struct CToolEntry {
    std::string m_strMenuText;    // shown in the Tools menu and the tools dialog's list
    std::string m_strCommand;     // the program: a path, or a name looked up on PATH
    std::string m_strArguments;   // the argument line; may contain macros
    std::string m_strDirectory;   // working directory; empty = this program's current directory

    bool operator==(const CToolEntry& o) const
    {
        return m_strMenuText == o.m_strMenuText && m_strCommand == o.m_strCommand
            && m_strArguments == o.m_strArguments && m_strDirectory == o.m_strDirectory;
    }
};

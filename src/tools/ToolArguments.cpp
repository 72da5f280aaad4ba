// Macro expansion of tool arguments: the patterns are compiled once per process; the values are
// computed once per call from the script's facts.
#include "tools/ToolArguments.h"
#include "platform/StringTable.h"
#include "paths/Path.h"
#include "text/RegExp.h"
#include "text/RegExpOps.h"
#include <QProcess>

namespace {
// The macro names' string numbers, in the order of replacement.
constexpr unsigned kMacroNames[] = {50026, 50020, 50024, 50022, 50014, 50016, 50018};
constexpr size_t kMacroCount = sizeof(kMacroNames) / sizeof(kMacroNames[0]);

const std::vector<CRegExp>& MacroPatterns()
{
    static const std::vector<CRegExp> patterns = [] {
        std::vector<CRegExp> list;
        for (const unsigned id : kMacroNames)
            list.emplace_back(QuoteRegExp(LoadString(id)), RXO_IGNORECASE);
        return list;
    }();
    return patterns;
}
}

void ExpandToolMacros(std::string& text, const ToolScriptFacts& facts)
{
    const CPath path(facts.strPath);
    const std::string values[kMacroCount] = {
        path.GetString(),
        path.GetParent().GetString(),
        path.GetTitle(),
        "." + path.GetExtension(),
        facts.strBaseDirectory,
        std::to_string(facts.nLine > 0 ? facts.nLine : 0),
        facts.nLine > 0 ? facts.strLineText : std::string(),
    };
    const std::vector<CRegExp>& patterns = MacroPatterns();
    for (size_t i = 0; i < kMacroCount; ++i)
        ReplaceWithTemplate(text, patterns[i], values[i]);
}

std::vector<std::string> ExpandToolArguments(const std::string& arguments, const ToolScriptFacts& facts)
{
    std::vector<std::string> result;
    for (const QString& arg : QProcess::splitCommand(QString::fromUtf8(arguments.data(), qsizetype(arguments.size())))) {
        std::string expanded = arg.toStdString();
        ExpandToolMacros(expanded, facts);
        result.push_back(std::move(expanded));
    }
    return result;
}

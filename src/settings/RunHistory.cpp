// CRunHistory: the list of runs, and its form in the profile: a count in section "Runs" and one
// section "Run<n>" per entry, each list as a count and numbered items.
#include "settings/RunHistory.h"
#include "platform/Profile.h"
#include <algorithm>
#include <string>

namespace {
// Stored in the profile: Load and Save change together.
const std::string kRunsSection = "Runs";
const std::string kRunsCount = "Count";
const std::string kRunSection = "Run";   // + index, 0 the latest
const std::string kProgram = "Program";
const std::string kDirectory = "Directory";
const std::string kPerl = "Perl";
const std::string kArguments = "Argument";      // + Count, + index
const std::string kEnvironment = "Environment";
const std::string kInclude = "Include";
constexpr int kMaxListItems = 10000;            // bound on each list read from the profile

std::string Section(int n) { return kRunSection + std::to_string(n); }

QString Read(const std::string& section, const std::string& key)
{
    return QString::fromStdString(GetProfileString(section, key));
}

void Write(const std::string& section, const std::string& key, const QString& value)
{
    WriteProfileString(section, key, value.toStdString());
}

// A list as "<name>Count" and "<name><index>"; empty items are kept (an empty argument is one).
QStringList ReadList(const std::string& section, const std::string& name)
{
    QStringList list;
    const int n = std::clamp(GetProfileInt(section, name + "Count", 0), 0, kMaxListItems);
    for (int i = 0; i < n; ++i)
        list << Read(section, name + std::to_string(i));
    return list;
}

void WriteList(const std::string& section, const std::string& name, const QStringList& list)
{
    WriteProfileInt(section, name + "Count", int(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        Write(section, name + std::to_string(i), list[i]);
}
}

void CRunHistory::Load()
{
    m_runs.clear();
    const int n = std::clamp(GetProfileInt(kRunsSection, kRunsCount, 0), 0, MaxRuns);
    for (int i = 0; i < n; ++i) {
        const std::string section = Section(i);
        CRunSettings run;
        run.strProgram = Read(section, kProgram);
        run.strDirectory = Read(section, kDirectory);
        run.strPerl = Read(section, kPerl);
        run.arguments = ReadList(section, kArguments);
        run.environment = ReadList(section, kEnvironment);
        run.includeDirs = ReadList(section, kInclude);
        Add(std::move(run));
    }
}

void CRunHistory::Save() const
{
    WriteProfileInt(kRunsSection, kRunsCount, GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const std::string section = Section(i);
        Profile::RemoveSection(section);   // no items of a longer list stay behind
        const CRunSettings& run = Get(i);
        Write(section, kProgram, run.strProgram);
        Write(section, kDirectory, run.strDirectory);
        Write(section, kPerl, run.strPerl);
        WriteList(section, kArguments, run.arguments);
        WriteList(section, kEnvironment, run.environment);
        WriteList(section, kInclude, run.includeDirs);
    }
    for (int i = GetCount(); i < MaxRuns; ++i)
        if (Profile::HasKey(Section(i), kProgram))
            Profile::RemoveSection(Section(i));
}

const CRunSettings* CRunHistory::Find(const QString& strScriptPath) const
{
    for (const CRunSettings& run : m_runs)
        if (run.ScriptPath() == strScriptPath)
            return &run;
    return nullptr;
}

void CRunHistory::Record(const CRunSettings& settings)
{
    const QString strPath = settings.ScriptPath();
    if (strPath.isEmpty())
        return;
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(),
                                [&](const CRunSettings& r) { return r.ScriptPath() == strPath; }),
                 m_runs.end());
    m_runs.insert(m_runs.begin(), settings);
    if (m_runs.size() > size_t(MaxRuns))
        m_runs.resize(size_t(MaxRuns));
}

void CRunHistory::Add(CRunSettings settings)
{
    if (settings.strProgram.isEmpty() || GetCount() >= MaxRuns || Find(settings.ScriptPath()))
        return;
    m_runs.push_back(std::move(settings));
}

// CRunHistory: the debug runs the window has started, most recent first, one per script: the
// settings the Debug script dialog offers again for a script, and the File > Recent runs menu.
// Bounded to as many scripts as the settings store remembers breakpoints for; read from and
// written to the profile by the settings store, never by itself in between.
#pragma once
#include "settings/RunSettings.h"
#include <vector>

class CRunHistory {
public:
    static constexpr int MaxRuns = 120;     // scripts remembered (like the per-file state slots)
    static constexpr int RecentRuns = 10;   // offered in the Recent runs menu

    // Replaces the list with the one in the profile: entries without a program are dropped, and
    // so are repeats of a script and entries beyond MaxRuns.
    void Load();
    void Save() const;

    int GetCount() const { return int(m_runs.size()); }
    const CRunSettings& Get(int i) const { return m_runs[size_t(i)]; }   // 0: the latest
    // The settings last used for the script at strScriptPath (a ScriptPath), or null.
    const CRunSettings* Find(const QString& strScriptPath) const;
    // Puts settings first, replacing the script's earlier entry; the oldest beyond MaxRuns go.
    // Settings without a program are not recorded.
    void Record(const CRunSettings& settings);

private:
    void Add(CRunSettings settings);   // at the end, unless its script is already there
    std::vector<CRunSettings> m_runs;
};

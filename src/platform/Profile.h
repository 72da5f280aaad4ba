// The user's profile: settings as sections and keys in one INI file
// ($XDG_CONFIG_HOME/perlscope/perlscope.ini), read and written through QSettings.
// Sections are INI groups; a reset deletes every key. Tests point the file elsewhere.
#pragma once
#include <string>

namespace Profile {
// The file in use; SetFile replaces it (tests use a temporary directory). Empty = the default.
std::string GetFile();
void SetFile(const std::string& path);

int GetInt(const std::string& section, const std::string& key, int nDefault);
std::string GetString(const std::string& section, const std::string& key,
                      const std::string& strDefault = std::string());
bool WriteInt(const std::string& section, const std::string& key, int nValue);
bool WriteString(const std::string& section, const std::string& key, const std::string& strValue);
bool HasKey(const std::string& section, const std::string& key);
void RemoveKey(const std::string& section, const std::string& key);
void RemoveSection(const std::string& section);
void DeleteAll();   // the reset: every key of the profile goes
void Flush();       // write pending changes to disk
}

// The short names the rest of the program calls; each forwards to Profile.
inline int GetProfileInt(const std::string& s, const std::string& k, int d) { return Profile::GetInt(s, k, d); }
inline std::string GetProfileString(const std::string& s, const std::string& k, const std::string& d = {})
{
    return Profile::GetString(s, k, d);
}
inline bool WriteProfileInt(const std::string& s, const std::string& k, int v) { return Profile::WriteInt(s, k, v); }
inline bool WriteProfileString(const std::string& s, const std::string& k, const std::string& v)
{
    return Profile::WriteString(s, k, v);
}

// CPath: a full file-system path (POSIX: "/" is the only separator, letter case matters) with the
// questions the program asks about it. Constructed from a string it holds the absolute path with
// "." and ".." folded (symbolic links are not resolved), or the empty string, which stands for
// "no path". Queries on paths that do not exist answer empty or false; nothing is reported.
#pragma once
#include <string>

class CPath {
public:
    CPath() = default;
    explicit CPath(const std::string& strPath) { SetFullPath(strPath.c_str()); }
    explicit CPath(const char* pszPath) { SetFullPath(pszPath); }   // null: the empty path

    // The absolute form of text, relative names taken against the current directory; a trailing
    // "/" is kept. Empty (and the path empty) for an empty text or without a current directory.
    void SetFullPath(const char* pszText);

    const std::string& GetString() const { return m_strPath; }
    operator const std::string&() const { return m_strPath; }
    const char* c_str() const { return m_strPath.c_str(); }

    bool IsEmpty() const { return m_strPath.empty(); }
    void Empty() { m_strPath.clear(); }
    bool Exists() const;
    bool IsFile() const;        // exists and is not a directory
    bool IsDirectory() const;
    // Both name the same existing file (device and inode), or their full paths are equal; false
    // when either is empty.
    bool IsSamePath(const CPath& other) const;

    // The containing directory when it exists; empty for "/" and for a missing parent.
    CPath GetParent() const;
    // The last non-empty path of repeated GetParent: "/" for an existing path.
    CPath GetRootAncestor() const;
    // The last component; the whole path when it ends with "/".
    std::string GetFileName() const;
    // The file name up to its last dot (all of it without a dot).
    std::string GetTitle() const;
    // "/" for an absolute path, else empty.
    std::string GetRoot() const;
    // The lower-cased text after the last dot of the name as stored on disk; empty for a missing
    // file, a name without a dot or one whose only dot leads.
    std::string GetExtension() const;
    // This existing directory with name appended (name need not exist); else empty.
    CPath Combine(const std::string& strName) const;

    // A name reported by the interpreter, resolved against an existing base directory: "/..."
    // is absolute; otherwise each "/"-separated component is walked from the base ("." skipped,
    // ".." to the parent), so intermediate directories must exist. Empty when the walk fails.
    static CPath Resolve(const CPath& base, const std::string& strName);
    // The file of the loaded module that contains pAddress; null: the program's executable.
    static CPath FromModule(const void* pAddress = nullptr);
    // A new, uniquely named, empty file "<prefix>XXXXXX" in the temporary directory ($TMPDIR, else
    // /tmp), created exclusively with mode 0600; empty when it cannot be created.
    static CPath MakeTempFile(const std::string& strPrefix);

private:
    std::string m_strPath;   // absolute, or empty
};

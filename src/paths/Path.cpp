// CPath on POSIX: lexical normalisation, queries through stat, resolution of reported names,
// the module's own file and private temporary files.
#include "paths/Path.h"
#include "text/RegExpOps.h"
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void CPath::SetFullPath(const char* pszText)
{
    m_strPath.clear();
    if (pszText == nullptr || *pszText == '\0')
        return;
    std::string input = pszText;
    if (input[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr)
            return;
        input = std::string(cwd) + '/' + input;
        std::free(cwd);
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < input.size()) {
        size_t end = input.find('/', pos);
        if (end == std::string::npos)
            end = input.size();
        std::string part = input.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        pos = end + 1;
    }
    m_strPath = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            m_strPath += '/';
        m_strPath += parts[i];
    }
    if (!parts.empty() && input.back() == '/')
        m_strPath += '/';
}

bool CPath::Exists() const
{
    struct stat st;
    return !IsEmpty() && stat(c_str(), &st) == 0;
}

bool CPath::IsFile() const
{
    struct stat st;
    return !IsEmpty() && stat(c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CPath::IsDirectory() const
{
    struct stat st;
    return !IsEmpty() && stat(c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CPath::IsSamePath(const CPath& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    struct stat a, b;
    if (stat(c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return true;
    return m_strPath == other.m_strPath;
}

CPath CPath::GetParent() const
{
    if (IsEmpty())
        return CPath();
    size_t p = m_strPath.rfind('/');
    if (p == m_strPath.size() - 1)
        p = p == 0 ? std::string::npos : m_strPath.rfind('/', p - 1);
    if (p == std::string::npos)
        return CPath();
    if (p == 0)
        p = 1;   // the root keeps its slash
    CPath parent(m_strPath.substr(0, p));
    if (!parent.Exists() || parent.GetRoot() != GetRoot())
        return CPath();
    return parent;
}

CPath CPath::GetRootAncestor() const
{
    CPath last = *this;
    for (CPath next = GetParent(); !next.IsEmpty(); next = next.GetParent())
        last = next;
    return last;
}

std::string CPath::GetFileName() const
{
    const size_t p = m_strPath.rfind('/');
    if (p == std::string::npos || p == m_strPath.size() - 1)
        return m_strPath;
    return m_strPath.substr(p + 1);
}

std::string CPath::GetTitle() const
{
    const std::string name = GetFileName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CPath::GetRoot() const
{
    return !IsEmpty() && m_strPath[0] == '/' ? std::string("/") : std::string();
}

std::string CPath::GetExtension() const
{
    struct stat st;
    if (IsEmpty() || m_strPath.back() == '/' || lstat(c_str(), &st) != 0)
        return std::string();
    std::string name = GetFileName();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string();
    return name.substr(dot + 1);
}

CPath CPath::Combine(const std::string& strName) const
{
    if (!IsDirectory())
        return CPath();
    std::string s = m_strPath;
    if (s.back() != '/')
        s += '/';
    return CPath(s + strName);
}

CPath CPath::Resolve(const CPath& base, const std::string& strName)
{
    if (!base.IsDirectory())
        return CPath();
    if (!strName.empty() && strName[0] == '/')
        return CPath(strName);
    CPath current = base;
    const CMatchResult parts = SplitAny(strName, "/");
    for (int i = 0; i < parts.GetCount(); ++i) {
        const std::string part = parts.GetText(i, strName);
        if (part == ".")
            continue;
        current = part == ".." ? current.GetParent() : current.Combine(part);
        if (current.IsEmpty())
            return CPath();
    }
    return current;
}

CPath CPath::FromModule(const void* pAddress)
{
    if (pAddress == nullptr) {
        std::vector<char> buffer(4096);
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        if (n <= 0)
            return CPath();
        return CPath(std::string(buffer.data(), size_t(n)));
    }
    Dl_info info;
    if (dladdr(pAddress, &info) == 0 || info.dli_fname == nullptr)
        return CPath();
    return CPath(info.dli_fname);
}

CPath CPath::MakeTempFile(const std::string& strPrefix)
{
    const char* dir = std::getenv("TMPDIR");
    std::string name = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    if (name.back() != '/')
        name += '/';
    name += strPrefix + "XXXXXX";
    // mkostemp creates the file with O_EXCL and mode 0600.
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0)
        return CPath();
    close(fd);
    return CPath(name);
}

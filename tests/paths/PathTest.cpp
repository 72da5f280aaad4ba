// CPath: lexical normalisation, the queries on a small tree in a temporary directory,
// resolution of reported names, the module's file and private temporary files.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "paths/Path.h"
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <pcre2.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// dir/ with proj/lib/, Script.PL, script.test.pl, .hidden and a symbolic and a hard link.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // CPath folds the path, so the tests can build their expected strings by appending to
        // m_dir.
        m_dir = CPath(m_tmp.path().toStdString()).GetString();
        mkdir((m_dir + "/proj").c_str(), 0700);
        mkdir((m_dir + "/proj/lib").c_str(), 0700);
        for (const char* name : {"Script.PL", "script.test.pl", ".hidden", "proj/lib/My.pm"})
            std::ofstream(m_dir + "/" + name) << "1;\n";
        ASSERT_EQ(symlink((m_dir + "/Script.PL").c_str(), (m_dir + "/sym.pl").c_str()), 0);
        ASSERT_EQ(link((m_dir + "/Script.PL").c_str(), (m_dir + "/hard.pl").c_str()), 0);
    }

    CPath P(const std::string& rel) const { return CPath(m_dir + rel); }

    // Removes the directory when the fixture goes; gtest makes a new fixture for each test, so
    // none sees another's files.
    QTemporaryDir m_tmp;
    std::string m_dir;   // normalised, no trailing slash
};

}  // namespace

TEST(PathNormalisation, FullPathsAreAbsoluteAndFolded)
{
    struct Case { const char* text; const char* full; };
    // Folding works on the text, without needing the paths on disk. A trailing slash is kept
    // ("/a/./b//c/" gives "/a/b/c/"), a final ".." or "." leaves none, ".." at the root stays
    // there, and an empty text stays empty instead of becoming the working directory. A backslash
    // is an ordinary character.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a/./b//c/", "/a/b/c/"}, {"/..", "/"}, {"/", "/"}, {"//x", "/x"},
        {"/a/b/..", "/a"}, {"/a/b/.", "/a/b"}, {"/a/b/../", "/a/"}, {"", ""},
        {"/a\\b/c", "/a\\b/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPath(c.text).GetString(), c.full) << c.text;
    EXPECT_TRUE(CPath(static_cast<const char*>(nullptr)).IsEmpty());
    // With a null buffer glibc allocates the result, which the caller frees.
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(CPath("x/../y").GetString(), std::string(cwd) + "/y");
    std::free(cwd);
}

TEST(PathNormalisation, NamesTitlesRoots)
{
    struct Case { const char* path; const char* name; const char* title; const char* root; };
    // The title drops the last extension, so "script.test.pl" gives "script.test" and ".bashrc"
    // gives nothing. A path that ends in a slash comes back whole from both name queries.
    const Case cases[] = {
        {"/a/script.test.pl", "script.test.pl", "script.test", "/"},
        {"/a/.bashrc", ".bashrc", "", "/"},
        {"/a/noext", "noext", "noext", "/"},
        {"/a/b/", "/a/b/", "/a/b/", "/"},
        {"/", "/", "/", "/"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CPath p(c.path);
        EXPECT_EQ(p.GetFileName(), c.name);
        EXPECT_EQ(p.GetTitle(), c.title);
        EXPECT_EQ(p.GetRoot(), c.root);
    }
}

TEST_F(PathTest, Kinds)
{
    EXPECT_TRUE(P("/Script.PL").IsFile());
    EXPECT_FALSE(P("/Script.PL").IsDirectory());
    EXPECT_TRUE(P("/proj").IsDirectory());
    EXPECT_FALSE(P("/proj").IsFile());
    EXPECT_FALSE(P("/missing").Exists());
    EXPECT_FALSE(CPath().Exists());
    EXPECT_FALSE(CPath().IsDirectory());
}

TEST_F(PathTest, Parents)
{
    EXPECT_EQ(P("/proj/lib/My.pm").GetParent().GetString(), m_dir + "/proj/lib");
    // The last name may be missing as long as its directory exists; "/missing/x.pl" below has no
    // such directory and gives an empty path.
    EXPECT_EQ(P("/proj/lib/none.pm").GetParent().GetString(), m_dir + "/proj/lib");
    EXPECT_EQ(P("/proj").GetParent().GetString(), m_dir);
    EXPECT_EQ(P("/proj/").GetParent().GetString(), m_dir);
    EXPECT_EQ(CPath("/tmp").GetParent().GetString(), "/");
    EXPECT_TRUE(CPath("/").GetParent().IsEmpty());
    EXPECT_TRUE(P("/missing/x.pl").GetParent().IsEmpty());
    EXPECT_TRUE(CPath().GetParent().IsEmpty());
    EXPECT_EQ(P("/proj/lib").GetRootAncestor().GetString(), "/");
}

TEST_F(PathTest, ExtensionComesFromTheDisk)
{
    // Comes back in lower case; a missing file, a directory and a name whose one dot leads it give
    // an empty extension.
    EXPECT_EQ(P("/Script.PL").GetExtension(), "pl");
    EXPECT_EQ(P("/script.test.pl").GetExtension(), "pl");
    EXPECT_EQ(P("/missing.pl").GetExtension(), "");
    EXPECT_EQ(P("/.hidden").GetExtension(), "");
    EXPECT_EQ(P("/proj").GetExtension(), "");
    EXPECT_EQ(P("/proj/").GetExtension(), "");
}

TEST_F(PathTest, Combine)
{
    // The base must be an existing directory, while the name added need not exist.
    EXPECT_EQ(P("/proj").Combine("new.pl").GetString(), m_dir + "/proj/new.pl");
    EXPECT_EQ(P("/proj/").Combine("lib").GetString(), m_dir + "/proj/lib");
    EXPECT_EQ(CPath("/").Combine("tmp").GetString(), "/tmp");
    EXPECT_TRUE(P("/Script.PL").Combine("x").IsEmpty());
    EXPECT_TRUE(P("/missing").Combine("x").IsEmpty());
}

TEST_F(PathTest, Resolve)
{
    const CPath base = P("/proj");
    struct Case { const char* name; std::string expected; };
    // A relative name resolves when the directory that would hold it exists, so lib/New.pm does
    // and nolib/My.pm does not; lib/My.pm/x fails because My.pm is a file. "/other/y.pl" is
    // absolute and ignores the base. With its backslash, "lib\My.pm" is one name directly in proj.
    const Case cases[] = {
        {"lib/My.pm", m_dir + "/proj/lib/My.pm"},
        {"./lib/./New.pm", m_dir + "/proj/lib/New.pm"},
        {"lib//My.pm", m_dir + "/proj/lib/My.pm"},
        {"../x.pl", m_dir + "/x.pl"},
        {"/other/y.pl", "/other/y.pl"},
        {"", m_dir + "/proj"},
        {"lib\\My.pm", m_dir + "/proj/lib\\My.pm"},
        {"nolib/My.pm", ""},
        {"lib/My.pm/x", ""},
        {"missing/lib/x.pl", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPath::Resolve(base, c.name).GetString(), c.expected) << c.name;
    EXPECT_TRUE(CPath::Resolve(P("/missing"), "lib/My.pm").IsEmpty());
    EXPECT_TRUE(CPath::Resolve(P("/Script.PL"), "x").IsEmpty());
}

TEST_F(PathTest, SamePath)
{
    EXPECT_TRUE(P("/Script.PL").IsSamePath(CPath(m_dir + "/proj/../Script.PL")));
    // Both kinds of link lead to the file of Script.PL although the text differs. Two equal
    // missing paths match too, but an empty path does not match even another empty one.
    EXPECT_TRUE(P("/Script.PL").IsSamePath(P("/sym.pl")));
    EXPECT_TRUE(P("/Script.PL").IsSamePath(P("/hard.pl")));
    EXPECT_TRUE(P("/missing").IsSamePath(P("/missing")));
    EXPECT_FALSE(P("/Script.PL").IsSamePath(P("/script.pl")));
    EXPECT_FALSE(P("/Script.PL").IsSamePath(P("/script.test.pl")));
    EXPECT_FALSE(CPath().IsSamePath(CPath()));
    EXPECT_FALSE(P("/Script.PL").IsSamePath(CPath()));
}

TEST(PathModule, FromModule)
{
    const CPath program = CPath::FromModule();
    EXPECT_TRUE(program.IsFile());
    EXPECT_EQ(program.GetFileName(), "tests_paths");
    EXPECT_EQ(CPath::FromModule(reinterpret_cast<const void*>(&CPath::FromModule)).GetString(),
              program.GetString());
    // An address in another module names that module's file, which needs PCRE2 linked as a shared
    // library. The start of the name is enough, since a version suffix may follow.
    const CPath library = CPath::FromModule(reinterpret_cast<const void*>(&pcre2_compile));
    EXPECT_EQ(library.GetFileName().rfind("libpcre2-8.so", 0), 0u) << library.GetString();
}

TEST_F(PathTest, TempFilesArePrivateAndUnique)
{
    const char* old = std::getenv("TMPDIR");
    // Copied, because setenv may invalidate what getenv returned; old itself serves later just as
    // the sign that the variable was set.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", m_dir.c_str(), 1);
    const CPath a = CPath::MakeTempFile("psc");
    const CPath b = CPath::MakeTempFile("psc");
    setenv("TMPDIR", (m_dir + "/missing").c_str(), 1);
    const CPath none = CPath::MakeTempFile("psc");
    // Put back before the checks: a failing ASSERT returns at once and would leave TMPDIR changed
    // for later tests.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_TRUE(none.IsEmpty());
    ASSERT_TRUE(a.IsFile());
    ASSERT_TRUE(b.IsFile());
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetParent().GetString(), m_dir);
    EXPECT_EQ(a.GetFileName().rfind("psc", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

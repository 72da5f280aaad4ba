// The dialogs of a run whose debugger names every file: Open file of the run (the "files" reply,
// the filter, the new marks) and the breakpoint list of every file (its columns, the enabled
// check box, going to a breakpoint of another file).
#include "TestSupport.h"
#include "dialogs/FileBreakpointsDlg.h"
#include "dialogs/OpenRunFileDlg.h"
#include "doc/ScriptDoc.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The tests here take literal debugger replies and reports as input and check what the parser, the
// filter and the two dialogs make of them. The two file list tests need no fixture: they parse a
// reply into CRunFile entries and pass these to the filter or to a dialog driven by key presses.
// The breakpoint test runs in a fixture that installs settings, a profile and a Perl module on
// disk. It follows the data both ways, from the document into the rows and from a check box back
// into the document's command.
TEST(OpenRunFile, TheFilesReplyAndTheFilter)
{
    // Each record is a name, \x1f, a second name that may be empty, and \x1e. The literal is split
    // before "Carp.pm" because C is a hex digit and would otherwise become part of the \x1f
    // escape. The fourth of the five records has no name and is dropped, so the eval ends up at
    // index 3.
    const std::string reply = std::string("t.pl\x1f\x1e") + "/usr/share/perl/5.36/Carp.pm\x1f" "Carp.pm\x1e"
                            + "lib/My/Mod.pm\x1fMy/Mod.pm\x1e" + "\x1f\x1e" + "(eval 12)[t.pl:3]\x1f\x1e";
    const std::vector<CRunFile> files = ParseRunFiles(reply);
    ASSERT_EQ(files.size(), 4u) << "a piece without a name is none";
    EXPECT_EQ(files[1].strName, "/usr/share/perl/5.36/Carp.pm");
    EXPECT_EQ(files[1].strInc, "Carp.pm");
    EXPECT_EQ(files[3].strName, "(eval 12)[t.pl:3]");
    EXPECT_EQ(files[3].strInc, "");
    EXPECT_TRUE(ParseRunFiles("").empty());

    const struct {
        const char* filter;
        std::vector<bool> matches;   // per file above
    } cases[] = {
        {"", {true, true, true, true}},
        {"carp", {false, true, false, false}},
        {"my/ mod", {false, false, true, false}},   // every word, in either name
        {"eval t.pl", {false, false, false, true}},
        {"zzz", {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(RunFileMatches(files[i], QString::fromLatin1(c.filter)), c.matches[i])
                << c.filter << " / " << files[i].strName;
}

TEST(OpenRunFile, TypingFiltersTheListTheNewLoadsAreMarkedAndOkGivesTheName)
{
    std::vector<CRunFile> files = ParseRunFiles(std::string("t.pl\x1f\x1e") + "/lib/A.pm\x1f" "A.pm\x1e"
                                                + "/lib/B.pm\x1f" "B.pm\x1e");
    // The second argument holds the names already listed before. Only /lib/B.pm is absent from it,
    // so index 2 alone is new.
    COpenRunFileDlg dlg(files, {"t.pl", "/lib/A.pm"});
    dlg.show();
    EXPECT_FALSE(dlg.IsNew(0));
    EXPECT_TRUE(dlg.IsNew(2)) << "compiled since the list was last shown";
    EXPECT_TRUE(dlg.GetList()->item(2)->text().contains("new"));
    EXPECT_FALSE(dlg.GetList()->item(1)->text().contains("new"));
    COpenRunFileDlg first(files, {});
    EXPECT_FALSE(first.IsNew(2)) << "the first listing marks nothing";

    // The filter drops t.pl, so rows no longer equal indexes into files: /lib/B.pm is file 2 but
    // row 1. Taking the row as a file index would choose /lib/A.pm.
    QTest::keyClicks(dlg.GetFilter(), ".pm");
    ASSERT_EQ(dlg.GetList()->count(), 2);
    EXPECT_EQ(dlg.GetList()->currentRow(), 0);
    QTest::keyClick(dlg.GetFilter(), Qt::Key_Down);   // from the filter box, through the list
    EXPECT_EQ(dlg.GetList()->currentRow(), 1);
    QTest::keyClick(dlg.GetFilter(), Qt::Key_Return);
    EXPECT_EQ(dlg.GetChosenName(), "/lib/B.pm");
}

namespace {
class FileBreakpointsDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        // The settings are registered by pointer, so TearDown has to unregister them before the
        // fixture's members are destroyed.
        SetAppSettings(&settings);
        QFile f(m_dir.filePath("Mod.pm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("package Mod;\nsub f {\n    return 1;\n}\n1;\n");
        f.close();
        mod = m_dir.filePath("Mod.pm").toStdString();
    }
    void TearDown() override
    {
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }
    QTemporaryDir m_dir;
    CSettings settings;
    std::string mod;
};
}

TEST_F(FileBreakpointsDlgTest, RowsShowEveryFilesBreakpointAndTheCheckBoxDisablesOne)
{
    CScriptDoc doc;
    doc.FileBreakpoint(mod, 3, "1", "armed");
    doc.FileBreakpoint(mod, 4, "$n > 2", "refused line 4 has no statement");
    doc.FileBreakpoint("(eval 3)[t.pl:1]", 1, "1", "pending");
    CFileBreakpointsDlg dlg(&doc);
    dlg.show();
    QTreeWidget* list = dlg.GetList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    using C = CFileBreakpointsDlg;
    QTreeWidgetItem* armed = list->topLevelItem(0);
    EXPECT_EQ(armed->text(C::COL_FILE), QString::fromStdString(mod));
    EXPECT_EQ(armed->text(C::COL_LINE), "3");
    EXPECT_EQ(armed->text(C::COL_CONDITION), "always");
    EXPECT_EQ(armed->checkState(C::COL_ENABLED), Qt::Checked);
    EXPECT_EQ(armed->text(C::COL_STATE), "armed");
    EXPECT_EQ(armed->text(C::COL_TEXT), "return 1;") << "another file's line, read from disk";
    QTreeWidgetItem* refused = list->topLevelItem(1);
    EXPECT_EQ(refused->text(C::COL_CONDITION), "$n > 2");
    EXPECT_EQ(refused->text(C::COL_STATE), "refused: line 4 has no statement");
    EXPECT_EQ(list->topLevelItem(2)->text(C::COL_STATE), "pending: its file is not compiled yet");
    EXPECT_EQ(list->topLevelItem(2)->text(C::COL_TEXT), "");

    // Unchecked: the debugger is told to delete it, the window keeps it disabled.
    doc.SetActiveDialog(&dlg);
    armed->setCheckState(C::COL_ENABLED, Qt::Unchecked);
    // The zero byte between file and line is appended as a char, because "\03" inside a literal
    // would be a single octal escape.
    EXPECT_EQ(doc.GetCommand(), "B " + mod + '\0' + "3");
    QCoreApplication::processEvents();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Rows are fetched from the list again once events have run, instead of through the item
    // pointers taken earlier.
    EXPECT_EQ(list->topLevelItem(0)->text(C::COL_STATE), "disabled");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the selection stays on the row";
    // A second change while that command is pending is refused: the row shows the truth again.
    list->topLevelItem(1)->setCheckState(C::COL_ENABLED, Qt::Unchecked);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->topLevelItem(1)->checkState(C::COL_ENABLED), Qt::Checked);
    doc.SetActiveDialog(nullptr);
}

// CFileDlg: the title, default extension and filters taken from one dialog string.
#include "ui/FileDlg.h"
#include "UiTestSupport.h"

TEST(FileDlgTest, TheDialogStringSplitsIntoItsThreeParts)
{
    struct Case {
        const char* name;
        const char* spec;
        const char* title;
        const char* defExt;
        QStringList filters;
    };
    const Case cases[] = {
        {"all three parts", "Choose|pl|Perl (*.pl)|All files (*)", "Choose", "pl",
         {"Perl (*.pl)", "All files (*)"}},
        {"a single separator", "Choose|All files (*)", "Choose", "", {"All files (*)"}},
        {"no separator", "Choose", "Choose", "", {}},
        {"empty extension", "Choose||All files (*)", "Choose", "", {"All files (*)"}},
        {"empty text", "", "", "", {}},
    };
    for (const Case& c : cases) {
        QString title, defExt;
        QStringList filters;
        CFileDlg::SplitSpec(QString::fromLatin1(c.spec), title, defExt, filters);
        EXPECT_EQ(title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_EQ(defExt, QString::fromLatin1(c.defExt)) << c.name;
        EXPECT_EQ(filters, c.filters) << c.name;
    }
}

TEST(FileDlgTest, TheToolsProgramStringGivesATitleAndAFilter)
{
    CFileDlg dlg(50073, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, QString(), nullptr);
    EXPECT_FALSE(dlg.GetTitle().isEmpty());
    EXPECT_FALSE(dlg.GetFilters().isEmpty());
    dlg.SetInitialDir("/usr/bin");
    EXPECT_EQ(dlg.GetInitialDir(), "/usr/bin");
}

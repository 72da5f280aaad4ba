// The Debug script dialog: the fields show the settings they are given and give back what was
// typed (the argument line split into words), a known script brings its last settings, and OK
// refuses each kind of bad field with its message, keeping the dialog open.
#include "DialogTestSupport.h"
#include "dialogs/DebugScriptDlg.h"
#include "platform/StringTable.h"
#include "settings/RunHistory.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
class DebugScriptDlgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        QFile script(m_dir.filePath("t.pl"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("1;\n");
    }
    // Settings that pass every check.
    CRunSettings Good() const
    {
        CRunSettings run;
        run.strProgram = "t.pl";
        run.strDirectory = m_dir.path();
        run.arguments = {"two words", "x"};
        run.environment = {"A=1", "B=two words"};
        run.includeDirs = {"/lib/a", "lib b"};
        return run;
    }
};
}

TEST_F(DebugScriptDlgTest, FieldsShowAndGiveBackTheSettings)
{
    CDebugScriptDlg dlg(Good(), nullptr);
    dlg.show();
    EXPECT_EQ(dlg.GetArgumentsEdit()->text(), "\"two words\" x");
    EXPECT_EQ(dlg.GetEnvironmentEdit()->toPlainText(), "A=1\nB=two words");
    EXPECT_TRUE(dlg.GetSettings() == Good());
    // Typed text: words split as a shell would, blank and padded lines tidied.
    dlg.GetArgumentsEdit()->setText("  -v 'single' \"a \"\"\"quoted\"\"\" b\"");
    dlg.GetEnvironmentEdit()->setPlainText("\n  C=3  \n\n");
    dlg.GetIncludeEdit()->setPlainText("one\n\n two \n");
    const CRunSettings s = dlg.GetSettings();
    EXPECT_EQ(s.arguments, (QStringList{"-v", "'single'", "a \"quoted\" b"}));
    EXPECT_EQ(s.environment, QStringList{"C=3"});
    EXPECT_EQ(s.includeDirs, (QStringList{"one", "two"}));
    // An empty working directory is the window's own; a relative one is made absolute.
    dlg.GetDirectoryEdit()->setText("");
    EXPECT_EQ(dlg.GetSettings().strDirectory, "");
    dlg.GetDirectoryEdit()->setText("sub");
    EXPECT_EQ(dlg.GetSettings().strDirectory, QDir::current().absoluteFilePath("sub"));
}

TEST_F(DebugScriptDlgTest, AKnownScriptBringsItsLastSettings)
{
    CRunHistory history;
    CRunSettings known = Good();
    known.strPerl = "/usr/bin/perl";
    history.Record(known);
    CRunSettings start;
    start.strDirectory = m_dir.path();
    CDebugScriptDlg dlg(start, &history);
    dlg.show();
    dlg.GetProgramEdit()->setText("./t.pl");   // the same script, written another way
    Q_EMIT dlg.GetProgramEdit()->editingFinished();
    EXPECT_EQ(dlg.GetProgramEdit()->text(), "./t.pl");
    EXPECT_EQ(dlg.GetPerlEdit()->text(), "/usr/bin/perl");
    EXPECT_EQ(dlg.GetSettings().arguments, known.arguments);
    // The same script again leaves what the user changed since.
    dlg.GetArgumentsEdit()->setText("changed");
    Q_EMIT dlg.GetProgramEdit()->editingFinished();
    EXPECT_EQ(dlg.GetArgumentsEdit()->text(), "changed");
    dlg.GetProgramEdit()->setText("unknown.pl");
    EXPECT_FALSE(dlg.FillFromHistory());
    EXPECT_EQ(dlg.GetArgumentsEdit()->text(), "changed");
}

TEST_F(DebugScriptDlgTest, OkRefusesEachBadField)
{
    const struct {
        const char* name;
        std::function<void(CDebugScriptDlg&)> fnBreak;
        QString strMessage;   // the message contains it
    } cases[] = {
        {"no script", [](CDebugScriptDlg& d) { d.GetProgramEdit()->clear(); }, LoadQString(50152)},
        {"missing script", [](CDebugScriptDlg& d) { d.GetProgramEdit()->setText("nope.pl"); }, "nope.pl"},
        {"missing directory", [](CDebugScriptDlg& d) { d.GetDirectoryEdit()->setText("/no/such/dir"); },
         "/no/such/dir"},
        {"missing perl", [](CDebugScriptDlg& d) { d.GetPerlEdit()->setText("/no/such/perl"); }, "/no/such/perl"},
        {"perl not on PATH", [](CDebugScriptDlg& d) { d.GetPerlEdit()->setText("no-such-perl-here"); },
         "no-such-perl-here"},
        {"environment line without =", [](CDebugScriptDlg& d) {
             d.GetEnvironmentEdit()->setPlainText("A=1\nnot a setting");
         }, "not a setting"},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        int nResult = -1;
        AnswerModal<CDebugScriptDlg>([&](CDebugScriptDlg* dlg) {
            c.fnBreak(*dlg);
            dlg->DoCommand(IDOK);
            EXPECT_TRUE(dlg->isVisible()) << c.name;
            dlg->SetSettings(Good());
            dlg->DoCommand(IDOK);
        });
        CDebugScriptDlg dlg(Good(), nullptr);
        nResult = dlg.DoModal();
        EXPECT_EQ(nResult, IDOK) << c.name;
        ASSERT_EQ(m_boxes.size(), 1u) << c.name;
        EXPECT_TRUE(m_boxes[0].text.contains(c.strMessage)) << c.name << ": " << m_boxes[0].text.toStdString();
        EXPECT_TRUE(dlg.GetSettings() == Good()) << c.name;
    }
}

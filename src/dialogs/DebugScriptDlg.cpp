// CDebugScriptDlg: the fields and their browse buttons, filling them from the run history, and
// the checks of OK.
#include "dialogs/DebugScriptDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "dialogs/FolderBrowser.h"
#include "platform/StringTable.h"
#include "settings/RunHistory.h"
#include "ui/FileDlg.h"
#include "ui/MessageBox.h"
#include "ui/WndUtil.h"
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Edits the settings of one script run: SetSettings fills the fields, GetSettings reads them back,
// and OK closes the dialog only when CheckFields passes. Relative paths are resolved against
// BaseDirectory, which follows the directory field or, if that is blank, the current directory.
// When another script is entered, FillFromHistory replaces the fields with the settings remembered
// for it. m_strFilledFor holds the path last looked up, so leaving the script field unchanged does
// not overwrite edits made elsewhere. RunDebugScriptDlg wraps this for callers.
constexpr UINT IDS_NO_SCRIPT = 50152;
constexpr UINT IDS_NO_SUCH_SCRIPT = 50153;
constexpr UINT IDS_NO_SUCH_DIRECTORY = 50154;
constexpr UINT IDS_NO_SUCH_PERL = 50155;
constexpr UINT IDS_BAD_ENVIRONMENT = 50156;
constexpr UINT IDS_SCRIPT_FILE_DIALOG = 50157;
constexpr UINT IDS_DIRECTORY_BROWSER = 50158;
constexpr UINT IDS_PERL_FILE_DIALOG = 50159;
constexpr UINT IDS_INCLUDE_BROWSER = 50160;

// The lines of a box, trimmed, blank ones dropped.
QStringList NonBlankLines(const QPlainTextEdit* pEdit)
{
    QStringList lines;
    for (const QString& line : pEdit->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// A program perl can be started as: an executable file, or a name found through PATH.
bool IsProgram(const QString& strProgram, const QString& strBase)
{
    // A bare "perl" is searched for in PATH. With a slash it is a path: "bin/perl" with base
    // "/work" is checked as "/work/bin/perl", and an absolute path ignores the base.
    if (!strProgram.contains(u'/'))
        return !QStandardPaths::findExecutable(strProgram).isEmpty();
    const QFileInfo info(QDir(strBase).absoluteFilePath(strProgram));
    return info.isFile() && info.isExecutable();
}
}

CDebugScriptDlg::CDebugScriptDlg(const CRunSettings& initial, const CRunHistory* pHistory, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_initial(initial), m_pHistory(pHistory),
      m_pProgram(new QLineEdit(this)), m_pArguments(new QLineEdit(this)),
      m_pDirectory(new QLineEdit(this)), m_pEnvironment(new QPlainTextEdit(this)),
      m_pPerl(new QLineEdit(this)), m_pInclude(new QPlainTextEdit(this))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Debug Script"));
    SetCtrlId(m_pProgram, IDC_RUN_PROGRAM);
    SetCtrlId(m_pArguments, IDC_RUN_ARGUMENTS);
    SetCtrlId(m_pDirectory, IDC_RUN_DIRECTORY);
    SetCtrlId(m_pEnvironment, IDC_RUN_ENVIRONMENT);
    SetCtrlId(m_pPerl, IDC_RUN_PERL);
    SetCtrlId(m_pInclude, IDC_RUN_INCLUDE);
    m_pProgram->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    m_pArguments->setPlaceholderText(QStringLiteral("words split as a shell would: \"two words\" is one"));
    m_pDirectory->setPlaceholderText(QStringLiteral("the window's current directory"));
    m_pEnvironment->setPlaceholderText(QStringLiteral("NAME=value, one a line"));
    m_pPerl->setPlaceholderText(QStringLiteral("perl"));
    m_pInclude->setPlaceholderText(QStringLiteral("one directory a line, given to perl with -I"));
    const int nTextRows = fontMetrics().lineSpacing() * 4;
    for (QPlainTextEdit* pEdit : {m_pEnvironment, m_pInclude}) {
        // Tab moves on to the next field instead of putting a tab character into the text.
        pEdit->setTabChangesFocus(true);
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Four text lines, the frame above and below, and 8 pixels to spare: with a line spacing
        // of 16 and a frame of 1 that is 64 + 2 + 8 = 74.
        pEdit->setFixedHeight(nTextRows + 2 * pEdit->frameWidth() + 8);
    }

    auto* grid = new QGridLayout;
    int nRow = 0;
    // Each call fills the next grid row, so the order of the calls is the order on screen. A
    // browse identifier of 0 leaves the third column empty.
    auto addRow = [&](const QString& label, QWidget* pField, int nBrowseId, const QString& browse) {
        grid->addWidget(AddLabel(this, label, pField), nRow, 0, Qt::AlignTop);
        grid->addWidget(pField, nRow, 1);
        if (nBrowseId)
            grid->addWidget(AddButton(this, nBrowseId, browse), nRow, 2, Qt::AlignTop);
        ++nRow;
    };
    addRow(QStringLiteral("&Script:"), m_pProgram, IDC_RUN_BROWSE_PROGRAM, QStringLiteral("&Browse..."));
    addRow(QStringLiteral("&Arguments:"), m_pArguments, 0, QString());
    addRow(QStringLiteral("&Working directory:"), m_pDirectory, IDC_RUN_BROWSE_DIRECTORY, QStringLiteral("B&rowse..."));
    addRow(QStringLiteral("&Environment:"), m_pEnvironment, 0, QString());
    addRow(QStringLiteral("&Perl:"), m_pPerl, IDC_RUN_BROWSE_PERL, QStringLiteral("Br&owse..."));
    addRow(QStringLiteral("&Include directories:"), m_pInclude, IDC_RUN_ADD_INCLUDE, QStringLiteral("A&dd..."));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(AddOkCancel(this));

    OnCommand(IDC_RUN_BROWSE_PROGRAM, [this] { OnBrowseProgram(); });
    OnCommand(IDC_RUN_BROWSE_DIRECTORY, [this] { OnBrowseDirectory(); });
    OnCommand(IDC_RUN_BROWSE_PERL, [this] { OnBrowsePerl(); });
    OnCommand(IDC_RUN_ADD_INCLUDE, [this] { OnAddInclude(); });
    // A script typed in: its remembered settings, when the script changed.
    connect(m_pProgram, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus, so the path is
        // compared before anything is refilled.
        if (TypedScriptPath() != m_strFilledFor)
            FillFromHistory();
    });
}

void CDebugScriptDlg::OnInitDialog()
{
    SetSettings(m_initial);
    // Marks the initial script as already looked up, because the settings passed in take
    // precedence over remembered ones.
    m_strFilledFor = m_initial.ScriptPath();
    m_pProgram->setFocus();
    m_pProgram->selectAll();
}

QString CDebugScriptDlg::BaseDirectory() const
{
    const QString strDir = m_pDirectory->text().trimmed();
    // With "/work" as the current directory, "lib" gives "/work/lib" and a blank field gives
    // "/work"; an absolute entry stays as it is.
    return strDir.isEmpty() ? QDir::currentPath() : QDir(QDir::currentPath()).absoluteFilePath(strDir);
}

QString CDebugScriptDlg::TypedScriptPath() const
{
    CRunSettings s;
    s.strProgram = m_pProgram->text().trimmed();
    // Uses the resolved directory even when the field is blank, so a relative script gets a full
    // path to look up. Editing the directory field can therefore change this path too.
    s.strDirectory = BaseDirectory();
    return s.ScriptPath();
}

CRunSettings CDebugScriptDlg::GetSettings() const
{
    CRunSettings s;
    s.strProgram = m_pProgram->text().trimmed();
    s.arguments = CRunSettings::SplitArguments(m_pArguments->text());
    // A blank directory stays blank, which tells the caller that none was chosen; anything else is
    // made absolute.
    s.strDirectory = m_pDirectory->text().trimmed().isEmpty() ? QString() : BaseDirectory();
    s.environment = NonBlankLines(m_pEnvironment);
    s.strPerl = m_pPerl->text().trimmed();
    s.includeDirs = NonBlankLines(m_pInclude);
    return s;
}

// setText does not emit editingFinished, so filling the fields from here does not start another
// history lookup.
void CDebugScriptDlg::SetSettings(const CRunSettings& settings)
{
    m_pProgram->setText(settings.strProgram);
    m_pArguments->setText(CRunSettings::JoinArguments(settings.arguments));
    m_pDirectory->setText(settings.strDirectory);
    m_pEnvironment->setPlainText(settings.environment.join(u'\n'));
    m_pPerl->setText(settings.strPerl);
    m_pInclude->setPlainText(settings.includeDirs.join(u'\n'));
}

bool CDebugScriptDlg::FillFromHistory()
{
    const QString strPath = TypedScriptPath();
    // Recorded before the search and whatever its outcome, so a script without remembered settings
    // is not looked up again each time the field is left.
    m_strFilledFor = strPath;
    const CRunSettings* pKnown = m_pHistory && !strPath.isEmpty() ? m_pHistory->Find(strPath) : nullptr;
    if (!pKnown)
        return false;
    const QString strTyped = m_pProgram->text();
    // Overwrites every field, including the script, whose typed text was saved above to be put
    // back.
    SetSettings(*pKnown);
    m_pProgram->setText(strTyped);   // as the user wrote it; the directory says where it is
    return true;
}

// Stops at the first field that fails, shows its message and gives it the focus. The directory is
// checked before the script because a relative script path depends on it; with a wrong directory
// the message would otherwise blame the script.
bool CDebugScriptDlg::CheckFields()
{
    const CRunSettings s = GetSettings();
    // Returns false so that each check can report and leave in one statement.
    auto fail = [](QWidget* pField, const QString& strMessage) {
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        pField->setFocus();
        return false;
    };
    if (s.strProgram.isEmpty())
        return fail(m_pProgram, LoadQString(IDS_NO_SCRIPT));
    if (!s.strDirectory.isEmpty() && !QFileInfo(s.strDirectory).isDir())
        return fail(m_pDirectory, FormatString1(IDS_NO_SUCH_DIRECTORY, s.strDirectory));
    if (!QFileInfo(s.ScriptPath()).isFile())
        return fail(m_pProgram, FormatString1(IDS_NO_SUCH_SCRIPT, s.ScriptPath()));
    // Takes BaseDirectory rather than s.strDirectory, which may be blank, so that a relative perl
    // path has a full directory to start from.
    if (!IsProgram(s.PerlProgram(), BaseDirectory()))
        return fail(m_pPerl, FormatString1(IDS_NO_SUCH_PERL, s.PerlProgram()));
    const QStringList bad = s.BadEnvironmentLines();
    if (!bad.isEmpty())
        return fail(m_pEnvironment, FormatString1(IDS_BAD_ENVIRONMENT, bad.join(u'\n')));
    return true;
}

void CDebugScriptDlg::OnOK()
{
    // The base class's OnOK is reached only with valid fields; after a failure the dialog stays
    // open with the entries as they were.
    if (CheckFields())
        CBaseDialog::OnOK();
}

void CDebugScriptDlg::OnBrowseProgram()
{
    CFileDlg dlg(IDS_SCRIPT_FILE_DIALOG, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                 QString(), this);
    const QFileInfo current(GetSettings().ScriptPath());
    // Starts beside the current script if its directory exists, otherwise in the base directory.
    dlg.SetInitialDir(current.absoluteDir().exists() ? current.absolutePath() : BaseDirectory());
    if (dlg.DoModal() != IDOK)
        return;
    m_pProgram->setText(dlg.GetPathName());
    // setText does not emit editingFinished, so the history has to be consulted here.
    FillFromHistory();
}

void CDebugScriptDlg::OnBrowseDirectory()
{
    CFolderBrowser browser(IDS_DIRECTORY_BROWSER);
    // A mistyped directory is not offered to the browser as its starting point.
    if (QFileInfo(BaseDirectory()).isDir())
        browser.SetInitialSelection(BaseDirectory().toStdString());
    // Any result other than 1 leaves the field as it was.
    if (browser.Browse(this) == 1)
        m_pDirectory->setText(QString::fromStdString(browser.GetFolder()));
}

void CDebugScriptDlg::OnBrowsePerl()
{
    CFileDlg dlg(IDS_PERL_FILE_DIALOG, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                 QString(), this);
    // Looks up the perl now in effect so that browsing starts in its directory. If it is not
    // found, no starting directory is set.
    const QString strFound = QStandardPaths::findExecutable(GetSettings().PerlProgram());
    if (!strFound.isEmpty())
        dlg.SetInitialDir(QFileInfo(strFound).absolutePath());
    if (dlg.DoModal() == IDOK)
        m_pPerl->setText(dlg.GetPathName());
}

void CDebugScriptDlg::OnAddInclude()
{
    CFolderBrowser browser(IDS_INCLUDE_BROWSER);
    browser.SetInitialSelection(BaseDirectory().toStdString());
    if (browser.Browse(this) != 1)
        return;
    // The box is rebuilt from its non-blank lines, so the new directory gets a line of its own at
    // the end even if the text ended in newlines.
    QStringList dirs = NonBlankLines(m_pInclude);
    dirs << QString::fromStdString(browser.GetFolder());
    m_pInclude->setPlainText(dirs.join(u'\n'));
}

bool RunDebugScriptDlg(QWidget* pParent, const CRunSettings& initial, const CRunHistory* pHistory,
                       CRunSettings& result)
{
    CDebugScriptDlg dlg(initial, pHistory, pParent);
    if (dlg.DoModal() != IDOK)
        return false;
    // Read while the dialog object still exists, since the values come from its fields. On any
    // outcome but OK the caller's result is left untouched.
    result = dlg.GetSettings();
    return true;
}

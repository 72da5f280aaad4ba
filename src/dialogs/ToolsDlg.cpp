// The tools dialog: built in code, it edits the settings store's tool list in place. Edits are
// committed when they lose the focus; OK and Cancel validate every tool first.
#include "dialogs/ToolsDlg.h"
#include "platform/Events.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include "dialogs/FolderBrowser.h"
#include "paths/Path.h"
#include "tools/ToolList.h"
#include "tools/ToolMacroList.h"
#include "ui/AccelListBox.h"
#include "ui/AccelTable.h"
#include "ui/FileDlg.h"
#include "ui/CmdToolBar.h"   // complete type for ListEditBar.h
#include "ui/ListEditBar.h"
#include "ui/MenuButton.h"
#include "ui/PaintedIcon.h"
#include "ui/WndUtil.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_COMMAND_FILE_DIALOG = 50073;
constexpr UINT IDS_NEW_TOOL = 50074;
constexpr UINT IDS_DIRECTORY_BROWSER = 50075;
constexpr UINT IDS_TOO_MANY_TOOLS = 50010;
constexpr UINT IDS_NO_COMMAND = 50008;
constexpr UINT IDS_PROGRAM_NOT_FOUND = 50009;

QString ToDisplay(const std::string& s) { return QString::fromStdString(s); }

// The list's keyboard shortcuts: the same commands as the list bar's buttons.
void RegisterListAccelerators()
{
    // The table stays registered under its id, so a second dialog finds it here and does not
    // register it again.
    if (LoadAccelerators(CToolsDlg::IDR_TOOLS_LIST_ACCEL))
        return;
    RegisterAccelerators(CToolsDlg::IDR_TOOLS_LIST_ACCEL, {
        {QKeyCombination(Qt::Key_Insert), CToolsDlg::ID_TOOL_ADD},
        {QKeyCombination(Qt::Key_Delete), CToolsDlg::ID_TOOL_REMOVE},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Up), CToolsDlg::ID_TOOL_MOVE_UP},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Down), CToolsDlg::ID_TOOL_MOVE_DOWN},
    });
}

// The macro button's image: an arrow pointing right, towards where the menu opens, in the
// button's text colour; painted at the pixel density it is shown with.
QIcon MacroButtonBitmap(const QWidget* pButton)
{
    // The colour is copied into the painting function, which therefore needs neither the button
    // nor its palette when it runs later.
    const QColor clr = pButton->palette().color(QPalette::ButtonText);
    return PaintedIcon(QSize(16, 16), [clr](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(clr);
        // In the 16 by 16 square the tip lies at x 12, y 8, and the two left corners at x 5, five
        // units above and below it.
        p.drawPolygon(QPolygon({QPoint(5, 3), QPoint(12, 8), QPoint(5, 13)}));
    });
}

QLabel* Label(const QString& text, QWidget* pBuddy, QWidget* pParent)
{
    auto* l = new QLabel(text, pParent);
    // The buddy is what makes the label's & letter a shortcut: Alt with that letter moves the
    // focus to the field.
    l->setBuddy(pBuddy);
    SetCtrlId(l, IDC_STATIC);
    return l;
}
}

// A bare name such as "perl" is searched for in the directories of PATH. As soon as the command
// contains a slash, as in "bin/tool", it is taken as a path and must name an existing file; a
// relative one is resolved against this program's current directory, not the tool's own directory
// field. An empty command is not found.
bool FindToolProgram(const std::string& strCommand)
{
    if (strCommand.empty())
        return false;
    const QString program = QString::fromStdString(strCommand);
    if (!program.contains(u'/'))
        return !QStandardPaths::findExecutable(program).isEmpty();
    return QFileInfo(program).isFile();
}

// Either pointer may be null: without a tool list the dialog stays empty and closes without
// checks, without macros the macro button is hidden. The constructor only builds and connects the
// widgets; OnInitDialog fills them.
CToolsDlg::CToolsDlg(CToolList* pTools, CToolMacroList* pMacros, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pTools(pTools), m_pMacros(pMacros)
{
    EnableControlTips(true);
    EnableIdleUpdate(true);
    SetHelpFeatures(HF_ALL);
    setWindowTitle(tr("External Tools"));
    RegisterListAccelerators();

    // Qt's default tab order follows the order in which the children are created, so moving one of
    // these lines also changes the keyboard order.
    m_pBar = new CListEditBar(this);
    m_pBar->setWindowTitle(tr("&Tools:"));
    m_pList = new CAccelListBox(this);
    m_pMenuText = new QLineEdit(this);
    m_pCommand = new QLineEdit(this);
    m_pBrowseCommand = new QPushButton(tr("..."), this);
    m_pArguments = new QLineEdit(this);
    m_pMacroButton = new CMenuButton(this);
    m_pDirectory = new QLineEdit(this);
    m_pBrowseDirectory = new QPushButton(tr("..."), this);
    m_pOK = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_pOK->setDefault(true);

    SetCtrlId(m_pBar, IDC_TOOL_LIST_BAR);
    SetCtrlId(m_pList, IDC_TOOL_LIST);
    SetCtrlId(m_pMenuText, IDC_TOOL_MENU_TEXT);
    SetCtrlId(m_pCommand, IDC_TOOL_COMMAND);
    SetCtrlId(m_pBrowseCommand, IDC_TOOL_BROWSE_COMMAND);
    SetCtrlId(m_pArguments, IDC_TOOL_ARGUMENTS);
    SetCtrlId(m_pMacroButton, IDC_TOOL_MACRO);
    SetCtrlId(m_pDirectory, IDC_TOOL_DIRECTORY);
    SetCtrlId(m_pBrowseDirectory, IDC_TOOL_BROWSE_DIRECTORY);
    SetCtrlId(m_pOK, IDOK);
    SetCtrlId(cancel, IDCANCEL);

    for (QPushButton* b : {m_pBrowseCommand, m_pBrowseDirectory})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    // The fixed width has already been applied to the browse button, so its width can be copied
    // here to align the three buttons in the grid's last column.
    m_pMacroButton->setFixedWidth(m_pBrowseCommand->width());

    auto* fields = new QGridLayout;
    fields->addWidget(Label(tr("&Menu text:"), m_pMenuText, this), 0, 0);
    fields->addWidget(m_pMenuText, 0, 1, 1, 2);
    fields->addWidget(Label(tr("&Command:"), m_pCommand, this), 1, 0);
    fields->addWidget(m_pCommand, 1, 1);
    fields->addWidget(m_pBrowseCommand, 1, 2);
    fields->addWidget(Label(tr("&Arguments:"), m_pArguments, this), 2, 0);
    fields->addWidget(m_pArguments, 2, 1);
    fields->addWidget(m_pMacroButton, 2, 2);
    fields->addWidget(Label(tr("&Directory:"), m_pDirectory, this), 3, 0);
    fields->addWidget(m_pDirectory, 3, 1);
    fields->addWidget(m_pBrowseDirectory, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOK);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pList, 1);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    resize(440, 360);

    // The four list commands arrive from the list bar and, by way of eventFilter, from the list's
    // shortcuts; both end in these handlers.
    OnCommand(ID_TOOL_ADD, [this] { OnAdd(); });
    OnCommand(ID_TOOL_REMOVE, [this] { OnRemove(); });
    OnCommand(ID_TOOL_MOVE_UP, [this] { OnMoveUp(); });
    OnCommand(ID_TOOL_MOVE_DOWN, [this] { OnMoveDown(); });
    OnCommand(IDC_TOOL_BROWSE_COMMAND, [this] { OnBrowseCommand(); });
    OnCommand(IDC_TOOL_BROWSE_DIRECTORY, [this] { OnBrowseDirectory(); });
    OnCommand(IDC_TOOL_MACRO, [this] { OnInsertMacro(); });

    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateFields(); });
    // The filter sees the list's shortcut messages and, on the edits below, the loss of focus that
    // commits their text.
    m_pList->installEventFilter(this);
    for (QLineEdit* e : {m_pMenuText, m_pCommand, m_pArguments, m_pDirectory})
        e->installEventFilter(this);
}

CToolsDlg::~CToolsDlg()
{
    // The children outlive this part of the object: no more focus commits or selection updates.
    m_pList->removeEventFilter(this);
    for (QLineEdit* e : {m_pMenuText, m_pCommand, m_pArguments, m_pDirectory})
        e->removeEventFilter(this);
    m_pList->disconnect(this);
}

void CToolsDlg::OnInitDialog()
{
    const int commands[] = {int(ID_TOOL_ADD), int(ID_TOOL_REMOVE), int(ID_TOOL_MOVE_UP),
                            int(ID_TOOL_MOVE_DOWN)};
    // The tool bar is created only if the edit bar has none yet, so running the initialisation
    // again does not add a second one.
    if (!m_pBar->GetCmdToolBar())
        m_pBar->Create(LEB_ADD | LEB_REMOVE | LEB_MOVEUP | LEB_MOVEDOWN, commands);
    m_pList->SetAccelerators(IDR_TOOLS_LIST_ACCEL);

    if (m_pMacros) {
        m_macroBitmap = MacroButtonBitmap(m_pMacroButton);
        m_pMacroButton->setIcon(m_macroBitmap);
        // The menu has the macros in list order, because OnInsertMacro turns the chosen position
        // straight back into a macro index.
        QStringList items;
        for (int i = 0; i < m_pMacros->GetCount(); ++i)
            items << ToDisplay(m_pMacros->GetMenuText(i));
        m_pMacroButton->SetMenu(items);
        m_pMacroButton->show();
    } else {
        m_pMacroButton->setEnabled(false);
        m_pMacroButton->hide();
    }

    {
        // Without the block, filling the list could run UpdateFields for a half-built list; it is
        // called once below instead.
        const QSignalBlocker block(m_pList);
        m_pList->clear();
        for (int i = 0; m_pTools && i < m_pTools->GetCount(); ++i)
            m_pList->AddString(ToDisplay(m_pTools->GetAt(i)->m_strMenuText));
        m_pList->SetCurSel(0);
    }
    UpdateFields();
    m_pList->setFocus();
}

CToolEntry* CToolsDlg::SelectedEntry() const
{
    // Row i of the list box stands for tool i, so adding, removing and moving must change both
    // lists alike. Callers test the result for null, which means that there is nothing to edit.
    return m_pTools ? m_pTools->GetAt(m_pList->GetCurSel()) : nullptr;
}

void CToolsDlg::UpdateFields()
{
    // Loads the fields from the stored tool and so discards text that was not committed; pending
    // edits must be committed before this runs. With no tool selected the fields are emptied and
    // disabled.
    const CToolEntry* pEntry = SelectedEntry();
    m_pMenuText->setText(pEntry ? ToDisplay(pEntry->m_strMenuText) : QString());
    m_pCommand->setText(pEntry ? ToDisplay(pEntry->m_strCommand) : QString());
    m_pArguments->setText(pEntry ? ToDisplay(pEntry->m_strArguments) : QString());
    m_pDirectory->setText(pEntry ? ToDisplay(pEntry->m_strDirectory) : QString());
    for (QWidget* w : {static_cast<QWidget*>(m_pMenuText), static_cast<QWidget*>(m_pCommand),
                       static_cast<QWidget*>(m_pArguments), static_cast<QWidget*>(m_pDirectory),
                       static_cast<QWidget*>(m_pBrowseCommand), static_cast<QWidget*>(m_pBrowseDirectory)})
        w->setEnabled(pEntry != nullptr);
    m_pMacroButton->setEnabled(pEntry != nullptr && m_pMacros != nullptr);
    // Setting the text left the cursor at its end, so a macro chosen before the arguments were
    // ever focused is appended.
    m_nArgSelStart = int(m_pArguments->cursorPosition());
    m_nArgSelLength = 0;
}

bool CToolsDlg::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_pList && CMessageEvent::MessageOf(e) == WM_COMMAND) {
        // The list's accelerators reach the same handlers as the list bar.
        const auto* msg = static_cast<const CMessageEvent*>(e);
        // The message is posted as a copy because the event queue deletes what it is given, while
        // the filtered event still belongs to its sender. The command runs once control is back in
        // the event loop, not inside the list's key handling.
        QCoreApplication::postEvent(this, new CMessageEvent(WM_COMMAND, msg->m_wParam, msg->m_lParam));
        return true;
    }
    if (e->type() == QEvent::FocusOut) {
        if (pObj == m_pArguments) {
            // Opening the macro menu can take the focus and with it the selection, so the place is
            // remembered for OnInsertMacro. With "def" selected in "abc def" this stores start 4
            // and length 3; without a selection, the cursor position and length 0.
            m_nArgSelStart = int(m_pArguments->hasSelectedText() ? m_pArguments->selectionStart()
                                                                 : m_pArguments->cursorPosition());
            m_nArgSelLength = int(m_pArguments->selectedText().size());
        }
        // The list passes through here too when it loses the focus; the cast leaves it out.
        if (auto* edit = qobject_cast<QLineEdit*>(pObj))
            CommitEdit(edit);
    }
    return CBaseDialog::eventFilter(pObj, e);
}

void CToolsDlg::CommitEdit(QLineEdit* pEdit)
{
    // The text goes to the tool selected at this moment, so a commit has to happen before the
    // selection moves to another row.
    CToolEntry* pEntry = SelectedEntry();
    if (!pEntry)
        return;
    if (pEdit == m_pMenuText) {
        CommitMenuText();
        return;
    }
    const std::string text = pEdit->text().toStdString();
    if (pEdit == m_pCommand)
        pEntry->m_strCommand = text;
    else if (pEdit == m_pArguments)
        pEntry->m_strArguments = text;
    else if (pEdit == m_pDirectory)
        pEntry->m_strDirectory = text;
}

void CToolsDlg::CommitMenuText()
{
    const int i = m_pList->GetCurSel();
    // The entry is looked up before the row is deleted below, since the lookup depends on the
    // list's current row.
    CToolEntry* pEntry = SelectedEntry();
    if (!pEntry)
        return;
    if (!m_pMenuText->text().isEmpty())
        pEntry->m_strMenuText = m_pMenuText->text().toStdString();
    {
        // Deleting the row shifts the selection for a moment; unblocked, that would load a
        // neighbouring tool into the fields in the middle of the commit.
        const QSignalBlocker block(m_pList);
        m_pList->DeleteString(i);
        m_pList->InsertString(i, ToDisplay(pEntry->m_strMenuText));
        m_pList->SetCurSel(i);
    }
    // An emptied text shows the old one again.
    m_pMenuText->setText(ToDisplay(pEntry->m_strMenuText));
}

void CToolsDlg::OnAdd()
{
    // Taking the focus away from an edit commits its text to the tool still selected, before the
    // new one replaces it in the fields.
    m_pList->setFocus();
    if (!m_pTools)
        return;
    if (m_pTools->GetCount() >= m_pTools->GetMaxCount()) {
        AfxMessageBox(FormatString1(IDS_TOO_MANY_TOOLS, QString::number(m_pTools->GetMaxCount())),
                      MB_ICONEXCLAMATION, IDS_TOO_MANY_TOOLS);
        return;
    }
    // The store is extended first; if it refuses the tool, the list box is left as it was and the
    // two still match.
    if (!m_pTools->Add(CToolEntry{LoadString(IDS_NEW_TOOL), {}, {}, {}}))
        return;
    {
        const QSignalBlocker block(m_pList);
        m_pList->SetCurSel(m_pList->AddString(LoadQString(IDS_NEW_TOOL)));
    }
    UpdateFields();
    m_pMenuText->setFocus();
    // The placeholder name is selected, so the first key typed replaces it.
    m_pMenuText->selectAll();
}

void CToolsDlg::OnRemove()
{
    // A pending edit is committed while its own tool is still selected; afterwards its text would
    // land in the tool that moves up into this row.
    m_pList->setFocus();
    const int i = m_pList->GetCurSel();
    {
        const QSignalBlocker block(m_pList);
        // With no row to delete this returns before the tool list is touched.
        if (!m_pList->DeleteString(i))
            return;
        if (m_pTools)
            m_pTools->Remove(i);
        // The tool that moved up into the gap is selected, or the new last one. Of three tools,
        // removing row 0 selects row 0 again and removing row 2 selects row 1; removing the only
        // tool gives -1, no selection.
        m_pList->SetCurSel(i < m_pList->GetCount() ? i : m_pList->GetCount() - 1);
    }
    UpdateFields();
}

void CToolsDlg::OnMoveUp()
{
    m_pList->setFocus();
    const int i = m_pList->GetCurSel();
    // The list box decides whether the move is possible: a negative result means that nothing
    // moved, and the tool list is then left alone too.
    const int n = m_pList->MoveUp(i);
    if (n < 0 || !m_pTools)
        return;
    // The tool list gets the old index i, not the new row n, because it still has the order from
    // before the move.
    m_pTools->MoveUp(i);
    {
        const QSignalBlocker block(m_pList);
        m_pList->SetCurSel(n);
    }
    // The fields are reloaded only now that both lists have the same order again.
    UpdateFields();
}

void CToolsDlg::OnMoveDown()
{
    m_pList->setFocus();
    const int i = m_pList->GetCurSel();
    const int n = m_pList->MoveDown(i);
    if (n < 0 || !m_pTools)
        return;
    // As in OnMoveUp, the tool list is moved from the old index after the list box has accepted
    // the move.
    m_pTools->MoveDown(i);
    {
        const QSignalBlocker block(m_pList);
        m_pList->SetCurSel(n);
    }
    UpdateFields();
}

void CToolsDlg::OnBrowseCommand()
{
    CFileDlg dlg(IDS_COMMAND_FILE_DIALOG, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                 QString(), this);
    const CPath parent = CPath(m_pCommand->text().toStdString()).GetParent();
    if (parent.IsDirectory())
        dlg.SetInitialDir(QString::fromStdString(parent.GetString()));
    if (dlg.DoModal() != IDOK)
        return;
    const QString path = dlg.GetPathName();
    m_pCommand->setText(path);
    // Setting the text in code causes no loss of focus and so no commit; the path is stored here
    // directly.
    if (CToolEntry* pEntry = SelectedEntry())
        pEntry->m_strCommand = path.toStdString();
}

void CToolsDlg::OnBrowseDirectory()
{
    CFolderBrowser browser(IDS_DIRECTORY_BROWSER);
    const CPath current(m_pDirectory->text().toStdString());
    if (current.IsDirectory())
        browser.SetInitialSelection(current.GetString());
    // Only the result 1 counts as a choice; anything else leaves the field and the tool unchanged.
    if (browser.Browse(this) != 1)
        return;
    m_pDirectory->setText(QString::fromStdString(browser.GetFolder()));
    if (CToolEntry* pEntry = SelectedEntry())
        pEntry->m_strDirectory = browser.GetFolder();
}

void CToolsDlg::OnInsertMacro()
{
    // The button counts its choices from 1: choice 1 is macro 0, and 0 becomes -1, which the test
    // below turns away.
    const int i = m_pMacroButton->GetLastChoice() - 1;
    if (!m_pMacros || i < 0 || i >= m_pMacros->GetCount())
        return;
    // While the edit has the focus its own selection is current; otherwise the one saved when the
    // focus left is put back.
    if (!m_pArguments->hasFocus())
        m_pArguments->setSelection(m_nArgSelStart, m_nArgSelLength);
    // The name replaces the selection, or goes in at the cursor. It reaches the tool with the next
    // commit of this edit, when it loses the focus or the dialog is closed.
    m_pArguments->insert(ToDisplay(m_pMacros->GetName(i)));
    const int caret = int(m_pArguments->cursorPosition());
    m_pArguments->setFocus();
    m_pArguments->setCursorPosition(caret);
    // A second macro chosen straight away follows the first: a name of 5 characters inserted at 3
    // leaves the place at 8.
    m_nArgSelStart = caret;
    m_nArgSelLength = 0;
}

void CToolsDlg::FocusCommandEdit()
{
    m_pCommand->setFocus();
    m_pCommand->selectAll();
}

bool CToolsDlg::ValidateTools()
{
    // The edit being typed in is committed first, whether or not the window has the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()))
        CommitEdit(edit);
    // The commit this change of focus may cause repeats the one above with the same text.
    m_pOK->setFocus();
    if (!m_pTools)
        return true;
    // Tools are checked in list order and the check stops at the first one that fails, so the user
    // corrects one at a time.
    for (int i = 0; i < m_pTools->GetCount(); ++i) {
        const CToolEntry* pEntry = m_pTools->GetAt(i);
        const QString menuText = ToDisplay(pEntry->m_strMenuText);
        bool bFail = false;
        if (pEntry->m_strCommand.empty()) {
            AfxMessageBox(FormatString1(IDS_NO_COMMAND, menuText), MB_ICONEXCLAMATION, IDS_NO_COMMAND);
            bFail = true;
        } else if (!FindToolProgram(pEntry->m_strCommand)) {
            const int answer = AfxMessageBox(FormatString2(IDS_PROGRAM_NOT_FOUND, ToDisplay(pEntry->m_strCommand), menuText),
                                             MB_YESNO | MB_ICONEXCLAMATION, IDS_PROGRAM_NOT_FOUND);
            // Answering No keeps the tool although its program was not found, and the check goes
            // on with the next. Nothing records the answer, so the question comes again the next
            // time the dialog is closed.
            bFail = answer != IDNO;
        }
        if (bFail) {
            {
                const QSignalBlocker block(m_pList);
                m_pList->SetCurSel(i);
            }
            // The row was selected with signals blocked, so the fields have to be loaded by hand
            // before the command edit gets the focus.
            UpdateFields();
            FocusCommandEdit();
            return false;
        }
    }
    return true;
}

void CToolsDlg::OnOK()
{
    if (ValidateTools())
        EndDialog(IDOK);
}

void CToolsDlg::OnCancel()
{
    // Edits are already in the tool list once committed, so Cancel does not take them back; it
    // makes the same check as OK and differs in the result it returns.
    if (ValidateTools())
        EndDialog(IDCANCEL);
}

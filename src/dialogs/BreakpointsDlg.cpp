// CBreakpointsDlg: row order and selection, button states, and the commands of the buttons.
#include "dialogs/BreakpointsDlg.h"
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "dialogs/ScriptViewAccess.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Lists the settings store's breakpoints sorted by line and turns button presses into debugger
// commands. Refill builds the rows from OrderBreakpoints and BreakpointRowText and keeps each
// breakpoint's settings index in its item, since row numbers and settings indexes differ after
// sorting; the handlers get back from row to breakpoint through GetSelectedBreakpoint. Edit, New
// and the delete handlers queue a command and leave the rows alone, which follow when
// OnBreakpointsChanged calls Refill. Settings lines are 0-based, while the commands and the
// properties dialog take 1-based ones.
BreakpointRows OrderBreakpoints(const CSettings& settings, int nOldSel, int nCaretLine)
{
    BreakpointRows rows;
    const int nCount = settings.GetBreakpointCount();
    int nCaretBreakpoint = -1;   // the caret line's first breakpoint, selected without nOldSel
    for (int i = 0; i < nCount; ++i) {
        const int nLine = settings.GetBreakpointLine(i);
        // Before the first row with a greater line, so equal lines keep list order.
        auto at = std::find_if(rows.breakpoints.begin(), rows.breakpoints.end(),
                               [&](int j) { return settings.GetBreakpointLine(j) > nLine; });
        rows.breakpoints.insert(at, i);
        if (nCaretBreakpoint < 0 && nLine == nCaretLine)
            nCaretBreakpoint = i;
    }
    const int nRows = int(rows.breakpoints.size());
    int nSel = nOldSel;
    if (nSel < 0 && nCaretBreakpoint >= 0)
        nSel = int(std::find(rows.breakpoints.begin(), rows.breakpoints.end(), nCaretBreakpoint)
                   - rows.breakpoints.begin());
    // A remembered row can be past the end after a deletion: row 2 of three becomes row 1 when two
    // are left.
    if (nRows == 0)
        nSel = -1;
    else if (nSel < 0)
        nSel = 0;
    else if (nSel >= nRows)
        nSel = nRows - 1;
    rows.nSelect = nSel;
    return rows;
}

// Takes the 0-based line and shows it 1-based. Only a condition equal to DEFAULT_CONDITION reads
// as unconditional; other text is shown as the condition.
QString BreakpointRowText(int nLine0, const std::string& strCondition)
{
    QString text = FormatString1(50032, QString::number(nLine0 + 1));
    if (strCondition == DEFAULT_CONDITION)
        text += LoadQString(50030);
    else
        text += LoadQString(50031) + BytesToDisplay(strCondition) + LoadQString(50029);
    return text;
}

CBreakpointsDlg::CBreakpointsDlg(CScriptDoc* pDoc, int nCaretLine, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_nCaretLine(nCaretLine),
      m_pList(new QListWidget(this))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Breakpoints"));
    SetCtrlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(320, 200);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddButton(this, IDC_GOTO, QStringLiteral("&Go to")));
    buttons->addWidget(AddButton(this, IDC_EDIT, QStringLiteral("&Edit...")));
    buttons->addWidget(AddButton(this, IDC_NEW, QStringLiteral("&New...")));
    buttons->addWidget(AddButton(this, IDC_DELETE, QStringLiteral("&Delete")));
    buttons->addWidget(AddButton(this, IDC_DELETE_ALL, QStringLiteral("Delete &all")));
    buttons->addStretch(1);
    buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);

    OnCommand(IDC_GOTO, [this] { OnGoTo(); });
    OnCommand(IDC_EDIT, [this] { OnEdit(); });
    OnCommand(IDC_NEW, [this] { OnNew(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    OnCommand(IDC_DELETE_ALL, [this] { OnDeleteAll(); });
    // Connected after the buttons exist, because UpdateButtons looks them up by id.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // A double click visits the breakpoint's line, as Go to does.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnGoTo(); });
}

void CBreakpointsDlg::OnInitDialog()
{
    // Emptying the list first leaves Refill no remembered row, so the caret line decides the first
    // selection.
    m_pList->clear();
    Refill();
    m_pList->setFocus();
}

void CBreakpointsDlg::Refill()
{
    const CSettings* pSettings = GetAppSettings();
    // Must be read before clear(), which drops the current row.
    const int nOldSel = m_pList->currentRow();
    m_pList->clear();
    if (pSettings) {
        const BreakpointRows rows = OrderBreakpoints(*pSettings, nOldSel, m_nCaretLine);
        for (int i : rows.breakpoints) {
            auto* item = new QListWidgetItem(
                BreakpointRowText(pSettings->GetBreakpointLine(i), pSettings->GetBreakpointCondition(i)));
            // Ties the row to its breakpoint; GetSelectedBreakpoint reads this value back.
            item->setData(Qt::UserRole, i);
            m_pList->addItem(item);
        }
        m_pList->setCurrentRow(rows.nSelect);
    }
    // Called even without a settings store, and even if no row change was signalled, since Delete
    // all depends on the row count and not on the selection.
    UpdateButtons();
}

int CBreakpointsDlg::GetSelectedBreakpoint() const
{
    const QListWidgetItem* item = m_pList->currentItem();
    const CSettings* pSettings = GetAppSettings();
    if (!item || !pSettings)
        return -1;
    // The index dates from the last refill, so the store may hold fewer breakpoints by now; one
    // past its count is treated as no selection.
    const int i = item->data(Qt::UserRole).toInt();
    return i < pSettings->GetBreakpointCount() ? i : -1;
}

void CBreakpointsDlg::UpdateButtons()
{
    const bool bSelected = m_pList->currentItem() != nullptr;
    GetDlgItem(IDC_NEW)->setEnabled(true);
    GetDlgItem(IDC_DELETE_ALL)->setEnabled(m_pList->count() > 0);
    for (int nID : {int(IDC_GOTO), int(IDC_EDIT), int(IDC_DELETE)})
        GetDlgItem(nID)->setEnabled(bSelected);
}

void CBreakpointsDlg::OnGoTo()
{
    const int i = GetSelectedBreakpoint();
    if (i < 0)
        return;
    MoveScriptViewTo(GetAppSettings()->GetBreakpointLine(i));
    EndDialog(IDOK);
}

void CBreakpointsDlg::OnEdit()
{
    const int i = GetSelectedBreakpoint();
    // The channel is checked before the dialog opens, because its OK has to ask the debugger about
    // the line.
    if (i < 0 || !m_pDoc || !m_pDoc->CheckChannel())
        return;
    const CSettings* pSettings = GetAppSettings();
    CModalDialog<CBreakpointPropsDlg> dlg(
        new CBreakpointPropsDlg(m_pDoc, CBreakpointPropsDlg::MODE_EDIT, m_pDoc->GetLineCount(), this));
    dlg->m_nLine = pSettings->GetBreakpointLine(i) + 1;
    dlg->m_strCondition = pSettings->GetBreakpointCondition(i);
    // The dialog can be destroyed while it waits for the debugger, so IsAlive comes before its
    // fields are read.
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_pDoc->QueueCommand(SetBreakpointCommand(dlg->m_nLine, dlg->m_strCondition));
}

void CBreakpointsDlg::OnNew()
{
    if (!m_pDoc || !m_pDoc->CheckChannel())
        return;
    // m_nLine keeps its 0 here, which makes the line box start empty.
    CModalDialog<CBreakpointPropsDlg> dlg(
        new CBreakpointPropsDlg(m_pDoc, CBreakpointPropsDlg::MODE_NEW, m_pDoc->GetLineCount(), this));
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_pDoc->QueueCommand(SetBreakpointCommand(dlg->m_nLine, dlg->m_strCondition));
}

void CBreakpointsDlg::OnDelete()
{
    const int i = GetSelectedBreakpoint();
    if (i < 0 || !m_pDoc)
        return;
    // The command names the breakpoint by its 1-based line, not by its settings index.
    m_pDoc->QueueCommand(DeleteBreakpointCommand(GetAppSettings()->GetBreakpointLine(i) + 1));
}

void CBreakpointsDlg::OnDeleteAll()
{
    if (m_pDoc)
        m_pDoc->QueueCommand(DBG_DELETE_ALL_BREAKPOINTS);
}

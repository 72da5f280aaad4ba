// CFileBreakpointsDlg: the rows, their check boxes and the buttons' commands.
#include "dialogs/FileBreakpointsDlg.h"
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "dialogs/ScriptViewAccess.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/StringTable.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>
#include <map>

namespace {
// The captions have consecutive ids in column order, so a column's id is this one plus its index:
// Condition, at index 2, is 50414. Columns and strings must be reordered together.
constexpr UINT IDS_COLUMN_FIRST = 50412;   // File, Line, Condition, Enabled, State, Text
constexpr UINT IDS_ALWAYS = 50418;
constexpr int kMaxEditLine = 1000000;      // the edited line is fixed; any line fits
}

std::string ReadFileLine(const std::string& strPath, int nLine)
{
    std::ifstream in(strPath, std::ios::binary);
    std::string strText;
    for (int i = 1; in && i <= nLine; ++i)
        if (!std::getline(in, strText))
            return std::string();
    // Binary mode leaves the carriage return of a CRLF ending in the text, so it is taken off
    // here.
    if (!strText.empty() && strText.back() == '\r')
        strText.pop_back();
    return strText;
}

CFileBreakpointsDlg::CFileBreakpointsDlg(CScriptDoc* pDoc, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_pList(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Breakpoints"));
    SetCtrlId(m_pList, IDC_LIST);
    m_pList->setColumnCount(COL_COUNT);
    QStringList headers;
    for (int i = 0; i < COL_COUNT; ++i)
        headers << LoadQString(IDS_COLUMN_FIRST + UINT(i));
    m_pList->setHeaderLabels(headers);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(640, 240);

    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(AddButton(this, IDC_GOTO, QStringLiteral("&Go to")));
    pButtons->addWidget(AddButton(this, IDC_EDIT, QStringLiteral("&Edit condition...")));
    pButtons->addWidget(AddButton(this, IDC_DELETE, QStringLiteral("&Delete")));
    pButtons->addWidget(AddButton(this, IDC_DELETE_ALL, QStringLiteral("Delete &all")));
    pButtons->addStretch(1);
    pButtons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pButtons);

    OnCommand(IDC_GOTO, [this] { OnGoTo(); });
    OnCommand(IDC_EDIT, [this] { OnEdit(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    OnCommand(IDC_DELETE_ALL, [this] { OnDeleteAll(); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnGoTo(); });
    // The check box disables or enables the row's breakpoint; a refused change comes back with
    // the refill.
    connect(m_pList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* pItem, int nColumn) {
        // itemChanged is raised for a change in any column, and could be raised by the filling
        // code too. Only a click on the check box may reach the document, hence the flag and the
        // column test.
        if (m_bFilling || nColumn != COL_ENABLED || !m_pDoc)
            return;
        // Each row carries its index in the document's breakpoint list, stored by Refill in the
        // File column.
        const int i = pItem->data(COL_FILE, Qt::UserRole).toInt();
        const bool bEnabled = pItem->checkState(COL_ENABLED) == Qt::Checked;
        if (!m_pDoc->EnableFileBreakpoint(i, bEnabled))
            OnBreakpointsChanged();
    });
}

// Refill is queued, not called, because it deletes all the rows: a direct call from the
// itemChanged handler would destroy the item whose signal is still being delivered. Qt drops the
// queued call if the dialog is destroyed first.
void CFileBreakpointsDlg::OnBreakpointsChanged()
{
    QMetaObject::invokeMethod(this, [this] { Refill(); }, Qt::QueuedConnection);
}

void CFileBreakpointsDlg::OnInitDialog()
{
    Refill();
    m_pList->setFocus();
}

// Rebuilds all rows from the document's list and tries to keep the selection. It is the only place
// that creates or removes rows, so the indexes stored in them are right again once it has run.
void CFileBreakpointsDlg::Refill()
{
    if (!m_pDoc)
        return;
    m_bFilling = true;
    // The selected breakpoint is remembered by file and line, as its index may differ among the
    // new rows. The lookup uses the list as it is now: a stored index past its end gives -1, and
    // the first row is selected further down.
    const int nOld = GetSelectedBreakpoint();
    const CFileBreakpoint* pOld = nOld >= 0 ? &m_pDoc->GetFileBreakpoints().Get(nOld) : nullptr;
    const std::string strOldFile = pOld ? pOld->strFile : std::string();
    const int nOldLine = pOld ? pOld->nLine : 0;
    m_pList->clear();
    const CFileBreakpoints& list = m_pDoc->GetFileBreakpoints();
    QTreeWidgetItem* pSelect = nullptr;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFileBreakpoint& bp = list.Get(i);
        auto* pItem = new QTreeWidgetItem;
        pItem->setText(COL_FILE, BytesToDisplay(bp.strFile));
        pItem->setData(COL_FILE, Qt::UserRole, i);
        pItem->setText(COL_LINE, QString::number(bp.nLine));
        // The default condition is shown as a word from the string table; the stored condition
        // itself is not changed.
        pItem->setText(COL_CONDITION, bp.strCondition == DEFAULT_CONDITION ? LoadQString(IDS_ALWAYS)
                                                                           : BytesToDisplay(bp.strCondition));
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        pItem->setCheckState(COL_ENABLED, bp.bEnabled ? Qt::Checked : Qt::Unchecked);
        pItem->setText(COL_STATE, BreakpointStateText(bp));
        // The shown file's text as the pane has it, another file's from disk.
        std::string strText;
        if (CFileBreakpoints::IsSameFile(bp.strFile, m_pDoc->GetShownFile())) {
            if (bp.nLine >= 1 && bp.nLine <= m_pDoc->GetLineCount())
                strText.assign(m_pDoc->GetLine(bp.nLine - 1));
        } else {
            strText = ReadFileLine(bp.strFile, bp.nLine);
        }
        pItem->setText(COL_TEXT, BytesToDisplay(strText).trimmed());
        m_pList->addTopLevelItem(pItem);
        if (bp.nLine == nOldLine && CFileBreakpoints::IsSameFile(bp.strFile, strOldFile))
            pSelect = pItem;
    }
    // The columns before the source text are fitted to their contents; the text column is left
    // out, as its lines can be long.
    for (int c = 0; c < COL_TEXT; ++c)
        m_pList->resizeColumnToContents(c);
    // When the old breakpoint has no row any more, the first row is selected. With an empty list
    // pSelect stays null, which means no current row.
    if (!pSelect && m_pList->topLevelItemCount() > 0)
        pSelect = m_pList->topLevelItem(0);
    m_pList->setCurrentItem(pSelect);
    m_bFilling = false;
    // Needed even though currentItemChanged is connected: an empty list that stays empty raises no
    // such signal, and Delete all depends on the number of rows.
    UpdateButtons();
}

// Gives the index in the document's list, or -1 when no row is current, there is no document, or
// the index is past the end. The last can happen between a change of the list and the queued
// Refill. Callers rely on -1 to cover a null m_pDoc as well.
int CFileBreakpointsDlg::GetSelectedBreakpoint() const
{
    const QTreeWidgetItem* pItem = m_pList->currentItem();
    if (!pItem || !m_pDoc)
        return -1;
    const int i = pItem->data(COL_FILE, Qt::UserRole).toInt();
    return i < m_pDoc->GetFileBreakpoints().GetCount() ? i : -1;
}

// Delete all needs only some row to exist; the other three commands act on the current row and
// need one.
void CFileBreakpointsDlg::UpdateButtons()
{
    const bool bSelected = m_pList->currentItem() != nullptr;
    GetDlgItem(IDC_DELETE_ALL)->setEnabled(m_pList->topLevelItemCount() > 0);
    for (int nID : {int(IDC_GOTO), int(IDC_EDIT), int(IDC_DELETE)})
        GetDlgItem(nID)->setEnabled(bSelected);
}

void CFileBreakpointsDlg::OnGoTo()
{
    const int i = GetSelectedBreakpoint();
    if (i < 0)
        return;
    // A copy, so the line is still at hand after ShowFile, whatever that does to the document's
    // list.
    const CFileBreakpoint bp = m_pDoc->GetFileBreakpoints().Get(i);
    m_pDoc->ShowFile(bp.strFile);
    MoveScriptViewTo(bp.nLine - 1);
    EndDialog(IDOK);
}

void CFileBreakpointsDlg::OnEdit()
{
    const int i = GetSelectedBreakpoint();
    // The index test comes first: it also rules out a null m_pDoc, which the channel check would
    // otherwise use.
    if (i < 0 || !m_pDoc->CheckChannel())
        return;
    // Copied because the list may change while the modal dialog is open, which would leave a
    // reference or the index pointing at something else.
    const CFileBreakpoint bp = m_pDoc->GetFileBreakpoints().Get(i);
    // No check of the line: the debugger says what it makes of it (refused, with the reason).
    CModalDialog<CBreakpointPropsDlg> dlg(
        new CBreakpointPropsDlg(nullptr, CBreakpointPropsDlg::MODE_EDIT, kMaxEditLine, this));
    dlg->m_nLine = bp.nLine;
    dlg->m_strCondition = bp.strCondition;
    // IsAlive is asked before the condition is read, since the dialog may have been destroyed
    // while it ran. File and line come from the copy, so only the condition can differ.
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_pDoc->SetFileBreakpoint(bp.strFile, bp.nLine, dlg->m_strCondition);
}

// Only the document's list is changed here; the row itself stays until the next Refill.
void CFileBreakpointsDlg::OnDelete()
{
    const int i = GetSelectedBreakpoint();
    if (i >= 0)
        m_pDoc->DeleteFileBreakpoint(i);
}

void CFileBreakpointsDlg::OnDeleteAll()
{
    // Tests the document itself, as this command does not go through GetSelectedBreakpoint.
    if (m_pDoc)
        m_pDoc->ClearAllFileBreakpoints();
}

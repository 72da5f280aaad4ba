// The expression lists' rows, selection, keys, mouse, context menu, editing and the request and
// reply texts of the debugger exchange; the value trees under the rows (their keys, mouse, the
// refresh after new values, assignment, copy and the full value).
#include "views/ExprListView.h"
#include "platform/SysColor.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "text/StringOps.h"
#include "settings/Settings.h"
#include "ui/ExprInputDlg.h"
#include "ui/MessageBox.h"
#include "ui/ValueTextDlg.h"
#include "views/ContextMenus.h"
#include "views/Drawing.h"
#include "views/GlobalListView.h"
#include "views/TreeRows.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QDockWidget>
#include <QMenu>
#include <algorithm>
#include <utility>

namespace {
constexpr UINT IDS_RETURNED = 50501;   // "%1 returned"
constexpr UINT IDS_CONTEXT = 50512;    // "%1 context"
constexpr UINT IDS_SET_VALUE = 50514;  // the title of the new value's dialog
constexpr char kMainPackage[] = "main::";
constexpr char kAssignCommand[] = " = ";

// The main frame's active script document, or null.
CScriptDoc* ActiveScriptDoc()
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    return pFrame ? dynamic_cast<CScriptDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

// A Perl expression that gives the node's value again, to start the new value's dialog with.
std::string ValueAsExpression(const CTreeRecord& rec)
{
    if (rec.strKind != "str" && rec.strKind != "dual")
        return rec.strValue;
    std::string s = "'";
    for (char c : rec.strValue) {
        if (c == '\\' || c == '\'')
            s += '\\';
        s += c;
    }
    return s + "'";
}
}

CExprListView::CExprListView(QWidget* pParent) : CLineView(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The trees ask the debugger through the active document and wait for its reply.
    m_tree.SetFetch([](const std::string& strCommand, std::string& strReply) {
        CScriptDoc* pDoc = ActiveScriptDoc();
        if (!pDoc || !pDoc->SendAndWait(strCommand))
            return false;
        strReply = pDoc->WaitReply();
        return ChopLast(strReply);
    });
    auto insert = [this] {
        InsertAt(InsertIndex(m_nCurLine), 0);
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDITED));
    };
    auto remove = [this] {
        if (IsNameRow(m_nCurLine))
            DeleteAt(NameOfRow(m_nCurLine));
    };
    OnCommand(ID_EXPR_INSERT, insert);
    OnCommand(ID_LIST_INSERT, insert);
    OnCommand(ID_EXPR_EDIT, [this] { OnEdit(); });
    OnCommand(ID_LIST_EDIT, [this] { OnEdit(); });
    OnCommand(ID_EXPR_DELETE, remove);
    OnCommand(ID_LIST_DELETE, remove);
    OnCommand(ID_EXPR_EDITED, [this] { viewport()->update(); });
    OnCommand(ID_LIST_ADD_TO_WATCH, [this] { AddToList(IDC_WATCH_LIST, true); });
    OnCommand(ID_LIST_ADD_TO_GLOBAL, [this] { AddToList(IDC_GLOBAL_LIST, false); });
    OnCommand(ID_LIST_HIDE, [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                dock->hide();
                break;
            }
    });
    auto editable = [this](CCmdUI* pUI) { pUI->Enable(IsEditable()); };
    auto editableName = [this](CCmdUI* pUI) { pUI->Enable(IsEditable() && IsNameRow(m_nCurLine)); };
    OnUpdateCommand(ID_LIST_INSERT, editable);
    OnUpdateCommand(ID_LIST_EDIT, editable);
    OnUpdateCommand(ID_LIST_DELETE, editableName);
    auto nameRow = [this](CCmdUI* pUI) { pUI->Enable(IsNameRow(m_nCurLine)); };
    OnUpdateCommand(ID_LIST_ADD_TO_WATCH, nameRow);
    OnUpdateCommand(ID_LIST_ADD_TO_GLOBAL, nameRow);

    OnCommand(ID_EXPR_TREE_REFRESH, [this] { RefreshTree(); });
    OnCommand(ID_LIST_COPY_VALUE, [this] { CopyRowValue(m_nCurLine); });
    OnCommand(ID_LIST_VIEW_VALUE, [this] { ViewRowValue(m_nCurLine); });
    OnCommand(ID_LIST_SET_VALUE, [this] { AssignRow(m_nCurLine); });
    OnCommand(ID_LIST_STRINGIFY, [this] { StringifyRow(m_nCurLine); });
    auto valueRow = [this](CCmdUI* pUI) {
        const CValueTree::CRow* pRow = RowAt(m_nCurLine);
        pUI->Enable(pRow && !pRow->bMore);
    };
    OnUpdateCommand(ID_LIST_COPY_VALUE, valueRow);
    OnUpdateCommand(ID_LIST_VIEW_VALUE, valueRow);
    OnUpdateCommand(ID_LIST_STRINGIFY, valueRow);
    OnUpdateCommand(ID_LIST_SET_VALUE, [this](CCmdUI* pUI) {
        const CValueTree::CRow* pRow = RowAt(m_nCurLine);
        pUI->Enable(pRow && !pRow->bMore
                    && !AssignTarget(m_tree.GetRootExpr(pRow->pNode->nRoot), pRow->pNode->steps).empty());
    });
}

int CExprListView::GetLineCount()
{
    const int nRows = GetTrailingRow() + (HasTrailingRow() ? 1 : 0);
    m_nCurLine = std::clamp(m_nCurLine, 0, std::max(0, nRows - 1));
    return nRows;
}

const CValueTree::CRow* CExprListView::RowAt(int line) const
{
    const auto& rows = m_tree.GetRows();
    return line >= 0 && line < int(rows.size()) ? &rows[size_t(line)] : nullptr;
}

int CExprListView::NameOfRow(int line) const
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore || pRow->pNode->pParent || pRow->pNode->nRoot < m_returned.size())
        return -1;
    const size_t i = pRow->pNode->nRoot - m_returned.size();
    return i < m_names.size() ? int(i) : -1;
}

int CExprListView::InsertIndex(int line) const
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow)
        return int(m_names.size());
    const size_t nRoot = pRow->pNode->nRoot;
    return nRoot < m_returned.size() ? 0 : int(nRoot - m_returned.size());
}

namespace {
// The row's text and where its flags begin.
CTreeRowText RowText(const CValueTree::CRow& row, const std::vector<CReturnedValue>& returned,
                     const std::vector<std::string>& names)
{
    const size_t nRoot = row.pNode->nRoot;
    if (nRoot < returned.size()) {
        const CReturnedValue& r = returned[nRoot];
        std::string strSub = r.strSub;
        if (strSub.rfind(kMainPackage, 0) == 0)
            strSub.erase(0, sizeof kMainPackage - 1);
        std::string strLabel = FormatString1(IDS_RETURNED, BytesToDisplay(strSub)).toStdString();
        if (!r.strValue.empty())
            strLabel += " " + r.strValue;
        return TreeRowText(row, strLabel, true,
                           FormatString1(IDS_CONTEXT, QString::fromStdString(r.strContext)).toStdString());
    }
    const size_t i = nRoot - returned.size();
    return TreeRowText(row, i < names.size() ? names[i] : std::string());
}
}

void CExprListView::GetLineText(int line, std::string& out)
{
    const CValueTree::CRow* pRow = RowAt(line);
    out = pRow ? RowText(*pRow, m_returned, m_names).strText : std::string();
}

COLORREF CExprListView::GetTextColor() { return m_bStale ? SysColor(COLOR_GRAYTEXT) : ViewForeColor(ccList); }
COLORREF CExprListView::GetBackColor() { return ViewBackColor(ccList); }

void CExprListView::GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                                 std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                                 COLORREF& fill)
{
    if (lengths.empty())
        return;
    const CValueTree::CRow* pRow = RowAt(line);
    const size_t nFlagsAt = pRow ? RowText(*pRow, m_returned, m_names).nFlagsAt : std::string::npos;
    if (nFlagsAt < text.size()) {
        lengths = {uint32_t(nFlagsAt), uint32_t(text.size() - nFlagsAt)};
        foregrounds = {foregrounds[0], SysColor(COLOR_GRAYTEXT)};
        backgrounds = {backgrounds[0], backgrounds[0]};
    }
    if (!hasFocus() || line != m_nCurLine)
        return;
    fill = foregrounds[0];
    for (size_t i = 0; i < lengths.size(); ++i)
        std::swap(foregrounds[i], backgrounds[i]);
}

void CExprListView::DrawLeftMargin(CDC& dc, const RECT& cell, int line)
{
    dc.FillSolidRect(cell, hasFocus() && line == m_nCurLine ? GetTextColor() : GetBackColor());
}

std::string CExprListView::RowLook(int line)
{
    // A letter for the kind of row (b below the rows, t the trailing row, r a tree row), one
    // for the selection (s selected, n not), then a tree row's text.
    if (line >= GetLineCount())
        return "b";
    std::string look = line == m_nCurLine && hasFocus() ? "s" : "n";
    if (line == GetTrailingRow() && HasTrailingRow())
        return "t" + look;
    std::string text;
    GetLineText(line, text);
    return "r" + look + text;
}

void CExprListView::InvalidateChangedRows()
{
    const int nLast = std::min(GetLastVisibleLine(), GetLineCount());
    for (int line = std::max(0, GetTopLine()); line <= nLast; ++line) {
        const auto it = m_drawnRows.find(line);
        if (it == m_drawnRows.end() || it->second != RowLook(line))
            InvalidateLine(line);
    }
}

void CExprListView::DrawLine(CDC& dc, const RECT& row, int line, int hScroll)
{
    // What the row shows once painted in full; a row painted in part may still show older text.
    if ((QRegion(ToQRect(row) & viewport()->rect()) - dc.GetClipRegion()).isEmpty())
        m_drawnRows[line] = RowLook(line);
    else
        m_drawnRows.erase(line);
    if (line >= GetLineCount())   // the space below the rows: the rows that were there are gone
        m_drawnRows.erase(m_drawnRows.upper_bound(line), m_drawnRows.end());
    if (line != GetTrailingRow() || !HasTrailingRow()) {
        CLineView::DrawLine(dc, row, line, hScroll);
        return;
    }
    const bool bSelected = hasFocus() && line == m_nCurLine;
    dc.FillSolidRect(row, bSelected ? GetTextColor() : GetBackColor());
    DrawFocusRect(dc, {row.left - hScroll + 2, row.top + 1, row.left - hScroll + 94, row.bottom - 1});
}

void CExprListView::SetCurLine(int line)
{
    const int old = m_nCurLine;
    m_nCurLine = line;
    EnsureLineVisible(m_nCurLine, 0, 0);
    InvalidateLine(old);
    InvalidateLine(m_nCurLine);
}

void CExprListView::OnEdit()
{
    if (IsNameRow(m_nCurLine))
        EditAt(NameOfRow(m_nCurLine));
    else if (m_nCurLine == GetTrailingRow())
        InsertAt(int(m_names.size()), 0);
    QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDITED));
}

void CExprListView::AddToList(UINT nListId, bool bWatch)
{
    if (!IsNameRow(m_nCurLine))
        return;
    QWidget* w = FindFrameWindow(nListId);
    CExprListView* pList = bWatch ? static_cast<CExprListView*>(dynamic_cast<CWatchListView*>(w))
                                  : static_cast<CExprListView*>(dynamic_cast<CGlobalListView*>(w));
    if (pList && pList->isVisible())
        pList->AddExpression(m_names[size_t(NameOfRow(m_nCurLine))]);
}

namespace {
// The expression input dialog with title nIDTitle on strText (bytes in, UTF-8 out); true on OK.
bool AskExpression(QWidget* pParent, UINT nIDTitle, std::string& strText)
{
    CExprInputDlg dlg(nIDTitle, pParent);
    dlg.m_strText = BytesToDisplay(strText);
    if (dlg.DoModal() != IDOK)
        return false;
    strText = dlg.m_strText.toStdString();
    return true;
}
}

bool CExprListView::CheckChannel() const
{
    CScriptDoc* pDoc = ActiveScriptDoc();
    return pDoc && pDoc->CheckChannel();
}

void CExprListView::UpdateWatches() const
{
    if (CScriptDoc* pDoc = ActiveScriptDoc())
        pDoc->UpdateWatches();
}

void CExprListView::AddExpression(const std::string& strText)
{
    std::vector<std::string>* pList = GetStoredList();
    if (!pList || !CheckChannel())
        return;
    pList->push_back(strText);
    UpdateWatches();
}

void CExprListView::InsertAt(int index, int firstChar)
{
    std::vector<std::string>* pList = GetStoredList();
    if (!pList || !CheckChannel())
        return;
    std::string text = firstChar ? QString(QChar(firstChar)).toStdString() : std::string();
    if (!AskExpression(this, GetInsertTitle(), text) || text.empty())
        return;
    index = std::clamp(index, 0, int(pList->size()));
    pList->insert(pList->begin() + index, text);
    UpdateWatches();
}

void CExprListView::EditAt(int index)
{
    std::vector<std::string>* pList = GetStoredList();
    if (!pList || !CheckChannel() || index < 0 || index >= int(pList->size()))
        return;
    std::string text = (*pList)[size_t(index)];
    if (!AskExpression(this, GetEditTitle(), text) || text.empty())
        return;
    (*pList)[size_t(index)] = text;
    UpdateWatches();
}

void CExprListView::DeleteAt(int index)
{
    std::vector<std::string>* pList = GetStoredList();
    if (!pList || !CheckChannel() || index < 0 || index >= int(pList->size()))
        return;
    pList->erase(pList->begin() + index);
    UpdateWatches();
}

std::string CExprListView::LoadRequest()
{
    LoadNames();
    // What the subs returned comes with the stop (protocol 2), not with the values.
    m_returned.clear();
    const CScriptDoc* pDoc = ActiveScriptDoc();
    if (ShowsReturnedValues() && pDoc && pDoc->GetRunState() == RunState::Stopped)
        m_returned = ParseReturned(pDoc->GetLastStop().strReturned);
    return JoinStrings(EXPR_SEPARATOR, m_names);
}

std::string CExprListView::GetRequestText()
{
    std::string strRequest = LoadRequest();
    m_values.assign(m_names.size(), std::string());
    SetTreeRoots();
    return strRequest;
}

bool CExprListView::ApplyEchoedValues(const std::string& strEchoed, const std::string& strValues)
{
    if (LoadRequest() == strEchoed) {
        SetValues(strValues);
        return true;
    }
    m_values.assign(m_names.size(), std::string());
    SetTreeRoots();
    return false;
}

void CExprListView::SetValues(const std::string& strReply)
{
    m_values.clear();
    SplitAtByte(strReply, EXPR_SEPARATOR[0], m_values);
    if (m_values.size() < m_names.size())
        m_values.resize(m_names.size());
    SetTreeRoots();
    // Called from the debugger's own request, where nothing can wait for it: the open nodes
    // are asked for once it has been answered.
    if (m_tree.HasOpenNodes())
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_TREE_REFRESH));
    InvalidateChangedRows();
}

void CExprListView::SetTreeRoots()
{
    std::vector<std::string> exprs, values;
    for (size_t i = 0; i < m_returned.size(); ++i) {
        exprs.push_back(ReturnedExpr(i));
        values.push_back(m_returned[i].strValue);
    }
    exprs.insert(exprs.end(), m_names.begin(), m_names.end());
    values.insert(values.end(), m_values.begin(), m_values.end());
    m_tree.SetRoots(exprs, values);
}

namespace {
// Whether the document's debugger stands where values can be read.
bool CanAskValues(const CScriptDoc* pDoc)
{
    return pDoc && !pDoc->IsReleased()
           && (pDoc->GetRunState() == RunState::Stopped || pDoc->GetRunState() == RunState::Ended);
}
}

void CExprListView::RefreshTree()
{
    if (m_bRefreshing) {
        m_bRefreshAgain = true;
        return;
    }
    if (!m_tree.HasOpenNodes() || !CanAskValues(ActiveScriptDoc()))
        return;
    const QPointer<CExprListView> self(this);
    m_bRefreshing = true;
    do {
        m_bRefreshAgain = false;
        if (!m_tree.Refresh() || !self)
            break;
    } while (m_bRefreshAgain);
    if (!self)
        return;
    m_bRefreshing = false;
    GetLineCount();   // clamps the current line to the rows
    InvalidateChangedRows();
}

void CExprListView::ExpandRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || !CanAskValues(ActiveScriptDoc()))
        return;
    if (pRow->bMore)
        return MoreRow(line);
    if (!pRow->pNode->bOpen && CValueTree::HasChildren(*pRow->pNode))
        m_tree.Expand(*pRow->pNode);
    viewport()->update();
}

void CExprListView::CollapseRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore || !pRow->pNode->bOpen)
        return;
    m_tree.Collapse(*pRow->pNode);
    GetLineCount();
    viewport()->update();
}

void CExprListView::ExpandAllRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore || !CanAskValues(ActiveScriptDoc()))
        return;
    m_tree.ExpandAll(*pRow->pNode);
    viewport()->update();
}

void CExprListView::MoreRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || !pRow->bMore || !CanAskValues(ActiveScriptDoc()))
        return;
    m_tree.More(*pRow->pNode);
    viewport()->update();
}

bool CExprListView::FollowLink(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore || pRow->pNode->rec.strKind != "cycle")
        return false;
    const int target = m_tree.FindRowByPath(pRow->pNode->rec.strValue);
    if (target >= 0)
        SetCurLine(target);
    return true;
}

std::string CExprListView::GetRowValue(int line) const
{
    const CValueTree::CRow* pRow = RowAt(line);
    return pRow ? TreeRowValue(*pRow) : std::string();
}

bool CExprListView::AssignRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore)
        return false;
    const CValueTree::CNode& node = *pRow->pNode;
    const std::string strTarget = AssignTarget(m_tree.GetRootExpr(node.nRoot), node.steps);
    CScriptDoc* pDoc = ActiveScriptDoc();
    if (strTarget.empty() || !CanAskValues(pDoc)) {
        MessageBeep(MB_OK);
        return false;
    }
    if (!pDoc->CheckChannel())
        return false;
    std::string strValue = ValueAsExpression(node.rec);
    if (!AskExpression(this, IDS_SET_VALUE, strValue) || strValue.empty())
        return false;
    const QPointer<CExprListView> self(this);
    if (pDoc->SendAndWait(DBG_EVAL_PREFIX + strTarget + kAssignCommand + strValue))
        pDoc->WaitReply();
    if (self)
        UpdateWatches();
    return true;
}

void CExprListView::StringifyRow(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore || !CanAskValues(ActiveScriptDoc()))
        return;
    m_tree.Stringify(*pRow->pNode);
    viewport()->update();
}

void CExprListView::CopyRowValue(int line) const
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (pRow && !pRow->bMore)
        QGuiApplication::clipboard()->setText(BytesToDisplay(EscapeInvalidUtf8(GetRowValue(line))));
}

void CExprListView::ViewRowValue(int line)
{
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow || pRow->bMore)
        return;
    const CValueTree::CNode& node = *pRow->pNode;
    const std::string strName = node.pParent ? node.strPath : RowText(*pRow, m_returned, m_names).strText;
    CValueTextDlg dlg(BytesToDisplay(node.pParent ? strName : m_tree.GetRootExpr(node.nRoot)),
                      BytesToDisplay(EscapeInvalidUtf8(GetRowValue(line))), GetViewFont(), this);
    dlg.exec();
}

bool CExprListView::TreeKey(QKeyEvent* e)
{
    const CValueTree::CRow* pRow = RowAt(m_nCurLine);
    const CValueTree::CNode* pNode = pRow && !pRow->bMore ? pRow->pNode : nullptr;
    const bool bCanOpen = pNode && !pNode->bOpen && CValueTree::HasChildren(*pNode);
    const bool bPlain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (e->key()) {
    case Qt::Key_Right:
        if (bCanOpen)
            ExpandRow(m_nCurLine);
        else if (pNode && pNode->bOpen)
            SetCurLine(m_nCurLine + 1);
        else
            return false;
        return true;
    case Qt::Key_Left:
        if (pNode && pNode->bOpen)
            CollapseRow(m_nCurLine);
        else if (pRow && (pRow->bMore || pNode->pParent))
            SetCurLine(m_tree.FindRow(pRow->bMore ? pRow->pNode : pNode->pParent));
        else
            return false;
        return true;
    case Qt::Key_Plus:
        if (!bCanOpen || !bPlain)
            return false;
        ExpandRow(m_nCurLine);
        return true;
    case Qt::Key_Minus:
        if (!pNode || !pNode->bOpen || !bPlain)
            return false;
        CollapseRow(m_nCurLine);
        return true;
    case Qt::Key_Asterisk:
        if (!pNode || !CValueTree::HasChildren(*pNode) || !bPlain)
            return false;
        ExpandAllRow(m_nCurLine);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (pRow && pRow->bMore)
            MoreRow(m_nCurLine);
        else if (!FollowLink(m_nCurLine))
            return false;
        return true;
    case Qt::Key_F2:
        AssignRow(m_nCurLine);
        return true;
    case Qt::Key_C:
        if (!(e->modifiers() & Qt::ControlModifier))
            return false;
        CopyRowValue(m_nCurLine);
        return true;
    default:
        return false;
    }
}

void CExprListView::SetStale(bool bStale)
{
    if (bStale == m_bStale)
        return;
    m_bStale = bStale;
    viewport()->update();
}

void CExprListView::keyPressEvent(QKeyEvent* e)
{
    if (TreeKey(e)) {
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Insert:
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_INSERT));
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDIT));
        e->accept();
        return;
    case Qt::Key_Delete:
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_DELETE));
        e->accept();
        return;
    default:
        break;
    }
    int nCur = 0;
    int n = 0;
    if (CurLineKeyPress(e, CurLineKeys::List, m_nCurLine, 5, nCur, n)) {
        nCur = std::clamp(nCur, 0, n - 1);
        if (nCur != m_nCurLine)
            SetCurLine(nCur);
        return;
    }
    // A typed character on an editable list starts an insertion with it.
    const QString text = e->text();
    const int c = text.size() == 1 ? text.at(0).unicode() : 0;
    if (IsEditable() && c >= 32 && c <= 255 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        InsertAt(InsertIndex(m_nCurLine), c);
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDITED));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CExprListView::mousePressEvent(QMouseEvent* e)
{
    const bool bRight = e->button() == Qt::RightButton;
    e->accept();
    if (e->button() != Qt::LeftButton && !bRight)
        return;
    setFocus(Qt::MouseFocusReason);
    const int n = GetLineCount();
    if (n == 0)
        return;
    const int line = std::clamp(LineFromPoint(e->position().toPoint().y()), 0, n - 1);
    // A right click chooses the row its context menu acts on, as on the desktop's lists.
    SetCurLine(line);
    if (bRight)
        return;
    // A click on a node's glyph opens or closes it; one on a more row loads the next page.
    m_bPressActed = false;
    const CValueTree::CRow* pRow = RowAt(line);
    if (!pRow)
        return;
    const size_t nGlyphAt = RowText(*pRow, m_returned, m_names).nGlyphAt;
    const int at = CharIndexFromPoint(line, int(e->position().x()));
    if (pRow->bMore) {
        m_bPressActed = at >= int(nGlyphAt);
        if (m_bPressActed)
            MoreRow(line);
    } else if (at >= int(nGlyphAt) && at < int(nGlyphAt + sizeof kGlyphClosed - 1)) {
        m_bPressActed = pRow->pNode->bOpen || CValueTree::HasChildren(*pRow->pNode);
        if (pRow->pNode->bOpen)
            CollapseRow(line);
        else if (m_bPressActed)
            ExpandRow(line);
    }
}

void CExprListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    // The first click of it already opened, closed or loaded.
    if (e->button() != Qt::LeftButton || std::exchange(m_bPressActed, false))
        return;
    const CValueTree::CRow* pRow = RowAt(m_nCurLine);
    if (FollowLink(m_nCurLine))
        return;
    if (pRow && !pRow->bMore && (pRow->pNode->pParent || (!IsEditable() && IsNameRow(m_nCurLine)))) {
        AssignRow(m_nCurLine);
        return;
    }
    OnEdit();
}

void CExprListView::wheelEvent(QWheelEvent* e)
{
    CurLineWheel(e, m_nWheelAccum, ViewSettings().GetWheelLines());
}

void CExprListView::contextMenuEvent(QContextMenuEvent* e)
{
    QPoint pt = e->pos();
    if (e->reason() == QContextMenuEvent::Keyboard || !viewport()->rect().contains(pt))
        pt = QPoint(4, 4);
    std::unique_ptr<QMenu> menu = CreateContextMenu(IsEditable() ? POPUP_EXPR_LIST : POPUP_AUTO_LIST);
    const UINT nID = TrackContextMenu(*menu, viewport()->mapToGlobal(pt),
                                      [this](CCmdUI& ui) { OnCmdMsg(ui.m_nID, &ui); });
    if (nID != 0)
        OnCmdMsg(nID, nullptr);
}

void CExprListView::focusInEvent(QFocusEvent* e)
{
    CLineView::focusInEvent(e);
    InvalidateLine(m_nCurLine);
}

void CExprListView::focusOutEvent(QFocusEvent* e)
{
    CLineView::focusOutEvent(e);
    InvalidateLine(m_nCurLine);
}

bool CExprListView::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        OnCmdMsg(UINT(static_cast<CMessageEvent*>(e)->m_wParam & 0xFFFF), nullptr);
        return true;
    }
    return CLineView::event(e);
}

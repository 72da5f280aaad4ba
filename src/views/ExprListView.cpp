// The expression lists' rows, selection, keys, mouse, context menu, editing and the request and
// reply texts of the debugger exchange.
#include "views/ExprListView.h"
#include "platform/SysColor.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "text/RegExpOps.h"
#include "text/StringOps.h"
#include "settings/Settings.h"
#include "ui/ExprInputDlg.h"
#include "views/ContextMenus.h"
#include "views/Drawing.h"
#include "views/GlobalListView.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMenu>
#include <algorithm>

namespace {
// The fixed texts of a row: leading, between name and value, trailing.
constexpr const char kRowLead[] = "";
constexpr const char kRowMiddle[] = " = ";
constexpr const char kRowTrail[] = "";
}

CExprListView::CExprListView(QWidget* pParent) : CLineView(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto insert = [this] {
        InsertAt(m_nCurLine, 0);
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDITED));
    };
    auto remove = [this] {
        if (IsNameRow(m_nCurLine))
            DeleteAt(m_nCurLine);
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
}

int CExprListView::GetLineCount()
{
    const int nNames = int(m_names.size());
    m_nCurLine = std::clamp(m_nCurLine, 0, nNames);
    return nNames + 1;
}

void CExprListView::GetLineText(int line, std::string& out)
{
    out = kRowLead;
    if (IsNameRow(line)) {
        out += m_names[size_t(line)];
        out += kRowMiddle;
        if (size_t(line) < m_values.size())
            out += m_values[size_t(line)];
    }
    out += kRowTrail;
}

COLORREF CExprListView::GetTextColor() { return m_bStale ? SysColor(COLOR_GRAYTEXT) : ViewForeColor(ccList); }
COLORREF CExprListView::GetBackColor() { return ViewBackColor(ccList); }

void CExprListView::GetColorRuns(std::string&, int line, std::vector<uint32_t>& lengths,
                                 std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                                 COLORREF& fill)
{
    if (!hasFocus() || line != m_nCurLine || lengths.empty())
        return;
    fill = foregrounds[0];
    std::swap(foregrounds[0], backgrounds[0]);
}

void CExprListView::DrawLeftMargin(CDC& dc, const RECT& cell, int line)
{
    dc.FillSolidRect(cell, hasFocus() && line == m_nCurLine ? GetTextColor() : GetBackColor());
}

void CExprListView::DrawLine(CDC& dc, const RECT& row, int line, int hScroll)
{
    if (line != int(m_names.size())) {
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
        EditAt(m_nCurLine);
    else if (m_nCurLine == int(m_names.size()))
        InsertAt(m_nCurLine, 0);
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
        pList->AddExpression(m_names[size_t(m_nCurLine)]);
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

// The main frame's active script document, or null.
CScriptDoc* ActiveScriptDoc()
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    return pFrame ? dynamic_cast<CScriptDoc*>(pFrame->GetActiveDocument()) : nullptr;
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

std::string CExprListView::GetRequestText()
{
    LoadNames();
    m_values.assign(m_names.size(), std::string());
    return JoinStrings(EXPR_SEPARATOR, m_names);
}

void CExprListView::SetValues(const std::string& strReply)
{
    m_values.clear();
    RegSplit(strReply, ExprSeparatorRegExp()).AppendTexts(strReply, m_values);
    if (m_values.size() < m_names.size())
        m_values.resize(m_names.size());
    viewport()->update();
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
        InsertAt(m_nCurLine, c);
        QCoreApplication::postEvent(this, new CCommandEvent(ID_EXPR_EDITED));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CExprListView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int n = GetLineCount();
    SetCurLine(std::clamp(LineFromPoint(e->position().toPoint().y()), 0, n - 1));
    e->accept();
}

void CExprListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnEdit();
    e->accept();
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

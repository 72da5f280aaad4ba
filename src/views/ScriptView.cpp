// The script view: hints, the view commands and the current line for the rest of the program.
#include "views/ScriptView.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "ui/MessageBox.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ExprListView.h"
#include "views/ViewUtil.h"
#include <QCoreApplication>
#include <algorithm>

namespace {
// The function-local static is built on first use, so the dialog can be set before this file's
// other statics exist. An empty function means no dialog, and callers test for that before the
// call.
GotoLineDialog& GotoLine()
{
    static GotoLineDialog fn;
    return fn;
}
}

void CScriptView::SetGotoLineDialog(GotoLineDialog fn) { GotoLine() = std::move(fn); }

// m_pane and m_fileBar are members as well as child widgets: they are destroyed before the QWidget
// base and leave its child list then, so Qt does not delete them a second time.
CScriptView::CScriptView(QWidget* pParent) : CHostView(pParent), m_pane(this), m_fileBar(this)
{
    SetControlId(&m_pane, IDC_SCRIPT_PANE);
    if (const CFontSpec* pFont = ViewSettings().GetFont(0)) {
        LOGFONT lf;
        pFont->ToLogFont(lf);
        m_pane.SetViewFont(lf);
    }
    SetHostedWindow(&m_pane);

    auto hasLines = [this](CCmdUI* pUI) { pUI->Enable(m_pane.GetLineCount() > 0); };
    OnCommand(ID_EDIT_GOTO_LINE, [this] { OnGotoLine(); });
    OnUpdateCommand(ID_EDIT_GOTO_LINE, [this](CCmdUI* pUI) {
        pUI->Enable(GotoLine() && m_pane.GetLineCount() > 0);
    });
    OnCommand(ID_EDIT_TOGGLE_BOOKMARK, [this] {
        // The current line is -1 without lines. GetLineCount also clamps it, so the toggle gets a
        // line the script has.
        if (m_pane.GetLineCount() > 0)
            ViewSettings().ToggleBookmark(m_pane.m_nCurLine);
        m_pane.InvalidateChangedMarks();
    });
    OnUpdateCommand(ID_EDIT_TOGGLE_BOOKMARK, hasLines);
    OnCommand(ID_EDIT_NEXT_BOOKMARK, [this] { OnNextBookmark(true); });
    OnUpdateCommand(ID_EDIT_NEXT_BOOKMARK, hasLines);
    OnCommand(ID_EDIT_PREV_BOOKMARK, [this] { OnNextBookmark(false); });
    OnUpdateCommand(ID_EDIT_PREV_BOOKMARK, hasLines);
    OnCommand(ID_EDIT_CLEAR_BOOKMARKS, [this] {
        ViewSettings().ClearBookmarks();
        m_pane.InvalidateChangedMarks();
    });
    OnCommand(ID_VIEW_ACTIVATE_WATCH, [this] { ActivateList(IDC_WATCH_LIST); });
    OnCommand(ID_VIEW_ACTIVATE_GLOBAL, [this] { ActivateList(IDC_GLOBAL_LIST); });
    OnCommand(ID_VIEW_ACTIVATE_AUTO, [this] { ActivateList(IDC_AUTO_LIST); });
}

CScriptDoc* CScriptView::GetDocument() const
{
    // Null when there is no document or it is of another type; callers must test the result.
    return dynamic_cast<CScriptDoc*>(CView::GetDocument());
}

void CScriptView::GetLineText(int line, std::string& out)
{
    if (line >= 0 && line < m_pane.GetLineCount())
        m_pane.GetLineText(line, out);
    else
        out.clear();
}

void CScriptView::SetCurrentLine(int line)
{
    m_pane.m_nCurLine = line;
    m_pane.EnsureLineVisible(line, 12, 25);
    m_pane.InvalidateChangedMarks();
}

void CScriptView::RequestTipEvaluation()
{
    // postEvent takes ownership of the event and returns at once; the pane evaluates later, from
    // the event loop.
    QCoreApplication::postEvent(&m_pane, new CMessageEvent(WM_EVALTIP));
}

void CScriptView::resizeEvent(QResizeEvent* e)
{
    CHostView::resizeEvent(e);
    LayoutChildren();
}

void CScriptView::LayoutChildren()
{
    // isHidden, unlike isVisible, does not depend on the parent being shown, so a layout before
    // the first show already counts the bar. With a height of 600 and a bar of 24, the pane gets
    // 576 from y = 24.
    const int nBar = m_fileBar.isHidden() ? 0 : m_fileBar.sizeHint().height();
    m_fileBar.setGeometry(0, 0, width(), nBar);
    m_pane.setGeometry(0, nBar, width(), std::max(0, height() - nBar));
}

void CScriptView::OnUpdate(CView*, long lHint, void*)
{
    // The document's own hints: what a tip shows may be out of date.
    if (lHint != HINT_REPAINT && lHint != HINT_SHOW_CURRENT)
        m_pane.HideTip();
    // Done before the switch, so that the scrolling below works with the pane's final height.
    if (lHint == HINT_NEW_TEXT || lHint == HINT_CURRENT_LINE || lHint == HINT_MARGIN) {
        const bool bWasShown = !m_fileBar.isHidden();
        m_fileBar.Update(GetDocument());
        if (bWasShown != !m_fileBar.isHidden())
            LayoutChildren();
    }
    switch (lHint) {
    case HINT_NEW_TEXT:
        // Another file: the debugger's next line in it is brought into view with its arrow.
        m_pane.m_nCurLine = 0;
        m_bGotoDebuggerLine = true;
        m_pane.viewport()->update();
        break;
    case HINT_MARGIN:
        m_pane.InvalidateChangedMarks();
        break;
    case HINT_CURRENT_LINE:
        // The go-to request wins when both flags are set; the other one then stays pending for the
        // next such hint.
        if (m_bGotoDebuggerLine) {
            const CScriptDoc* pDoc = GetDocument();
            m_pane.m_nCurLine = (pDoc ? pDoc->GetCurrentLine() : 0) - 1;
            m_pane.EnsureLineVisible(m_pane.m_nCurLine, 12, 25);
            m_bGotoDebuggerLine = false;
        } else if (m_bShowCurrentLine) {
            m_pane.EnsureLineVisible(m_pane.m_nCurLine, 0, 0);
            m_bShowCurrentLine = false;
        }
        m_pane.InvalidateChangedMarks();
        break;
    case HINT_FRAME:
        // A frame of the call stack was chosen: its line comes into view (frame 0: the debugger's).
        if (const CScriptDoc* pDoc = GetDocument()) {
            const int nLine = pDoc->GetSelectedFrame() == 0 ? pDoc->GetCurrentLine() : pDoc->GetFrameLine();
            // A frame without a line in this script leaves the current line and the scroll
            // position alone.
            if (nLine >= 1) {
                m_pane.m_nCurLine = nLine - 1;
                m_pane.EnsureLineVisible(m_pane.m_nCurLine, 12, 25);
            }
        }
        m_pane.InvalidateChangedMarks();
        break;
    // Only scrolls and repaints marks: the sender sets m_nCurLine first, as OnGotoLine does.
    case HINT_SHOW_CURRENT:
        m_pane.EnsureLineVisible(m_pane.m_nCurLine, 0, 0);
        m_pane.InvalidateChangedMarks();
        break;
    default:
        m_pane.viewport()->update();
        break;
    }
}

void CScriptView::OnGotoLine()
{
    // The count comes first because GetLineCount clamps m_nCurLine, which the next line reads.
    const int n = m_pane.GetLineCount();
    int line = m_pane.m_nCurLine;
    if (line < 0 || n <= 0 || !GotoLine())
        return;
    // The dialog changes a copy, so cancelling leaves the current line as it was.
    if (GotoLine()(this, line, n)) {
        m_pane.m_nCurLine = line;
        OnUpdate(nullptr, HINT_SHOW_CURRENT, nullptr);
    }
}

void CScriptView::OnNextBookmark(bool bForward)
{
    const int line = ViewSettings().GetNextBookmark(m_pane.m_nCurLine, bForward);
    // A negative result means no bookmark was found: the current line stays.
    if (line < 0)
        MessageBeep(MB_ICONASTERISK);
    else
        SetCurrentLine(line);
}

void CScriptView::ActivateList(unsigned nID)
{
    // The cast also gives null for a missing window, so one test covers both; a hidden list never
    // takes the focus.
    auto* pList = dynamic_cast<CExprListView*>(FindFrameWindow(nID));
    if (pList && pList->isVisible())
        pList->setFocus(Qt::OtherFocusReason);
}

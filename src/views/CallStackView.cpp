// The Call stack pane's list: rows from the document's frames, marks, selection and choosing.
#include "views/CallStackView.h"
#include "doc/ScriptDoc.h"
#include "platform/SysColor.h"
#include "ui/FrameWnd.h"
#include "settings/Settings.h"
#include "views/Drawing.h"
#include "views/FrameMarks.h"
#include "views/ViewUtil.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

CCallStackView::CCallStackView(QWidget* pParent) : CLineView(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CScriptDoc* CCallStackView::GetDocument() const
{
    const CFrameWnd* pFrame = AfxGetMainFrame();
    return pFrame ? dynamic_cast<CScriptDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

int CCallStackView::GetLineCount()
{
    const CScriptDoc* pDoc = GetDocument();
    const int n = pDoc ? pDoc->GetCallFrames().GetCount() : 0;
    m_nCurLine = n == 0 ? -1 : std::clamp(m_nCurLine, 0, n - 1);
    return n;
}

void CCallStackView::GetLineText(int line, std::string& out)
{
    const CScriptDoc* pDoc = GetDocument();
    if (pDoc && line >= 0 && line < pDoc->GetCallFrames().GetCount())
        out = pDoc->GetCallFrames().GetRowText(line);
    else
        out.clear();
}

COLORREF CCallStackView::GetTextColor()
{
    const CScriptDoc* pDoc = GetDocument();
    return pDoc && pDoc->IsCallStackStale() ? SysColor(COLOR_GRAYTEXT) : ViewForeColor(ccList);
}

COLORREF CCallStackView::GetBackColor() { return ViewBackColor(ccList); }

int CCallStackView::GetMaxLineLength() { return m_nMaxLen; }

const CImageList* CCallStackView::GetLeftImageList() { return &GetFrameMarkImageList(); }

unsigned CCallStackView::GetLeftMarks(int line)
{
    unsigned marks = line == m_nCurLine && hasFocus() ? 1u << FRAME_MARK_CURSOR : 0;
    const CScriptDoc* pDoc = GetDocument();
    if (pDoc && !pDoc->IsCallStackStale() && line == pDoc->GetSelectedFrame())
        marks |= 1u << (line == 0 ? FRAME_MARK_STOP : FRAME_MARK_CHOSEN);
    return marks;
}

void CCallStackView::OnFramesChanged()
{
    if (const CScriptDoc* pDoc = GetDocument(); pDoc && !pDoc->IsCallStackStale())
        m_nCurLine = pDoc->GetSelectedFrame();
    m_nMaxLen = 0;
    std::string text;
    for (int i = 0, n = GetLineCount(); i < n; ++i) {
        GetLineText(i, text);
        m_nMaxLen = std::max(m_nMaxLen, CharacterCount(text));
    }
    UpdateScrollBars();
    viewport()->update();
}

bool CCallStackView::ChooseRow(int line)
{
    CScriptDoc* pDoc = GetDocument();
    if (!pDoc || line < 0 || line >= GetLineCount() || pDoc->IsCallStackStale())
        return false;
    return pDoc->SelectFrame(line);
}

void CCallStackView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ChooseRow(m_nCurLine);
        e->accept();
        return;
    }
    int nCur = 0;
    int n = 0;
    if (!CurLineKeyPress(e, CurLineKeys::List, m_nCurLine, 5, nCur, n)) {
        CLineView::keyPressEvent(e);
        return;
    }
    nCur = std::clamp(nCur, 0, n - 1);
    if (nCur != m_nCurLine) {
        const int old = m_nCurLine;
        m_nCurLine = nCur;
        EnsureLineVisible(m_nCurLine, 0, 0);
        InvalidateMargin(old);
        InvalidateMargin(m_nCurLine);
    }
}

void CCallStackView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    const int nRow = LineFromPoint(int(e->position().y()));
    if (const int line = CurLineClick(e, m_nCurLine); line >= 0)
        m_nCurLine = line;
    viewport()->update();
    if (nRow >= 0 && nRow < GetLineCount())
        ChooseRow(nRow);
}

void CCallStackView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The press before it has chosen the row already.
    e->accept();
}

void CCallStackView::wheelEvent(QWheelEvent* e)
{
    CurLineWheel(e, m_nWheelAccum, ViewSettings().GetWheelLines());
}

// The list box: rows, selection by keys and mouse, and the notifications to the parent.
#include "views/LineListBox.h"
#include "platform/Events.h"
#include "platform/FrameWnd.h"
#include "platform/SysColor.h"
#include "settings/Settings.h"
#include "views/Drawing.h"
#include "views/ImageList.h"
#include "views/ViewUtil.h"
#include <QCoreApplication>
#include <QWheelEvent>
#include <algorithm>

CLineListBox::CLineListBox(QWidget* pParent) : CLineView(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
}

int CLineListBox::AddLine(const std::string& strText)
{
    m_lines.push_back(strText);
    m_nMaxLen = std::max(m_nMaxLen, CharacterCount(strText));
    return m_nMaxLen;
}

int CLineListBox::GetLineCount()
{
    const int n = int(m_lines.size());
    m_nCurLine = n == 0 ? -1 : std::clamp(m_nCurLine, 0, n - 1);
    return n;
}

COLORREF CLineListBox::GetTextColor()
{
    return ViewSettings().GetForeColor(ccList, SysColor(COLOR_WINDOWTEXT));
}

COLORREF CLineListBox::GetBackColor()
{
    return ViewSettings().GetBackColor(ccList, SysColor(COLOR_WINDOW));
}

const CImageList* CLineListBox::GetLeftImageList()
{
    const CFrameWnd* pFrame = AfxGetMainFrame();
    return pFrame && pFrame->GetActiveDocument() ? &GetMarkImageList() : nullptr;
}

unsigned CLineListBox::GetLeftMarks(int line)
{
    return line == m_nCurLine ? 1u << MARK_CURRENT_LINE : 0;
}

void CLineListBox::Notify(UINT nCode)
{
    if (QWidget* pParent = parentWidget()) {
        CMessageEvent e(WM_COMMAND, intptr_t((nCode << 16) | (GetControlId(this) & 0xFFFF)),
                        reinterpret_cast<intptr_t>(this));
        QCoreApplication::sendEvent(pParent, &e);
    }
}

void CLineListBox::Select(int line)
{
    const int old = m_nCurLine;
    m_nCurLine = line;
    EnsureLineVisible(m_nCurLine, 0, 0);
    InvalidateMargin(old);
    InvalidateMargin(m_nCurLine);
    Notify(LBN_SELCHANGE);
}

void CLineListBox::keyPressEvent(QKeyEvent* e)
{
    const int n = GetLineCount();
    const CurLineKeyResult r =
        n > 0 ? CurLineKey(e->key(), CurLineKeys::List, m_nCurLine, m_nTopLine, m_nHScrollPos, n,
                           GetPageLines(), m_nCharWidth, 5)
              : CurLineKeyResult();
    if (!r.bHandled) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (r.bHScrollAsked)
        OnHScrollTo(SB_THUMBPOSITION, r.nHScroll);
    if (r.bCurAsked) {
        const int line = std::clamp(r.nCur, 0, n - 1);
        if (line != m_nCurLine)
            Select(line);
    }
    e->accept();
}

void CLineListBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) {
        e->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int line = LineFromPoint(e->position().toPoint().y());
    const int n = GetLineCount();
    if (line >= 0 && n > 0) {
        if (line != m_nCurLine)
            Select(std::min(line, n - 1));
    } else if (m_nCurLine != -1) {
        m_nCurLine = -1;
        viewport()->update();
    }
    e->accept();
}

void CLineListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Notify(LBN_DBLCLK);
    e->accept();
}

void CLineListBox::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0) {
        CLineView::wheelEvent(e);
        return;
    }
    AccumulateWheel(m_nWheelAccum, ViewSettings().GetWheelLines(), delta);
    e->accept();
}

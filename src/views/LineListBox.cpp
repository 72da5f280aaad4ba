// The list box: rows, selection by keys and mouse, and the notifications to the parent.
#include "views/LineListBox.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "settings/Settings.h"
#include "views/Drawing.h"
#include "views/ImageList.h"
#include "views/ViewUtil.h"
#include <QCoreApplication>
#include <QMouseEvent>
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

COLORREF CLineListBox::GetTextColor() { return ViewForeColor(ccList); }
COLORREF CLineListBox::GetBackColor() { return ViewBackColor(ccList); }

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
    int nCur = 0;
    int n = 0;
    if (!CurLineKeyPress(e, CurLineKeys::List, m_nCurLine, 5, nCur, n)) {
        QWidget::keyPressEvent(e);
        return;
    }
    nCur = std::clamp(nCur, 0, n - 1);
    if (nCur != m_nCurLine)
        Select(nCur);
}

void CLineListBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) {
        e->accept();
        return;
    }
    if (const int line = CurLineClick(e, m_nCurLine); line >= 0)
        Select(line);
}

void CLineListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Notify(LBN_DBLCLK);
    e->accept();
}

void CLineListBox::wheelEvent(QWheelEvent* e)
{
    CurLineWheel(e, m_nWheelAccum, ViewSettings().GetWheelLines());
}

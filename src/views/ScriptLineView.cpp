// The script pane: document lines and runs, the line-number margin and its marks, the current
// line under keys, clicks and the wheel, the context menu, and the breakpoint and variable tips.
#include "views/ScriptLineView.h"
#include "colour/LineRuns.h"
#include "colour/VariableNames.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "doc/ValueTree.h"
#include "platform/Events.h"
#include "res/Resource.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include "views/ContextMenus.h"
#include "views/Drawing.h"
#include "views/FrameMarks.h"
#include "views/ValueTip.h"
#include "views/ImageList.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <cstring>

namespace {
// A line number drawn in the margin (right-aligned against the text), and the text whose width
// sizes the margin: at least as wide as any number, with room for the marks on the left.
QString FormatLineNumber(int n) { return QStringLiteral("%1 ").arg(n); }
QString FormatLineNumberWidth(int count) { return QStringLiteral("   %1 ").arg(count); }

constexpr UINT IDS_TIP_STATE_SEPARATOR = 50405;   // between a breakpoint's condition and state

// The value text of a tip text of the document's hover cache ("EXPR = VALUE").
std::string TipValue(const std::string& strExpr, const std::string& strTip)
{
    const size_t nLead = strExpr.size() + std::strlen(TIP_SEPARATOR);
    const size_t nTrail = std::strlen(EVAL_CLOSING_QUOTE);
    if (strTip.size() < nLead + nTrail || strTip.compare(0, strExpr.size(), strExpr) != 0)
        return std::string();
    return strTip.substr(nLead, strTip.size() - nLead - nTrail);
}

// The rectangle of bytes [nStart, nEnd) of a line in the view (client coordinates): from the
// first x that shows byte nStart to the first that shows nEnd or more.
QRect WordRect(CLineView& view, int line, int nStart, int nEnd)
{
    const int nLeft = view.GetLeftMarginWidth();
    const int nRight = view.GetClientRect().right - view.GetRightMarginWidth();
    auto firstX = [&](int nByte) {
        int lo = nLeft, hi = nRight;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (view.CharIndexFromPoint(line, mid) >= nByte)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const RECT row = view.GetLineRect(line);
    const int x0 = firstX(nStart);
    return QRect(QPoint(x0, row.top), QPoint(std::max(x0, firstX(nEnd) - 1), row.bottom - 1));
}

// Protocol 2: the mark of the shown file's breakpoint on 0-based line: armed ones as the
// store's, one not armed yet a hollow ring, a disabled one a grey dashed ring, a refused one a
// ring with a cross.
unsigned FileBreakpointMarks(const CScriptDoc& doc, int line)
{
    const int i = doc.FindShownBreakpoint(line);
    if (i < 0)
        return 0;
    const CFileBreakpoint& bp = doc.GetFileBreakpoints().Get(i);
    if (!bp.bEnabled)
        return 1u << MARK_DISABLED_BREAKPOINT;
    switch (bp.state) {
    case BreakpointState::Armed:
        return 1u << (bp.strCondition == DEFAULT_CONDITION ? MARK_BREAKPOINT : MARK_CONDITIONAL_BREAKPOINT);
    case BreakpointState::Refused:
        return 1u << MARK_REFUSED_BREAKPOINT;
    case BreakpointState::Sent:
    case BreakpointState::Pending:
        break;
    }
    return 1u << MARK_PENDING_BREAKPOINT;
}

// The tip of a breakpoint: "Breakpoint (always)" or "(when COND)", and in protocol 2 what the
// debugger made of it.
QString BreakpointTip(const std::string& cond)
{
    QString text = LoadQString(50033);
    if (cond == DEFAULT_CONDITION)
        text += LoadQString(50030);
    else
        text += LoadQString(50031) + BytesToDisplay(cond) + LoadQString(50029);
    return text;
}
}

CScriptLineView::CScriptLineView(CScriptView* pParentView)
    : CLineView(pParentView), m_pParentView(pParentView)
{
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CScriptLineView::~CScriptLineView() = default;

CScriptDoc* CScriptLineView::GetDocument() const
{
    return m_pParentView ? m_pParentView->GetDocument() : nullptr;
}

int CScriptLineView::GetLineCount()
{
    const CScriptDoc* pDoc = GetDocument();
    const int n = pDoc ? pDoc->GetLineCount() : 0;
    if (n == 0)
        m_nCurLine = -1;
    else if (m_nCurLine < 0)
        m_nCurLine = 0;
    else if (m_nCurLine >= n)
        m_nCurLine = n - 1;
    SetFrameLinePane(m_nCurLine);
    return n;
}

void CScriptLineView::GetLineText(int line, std::string& out)
{
    const CScriptDoc* pDoc = GetDocument();
    if (pDoc && line >= 0 && line < pDoc->GetLineCount())
        out.assign(pDoc->GetLine(line));
    else
        out.clear();
}

COLORREF CScriptLineView::GetTextColor() { return ViewForeColor(ccText); }
COLORREF CScriptLineView::GetBackColor() { return ViewBackColor(ccText); }

void CScriptLineView::GetColorRuns(std::string&, int line, std::vector<uint32_t>& lengths,
                                   std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                                   COLORREF& fill)
{
    if (!ViewSettings().GetSyntaxColoring())
        return;
    if (CScriptDoc* pDoc = GetDocument())
        pDoc->GetLineRuns(line, lengths, foregrounds, backgrounds);
    fill = GetBackColor();
}

int CScriptLineView::GetTabWidth() { return ViewSettings().GetTabWidth(); }

const CImageList* CScriptLineView::GetLeftImageList() { return &GetMarkImageList(); }

unsigned CScriptLineView::GetLeftMarks(int line)
{
    const CSettings& settings = ViewSettings();
    unsigned marks = 0;
    if (settings.HasBookmark(line))
        marks |= 1u << MARK_BOOKMARK;
    const CScriptDoc* pDoc = GetDocument();
    // A breakpoint that always stops has the plain disc; one with a condition of its own the
    // disc with a question mark.
    if (pDoc && pDoc->HasRunFiles())
        marks |= FileBreakpointMarks(*pDoc, line);
    else if (const int i = settings.FindBreakpoint(line); i >= 0)
        marks |= 1u << (settings.GetBreakpointCondition(i) == DEFAULT_CONDITION ? MARK_BREAKPOINT
                                                                               : MARK_CONDITIONAL_BREAKPOINT);
    if (line == m_nCurLine)
        marks |= 1u << MARK_CURRENT_LINE;
    // While the script runs on (once the frame shows it), the line of the last stop keeps a
    // greyed arrow; a file the debugger is not in has none.
    if (pDoc && pDoc->GetCurrentLine() - 1 == line && pDoc->IsShowingExecutionFile()) {
        const RunState state = pDoc->GetRunState();
        const bool bStopped = state == RunState::Stopped || state == RunState::Starting
                              || (state == RunState::Running && !m_bRunShown);
        marks |= 1u << (bStopped ? MARK_EXECUTION_POINT : MARK_LAST_STOP);
    }
    return marks;
}

COLORREF CScriptLineView::GetLeftMarginColor() { return ViewBackColor(ccLineNumbers); }

int CScriptLineView::GetLeftMarginWidth()
{
    int w = CLineView::GetLeftMarginWidth();
    if (ViewSettings().GetLineNumbers()) {
        // Asked for at every row painted and every margin repaint: measured once per font and
        // number of lines.
        const int nLines = GetLineCount();
        if (nLines != m_nMarginLines || m_font != m_marginFont) {
            m_nMarginLines = nLines;
            m_marginFont = m_font;
            m_nMarginTextWidth = QFontMetrics(m_font).horizontalAdvance(FormatLineNumberWidth(nLines));
        }
        w = std::max(w, m_nMarginTextWidth);
    }
    if (w != m_nMarginWidthCache) {
        m_nMarginWidthCache = w;
        viewport()->update();
    }
    return w;
}

unsigned CScriptLineView::GetMarginMarks(int line)
{
    const CScriptDoc* pDoc = GetDocument();
    const bool bChosenFrame = pDoc && line >= 0 && pDoc->GetFrameLine() - 1 == line;
    return GetLeftMarks(line) | (bChosenFrame ? kChosenFrameBit : 0u);
}

void CScriptLineView::InvalidateChangedMarks()
{
    const int nLast = std::min(GetLastVisibleLine(), GetLineCount() - 1);
    for (int line = std::max(0, GetTopLine()); line <= nLast; ++line) {
        const auto it = m_drawnMarks.find(line);
        if (it == m_drawnMarks.end() || it->second != GetMarginMarks(line))
            InvalidateMargin(line);
    }
}

void CScriptLineView::SetRunShown(bool bShown)
{
    if (bShown == m_bRunShown)
        return;
    m_bRunShown = bShown;
    InvalidateChangedMarks();
}

void CScriptLineView::DrawLeftMargin(CDC& dc, const RECT& cell, int line)
{
    // What the cell shows once painted in full; a cell painted in part may still show older marks.
    const unsigned marks = GetMarginMarks(line);
    if ((QRegion(ToQRect(cell) & viewport()->rect()) - dc.GetClipRegion()).isEmpty())
        m_drawnMarks[line] = marks;
    else
        m_drawnMarks.erase(line);
    const CSettings& settings = ViewSettings();
    if (settings.GetLineNumbers() && line >= 0 && line < GetLineCount()) {
        const QString text = FormatLineNumber(line + 1);
        const int w = dc.GetFontMetrics().horizontalAdvance(text);
        dc.SetTextColor(ViewForeColor(ccLineNumbers));
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(GetLeftMarginColor());
        ExtTextOut(dc, cell.right - w, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, text);
    } else {
        dc.FillSolidRect(cell, GetLeftMarginColor());
    }
    DrawMarks(dc, cell, GetLeftImageList(), marks & ~kChosenFrameBit, 0);
    // The chosen frame of the call stack, where the evaluations run.
    if (marks & kChosenFrameBit)
        DrawMarks(dc, cell, &GetFrameMarkImageList(), 1u << FRAME_MARK_CHOSEN, 0);
}

void CScriptLineView::OnCurLineChanged()
{
    GetLineCount();   // clamps the current line and shows it in the frame
    EnsureLineVisible(m_nCurLine, 0, 0);
    InvalidateChangedMarks();
}

void CScriptLineView::keyPressEvent(QKeyEvent* e)
{
    RecreateTooltip();
    const bool bCtrl = e->modifiers() & Qt::ControlModifier;
    int nCur = 0;
    int n = 0;
    if (!CurLineKeyPress(e, bCtrl ? CurLineKeys::ScriptCtrl : CurLineKeys::Script, m_nCurLine, 10, nCur, n)) {
        QWidget::keyPressEvent(e);
        return;
    }
    // An asked line beyond the text is clamped by OnCurLineChanged, which still brings it into view.
    if (nCur != m_nCurLine) {
        m_nCurLine = nCur;
        OnCurLineChanged();
    }
}

void CScriptLineView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    // A click in the margin toggles the breakpoint of its line, once the caret stands there
    // (the line is taken before the caret moves, which may scroll the pane).
    const QPoint pt = e->position().toPoint();
    const bool bMargin = pt.x() < GetLeftMarginWidth();
    const int nClicked = LineFromPoint(pt.y());
    if (const int line = CurLineClick(e, m_nCurLine); line >= 0) {
        m_nCurLine = line;
        OnCurLineChanged();
    }
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (pFrame && bMargin && m_nCurLine >= 0 && nClicked == m_nCurLine)
        QCoreApplication::postEvent(pFrame, new CCommandEvent(ID_DEBUG_TOGGLE_BREAKPOINT));
}

void CScriptLineView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // A tree tip stays while the pointer goes from its word into it; it closes itself elsewhere.
    const bool bTree = m_pTip && m_pTip->IsTreeShown();
    if (bTree)
        m_pTip->PointerMoved(viewport()->mapToGlobal(pt));
    if (!m_rcHover.isEmpty() && !m_rcHover.contains(pt)) {
        if (!bTree)
            RecreateTooltip();
        m_rcHover = QRect();
    }
    CLineView::mouseMoveEvent(e);
}

void CScriptLineView::wheelEvent(QWheelEvent* e)
{
    CurLineWheel(e, m_nWheelAccum, ViewSettings().GetWheelLines());
}

void CScriptLineView::contextMenuEvent(QContextMenuEvent* e)
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (!pFrame)
        return;
    QPoint pt = e->pos();
    if (e->reason() == QContextMenuEvent::Keyboard || !viewport()->rect().contains(pt))
        pt = QPoint(4, 4);
    std::unique_ptr<QMenu> menu = CreateContextMenu(POPUP_SCRIPT);
    const UINT nID = TrackContextMenu(*menu, viewport()->mapToGlobal(pt),
                                      [pFrame](CCmdUI& ui) { pFrame->UpdateCommand(&ui); });
    if (nID != 0)
        pFrame->ExecuteCommand(nID);
}

void CScriptLineView::resizeEvent(QResizeEvent* e)
{
    CLineView::resizeEvent(e);
    RecreateTooltip();
}

void CScriptLineView::focusOutEvent(QFocusEvent* e)
{
    CLineView::focusOutEvent(e);
    // A click into a tree tip takes the focus there.
    if (!(m_pTip && m_pTip->IsTreeShown() && (m_pTip->isActiveWindow() || m_pTip->underMouse())))
        RecreateTooltip();
}

std::string CScriptLineView::VariableAt(int line, int col, int& nStart, int& nEnd) const
{
    const CScriptDoc* pDoc = GetDocument();
    if (!pDoc || line < 0 || line >= pDoc->GetLineCount())
        return std::string();
    CLineRuns categories;
    pDoc->GetLineCategories(line, line + 1, categories);
    CVariableSpan span;
    if (categories.GetLineCount() < 1 || !FindVariableAt(pDoc->GetLine(line), categories, 0, col, span))
        return std::string();
    nStart = int(span.nStart);
    nEnd = int(span.nEnd);
    return span.strName;
}

QString CScriptLineView::GetTipText(const QPoint& pt)
{
    m_strTipName.clear();
    m_strTipValue.clear();
    if (!viewport()->rect().contains(pt))
        return QString();
    m_ptTip = pt;
    m_rcHover = QRect(pt.x() - 3, pt.y() - 3, 6, 6);
    QString text;
    const int line = LineFromPoint(pt.y());
    if (line < 0 || line >= GetLineCount())
        return text;
    const CSettings& settings = ViewSettings();
    const int lm = GetLeftMarginWidth();
    const CScriptDoc* pDoc = GetDocument();
    if (settings.GetBreakpointTips() && pt.x() < lm && pDoc && pDoc->HasRunFiles()) {
        if (const int i = pDoc->FindShownBreakpoint(line); i >= 0) {
            const CFileBreakpoint& bp = pDoc->GetFileBreakpoints().Get(i);
            text = BreakpointTip(bp.strCondition) + LoadQString(IDS_TIP_STATE_SEPARATOR) + BreakpointStateText(bp);
        }
    } else if (settings.GetBreakpointTips() && pt.x() < lm) {
        const int i = settings.FindBreakpoint(line);
        if (i >= 0)
            text = BreakpointTip(settings.GetBreakpointCondition(i));
    } else if (settings.GetVariableTips() && pt.x() >= lm) {
        int nStart = 0, nEnd = 0;
        const std::string name = VariableAt(line, CharIndexFromPoint(line, pt.x()), nStart, nEnd);
        if (!name.empty()) {
            std::string tip;
            if (pDoc && pDoc->LookupTip(name, tip)) {
                // The value's bytes: what is not UTF-8 is shown escaped, not guessed at.
                text = QString::fromUtf8(EscapeInvalidUtf8(tip));
                m_strTipName = name;
                m_strTipValue = TipValue(name, tip);
                m_rcWord = WordRect(*this, line, nStart, nEnd);
            } else {
                m_strTipExpr = name;
                QCoreApplication::postEvent(this, new CMessageEvent(WM_EVALTIP));
            }
        }
    }
    return text;
}

void CScriptLineView::ShowTipAt(const QPoint& pt)
{
    const QPoint ptGlobal = viewport()->mapToGlobal(pt);
    // A tree tip stays while the pointer rests on its word or on the way into it, and a tree
    // that is being loaded is left to finish.
    if (m_pTip && (m_pTip->IsLoading() || m_pTip->Holds(ptGlobal)))
        return;
    const QString text = GetTipText(pt);
    if (text.isEmpty()) {
        RecreateTooltip();
        return;
    }
    // In the pane's own fixed-pitch font, sized to the text (ValueTip.h).
    if (!m_pTip)
        m_pTip = std::make_unique<CValueTip>(this);
    if (!ShowTreeTip(ptGlobal))
        m_pTip->ShowText(text, m_font, ptGlobal);
}

bool CScriptLineView::ShowTreeTip(const QPoint& ptGlobal)
{
    CScriptDoc* pDoc = GetDocument();
    CValueTree::CNode root;
    root.rec.strValue = m_strTipValue;
    if (m_strTipName.empty() || !pDoc || !pDoc->CanQueue() || !CValueTree::HasChildren(root))
        return false;
    const QRect rcWord(viewport()->mapToGlobal(m_rcWord.topLeft()), m_rcWord.size());
    // The root is opened before the tip shows; the wait serves events, which may end the pane.
    const QPointer<CScriptLineView> self(this);
    const bool bOpen = m_pTip->LoadTree(m_strTipName, m_strTipValue, m_font);
    if (!self)
        return true;
    if (!bOpen)
        return false;
    // Nothing when the pointer went away meanwhile.
    if (!m_rcHover.isEmpty())
        m_pTip->ShowTree(ptGlobal, rcWord);
    return true;
}

void CScriptLineView::RecreateTooltip()
{
    if (m_pTip)
        m_pTip->Close();
}

void CScriptLineView::OnEvalTip()
{
    // New values: a tip shown is out of date. A pointer that has gone asks for no evaluation.
    RecreateTooltip();
    CScriptDoc* pDoc = GetDocument();
    if (m_rcHover.isEmpty() || !pDoc || !pDoc->CanQueue() || m_strTipExpr.empty())
        return;
    pDoc->EvaluateTip(m_strTipExpr);
    // Ask again for the point of the tip while the pointer still rests there: the value now
    // comes from the document's cache.
    if (!m_rcHover.isEmpty())
        ShowTipAt(m_ptTip);
}

void CScriptLineView::OnOptionsChanged(unsigned nFlags)
{
    if (nFlags & OCF_COLORING) {
        if (CScriptDoc* pDoc = GetDocument())
            pDoc->Colorize();
    }
    if (const CFontSpec* pFont = ViewSettings().GetFont(0)) {
        LOGFONT lf;
        pFont->ToLogFont(lf);
        SetViewFont(lf);
    }
}

bool CScriptLineView::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
        ShowTipAt(static_cast<QHelpEvent*>(e)->pos());
        return true;
    case QEvent::Leave:
        // A tree tip waits a moment for the pointer to come into it.
        if (m_pTip && m_pTip->IsTreeShown())
            m_pTip->PointerLeft();
        else
            RecreateTooltip();
        m_rcHover = QRect();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        RecreateTooltip();
        m_rcHover = QRect();
        break;
    default:
        break;
    }
    return CLineView::viewportEvent(e);
}

bool CScriptLineView::event(QEvent* e)
{
    switch (CMessageEvent::MessageOf(e)) {
    case WM_EVALTIP:
        OnEvalTip();
        return true;
    case WM_OPTIONSCHANGED:
        OnOptionsChanged(unsigned(static_cast<CMessageEvent*>(e)->m_wParam));
        return true;
    default:
        return CLineView::event(e);
    }
}

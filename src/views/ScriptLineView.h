// CScriptLineView: the script pane, a line view that reads its lines and colour runs from the
// script document of its parent view; a current line; a margin with line numbers and the marks
// (bookmark, breakpoint, current line, execution point); tips for breakpoint conditions and for
// the values of variables under the pointer; keys, clicks, wheel and the context menu.
// The script is never edited here.
#pragma once
#include "views/LineView.h"
#include <QFont>
#include <QPoint>
#include <QRect>
#include <climits>
#include <map>
#include <memory>
#include <string>

class CScriptDoc;
class CScriptView;
class CValueTip;

class CScriptLineView : public CLineView {
public:
    explicit CScriptLineView(CScriptView* pParentView);
    ~CScriptLineView() override;

    CScriptDoc* GetDocument() const;

    // The document's number of lines; clamps m_nCurLine and shows it in the frame's line pane.
    int GetLineCount() override;
    void GetLineText(int line, std::string& out) override;
    COLORREF GetTextColor() override;
    COLORREF GetBackColor() override;
    void GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                      std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                      COLORREF& fill) override;
    int GetTabWidth() override;
    const CImageList* GetLeftImageList() override;
    unsigned GetLeftMarks(int line) override;
    COLORREF GetLeftMarginColor() override;
    // The mark width, or the width of the formatted line count when line numbers are shown;
    // a changed width repaints the whole pane.
    int GetLeftMarginWidth() override;
    void DrawLeftMargin(CDC& dc, const RECT& cell, int line) override;
    // Repaints the margin of the rows on screen whose marks (GetMarginMarks) differ from those
    // their margin shows: the marks that follow a stop, the caret or a breakpoint repaint the
    // rows that changed, not the whole margin.
    void InvalidateChangedMarks();
    // Whether the frame shows the script running, which it does a moment after it started
    // (CFrameWnd::ShowRunStateLater): only then does the line of the last stop take the greyed
    // arrow, so that a quick step never repaints the arrow grey and back in the middle of the
    // exchange. Repaints the marks that change with it.
    void SetRunShown(bool bShown);

    // The tip for the pointer at client point pt (what the tooltip asks for): a breakpoint's
    // condition over the margin, the value of the variable under the pointer over the text.
    // Remembers the point and the 6 x 6 hover rectangle around it; a variable whose value is
    // not known yet becomes the tip expression and a tip evaluation is posted.
    QString GetTipText(const QPoint& pt);
    QRect GetHoverRect() const { return m_rcHover; }
    const std::string& GetTipExpression() const { return m_strTipExpr; }
    // The tip window (CValueTip) while one was shown; null before the first. A value that is a
    // structure (an array, a hash, a reference, an object) shows as a tree in it, its root
    // opened; a plain value as text.
    CValueTip* GetValueTip() const { return m_pTip.get(); }
    // Hides the tip: the document changed under it (a stop, a step, another file or frame).
    void HideTip() { RecreateTooltip(); }
    // The variable under byte col of 0-based line as the colourer reads the line: in code, or
    // interpolated in an interpolating string; empty for none. nStart, nEnd: the bytes it covers.
    std::string VariableAt(int line, int col, int& nStart, int& nEnd) const;

    int m_nCurLine = -1;      // current line; -1 when the script has no lines
    int m_nWheelAccum = 0;    // wheel delta not yet turned into rows
    bool m_bRunShown = false; // the frame shows the script running (SetRunShown)

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void OnCurLineChanged();
    void ShowTipAt(const QPoint& pt);
    // The last tip text's value as a tree in the tip, when it is a structure and the debugger
    // can be asked for its nodes; false when the text is to be shown instead.
    bool ShowTreeTip(const QPoint& ptGlobal);
    // Hides the tip, so that the next pause of the pointer asks for a new text.
    void RecreateTooltip();
    void OnEvalTip();
    void OnOptionsChanged(unsigned nFlags);

    // The marks of a row's margin (GetLeftMarks), with kChosenFrameBit on the chosen frame's row.
    unsigned GetMarginMarks(int line);
    static constexpr unsigned kChosenFrameBit = 1u << 31;

    CScriptView* m_pParentView;            // not owned; the parent
    int m_nMarginWidthCache = INT_MIN;     // last computed margin width; INT_MIN: none yet
    int m_nMarginLines = -1;               // the line count the numbers' width was measured for ...
    QFont m_marginFont;                    // ... in this font ...
    int m_nMarginTextWidth = 0;            // ... and the width in pixels
    std::map<int, unsigned> m_drawnMarks;  // by 0-based line: the marks its margin cell shows,
                                           // for cells last painted in full
    QRect m_rcHover;                       // around the point of the current tip text; empty: none
    QPoint m_ptTip;                        // pointer position of the last tip request
    std::string m_strTipExpr;              // the expression whose value the tip waits for
    std::string m_strTipName;              // the variable of the last tip text; empty: none
    std::string m_strTipValue;             // and its value text
    QRect m_rcWord;                        // the variable's bytes on its row (client coordinates)
    std::unique_ptr<CValueTip> m_pTip;     // made for the first tip
};

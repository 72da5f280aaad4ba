// CLineView: a CLineScrollWnd of text rows: the font and its metrics, the line source, colours,
// left and right margins with image marks, tab width, the pixel-to-character mapping, the row
// painter (coloured runs with tab stops from column 0), the virtual operations through which
// subclasses supply their content, and the current-line keys, clicks and wheel they share.
// Never reads the document or the settings store itself.
#pragma once
#include "views/LineScrollWnd.h"
#include <QFont>
#include <cstdint>
#include <string>
#include <vector>

class CImageList;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
struct LOGFONT;

// The current-line behaviour shared by the views with a selected row (keys, clicks, wheel).
// Which part of the view a key moves.
enum class CurLineKeys {
    List,          // the current line (and the horizontal position)
    Script,        // the script pane without Ctrl: Page keys move top and current line
    ScriptCtrl,    // the script pane with Ctrl: the top row only
};
struct CurLineKeyResult {
    bool bHandled = false;      // the key is one of the table
    bool bCurAsked = false;     // the key asked for a current line (nCur, unclamped)
    int nCur = 0;
    bool bTopAsked = false;     // the key asked for a top row (nTop)
    int nTop = 0;
    bool bHScrollAsked = false; // the key asked for a horizontal position (nHScroll)
    int nHScroll = 0;
};

class CLineView : public CLineScrollWnd {
public:
    explicit CLineView(QWidget* pParent = nullptr);

    int GetLineHeight() const override { return m_nLineHeight; }
    int GetLineCount() override { return int(m_lines.size()); }
    int GetTotalWidth() override { return GetMaxLineLength() * m_nCharWidth; }
    int GetHScrollStep() override { return GetHScrollChars() * m_nCharWidth; }
    void DrawLine(CDC& dc, const RECT& row, int line, int hScroll) override;
    void ScrollColumns(int deltaPixels) override;

    // Text of a line, as bytes (called only for 0 <= line < GetLineCount()).
    virtual void GetLineText(int line, std::string& out);
    virtual COLORREF GetTextColor();
    virtual COLORREF GetBackColor();
    // May rewrite the runs of a line before it is drawn: lengths are in bytes and follow each
    // other from byte 0; the three lists stay of equal length. fill paints the row right of the
    // last run.
    virtual void GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                              std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                              COLORREF& fill);
    virtual int GetMaxLineLength() { return 2048; }
    virtual int GetHScrollChars() { return 1; }
    virtual int GetTabWidth() { return 8; }
    virtual int GetLeftMarginWidth();
    virtual COLORREF GetLeftMarginColor();
    virtual const CImageList* GetLeftImageList() { return nullptr; }
    virtual unsigned GetLeftMarks(int) { return 0; }
    virtual void DrawLeftMargin(CDC& dc, const RECT& cell, int line);
    virtual int GetRightMarginWidth();
    virtual COLORREF GetRightMarginColor();
    virtual const CImageList* GetRightImageList() { return nullptr; }
    virtual unsigned GetRightMarks(int) { return 0; }
    virtual void DrawRightMargin(CDC& dc, const RECT& cell, int line);

    // Takes the font (hinted to whole-pixel advances, so text keeps to the character grid),
    // recomputes the metrics and repaints.
    void SetViewFont(const QFont& font);
    void SetViewFont(const LOGFONT& lf);
    const QFont& GetViewFont() const { return m_font; }
    void RecalcMetrics();
    int GetCharWidth() const { return m_nCharWidth; }
    // The byte offset of the character under client x in a line (a tab and a UTF-8 sequence
    // each count as one character; a tab spans to the next tab stop), the text length right of
    // the text, -1 over a margin.
    int CharIndexFromPoint(int line, int x);
    // Repaints the left margin cell of a line; -1: the whole margin column.
    void InvalidateMargin(int line);

    std::vector<std::string> m_lines;   // default line store; empty unless a subclass fills it

protected:
    // Draws the marks of a margin cell: image i for every set bit i, in increasing order, at the
    // window's left edge (images of the right margin at the cell's left), vertically centred.
    void DrawMarks(CDC& dc, const RECT& cell, const CImageList* pList, unsigned marks, int x);
    // The wheel of the views with a current line: for a message with a vertical delta, lines per
    // notch x delta is added to nAccum; every whole 120 of it posts a one-row scroll (up for
    // positive) to the view itself, and the rest waits for the next wheel message. A message
    // without a vertical delta takes the default handling.
    void CurLineWheel(QWheelEvent* e, int& nAccum, int nLinesPerNotch);
    // The current-line keys (CurLineKey, nHChars characters per horizontal step) on a view with
    // lines: scrolls to the top row and the horizontal position the key asks for and accepts it.
    // nCurLine is the view's current line, read after the line count has clamped it. Returns
    // false for a key outside the table (or no lines), left to the caller; else true, with nCur
    // the current line the key asks for (unclamped; nCurLine when it asks for none) and nCount
    // the number of lines.
    bool CurLineKeyPress(QKeyEvent* e, CurLineKeys mode, const int& nCurLine, int nHChars, int& nCur,
                         int& nCount);
    // The current-line click: gives the view the focus and accepts the press. Over a line of a
    // view with lines, returns the line to select, min(line, count - 1), unless the line is
    // already current (-1); elsewhere a current line other than -1 becomes -1, the view is
    // repainted and -1 returned.
    int CurLineClick(QMouseEvent* e, int& nCurLine);

    QFont m_font;
    int m_nLineHeight = 16;   // cell height of m_font
    int m_nCharWidth = 8;     // average character width of m_font
};

// Qt key code -> what the current-line table asks for. nHChars is the horizontal step in
// characters (5 for the lists, 10 for the script pane).
CurLineKeyResult CurLineKey(int key, CurLineKeys mode, int nCur, int nTop, int nHScroll,
                            int nCount, int nPage, int nCharWidth, int nHChars);

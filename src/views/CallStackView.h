// CCallStackView: the frames of the active script document's call stack, one row per frame
// (innermost first), the chosen frame marked; greyed while the call stack is not this stop's.
// Choosing a row (a click, Enter or a double click) has the document evaluate in that frame
// and show it; the arrow keys only move the selection. Reads the document, never the channel.
#pragma once
#include "views/LineView.h"
#include <string>

class CScriptDoc;

class CCallStackView : public CLineView {
public:
    explicit CCallStackView(QWidget* pParent = nullptr);

    // The document whose frames are shown: the main frame's active script document.
    CScriptDoc* GetDocument() const;
    // The number of frames; clamps m_nCurLine (-1 without frames).
    int GetLineCount() override;
    void GetLineText(int line, std::string& out) override;
    COLORREF GetTextColor() override;
    COLORREF GetBackColor() override;
    COLORREF GetLeftMarginColor() override { return GetBackColor(); }
    // Characters in the longest row, counted when the frames change.
    int GetMaxLineLength() override;
    const CImageList* GetLeftImageList() override;
    // The selected row, and the chosen frame: an arrow for the frame where the script stands, a
    // green one for an outer frame.
    unsigned GetLeftMarks(int line) override;

    // The document's frames changed: repaint, with the selection on the chosen frame.
    void OnFramesChanged();
    // Has the document evaluate in frame line (see CScriptDoc::SelectFrame).
    bool ChooseRow(int line);

    int m_nCurLine = -1;     // selected row; -1 for none
    int m_nWheelAccum = 0;   // wheel delta not yet turned into rows
    int m_nMaxLen = 0;       // characters in the longest row

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

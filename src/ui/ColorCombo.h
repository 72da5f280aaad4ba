// CColorCombo: a drop-down list of colours, each entry a swatch and a name; the value of an entry
// is its COLORREF, CLR_AUTOMATIC for the automatic entry, which is painted with the automatic
// colour. An optional last entry, "Other...", asks the desktop's colour dialog for any colour.
// The drop-down list and the closed box both draw their entries with DrawItem and are as wide as
// the longest entry needs.
#pragma once
#include "platform/Types.h"
#include "ui/ColorPicker.h"
#include <QComboBox>

class QPainter;

class CColorCombo : public QComboBox, public IColorPicker {
public:
    explicit CColorCombo(QWidget* pParent = nullptr);
    ~CColorCombo() override;

    void ResetContent() override { clear(); }
    void SetAutomaticColor(COLORREF clr) override;
    COLORREF GetAutomaticColor() const { return m_clrAutomatic; }
    int AddColor(COLORREF clr, UINT nIDString) override;
    // The same with the name given directly; returns the entry's index.
    int AddColorEntry(COLORREF clr, const QString& name);
    int AddAutomatic(UINT nIDString) { return AddColor(CLR_AUTOMATIC, nIDString); }
    // The "Other..." entry (named by string nIDString), kept last: choosing it opens the colour
    // dialog on the selected colour; the colour chosen there is selected (added first when the
    // list lacks it), and cancelling goes back to the entry selected before. -1 and nothing
    // added when the string does not load, else the entry's index.
    int AddOtherEntry(UINT nIDString);
    bool IsOtherEntry(int i) const;
    // Selects the first entry with value clr; a colour the list lacks is added first, named by
    // its #RRGGBB value, before the "Other..." entry. Returns the entry's index.
    int SelectOrAddColor(COLORREF clr);
    // The selected entry's value; CLR_AUTOMATIC without a selection.
    COLORREF GetSelColor() const;
    // Selects the first entry with value clr and returns its index; without one, clears the
    // selection and returns -1.
    int SelectColor(COLORREF clr);
    COLORREF GetItemColor(int i) const;

    // Draws entry text/clr into rc: background by state, the swatch (golden-ratio wide, 1 pixel
    // inside the entry) outlined and filled, the name 4 pixels right of it, the focus frame.
    // nIndex < 0 draws only the background (and focus frame); bNoSwatch only the name, where
    // names stand (the "Other..." entry).
    struct ItemState {
        bool bSelected = false;
        bool bDisabled = false;
        bool bFocused = false;
        bool bNoSwatch = false;
    };
    static void DrawItem(QPainter& p, const QRect& rc, int nIndex, COLORREF clr,
                         COLORREF clrAutomatic, const QString& text, const ItemState& state,
                         const QWidget* pStyleWidget);
    // Where DrawItem puts an entry's swatch and its name in rc.
    static QRect SwatchRect(const QRect& rc);
    static QRect TextRect(const QRect& rc);
    // The entry height: the height of the control's font.
    int ItemHeight() const;
    // The width an entry of height h needs to show the longest name whole.
    int ContentWidth(int h) const;
    // Where the closed box draws the selected entry.
    QRect FieldRect() const;

    // Wide enough for the longest entry in the closed box, even at the minimum size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Opens the list at least as wide as the longest entry needs.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    class Delegate;
    QRect FieldRectFor(QSize size) const;         // the closed box's field at that size
    QSize WithContentWidth(QSize size) const;     // size, widened for the longest entry
    void OnActivated(int i);
    COLORREF m_clrAutomatic;
    int m_nLastColorIndex = -1;   // the entry selected before "Other..." was chosen; -1 none
};

// CColorCombo: a drop-down list of colours, each entry a swatch and a name; the value of an entry
// is its COLORREF, CLR_AUTOMATIC for the automatic entry, which is painted with the automatic
// colour. The drop-down list and the closed box both draw their entries with DrawItem.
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
    // The selected entry's value; CLR_AUTOMATIC without a selection.
    COLORREF GetSelColor() const;
    // Selects the first entry with value clr and returns its index; without one, clears the
    // selection and returns -1.
    int SelectColor(COLORREF clr);
    COLORREF GetItemColor(int i) const;

    // Draws entry text/clr into rc: background by state, the swatch (golden-ratio wide, 1 pixel
    // inside the entry) outlined and filled, the name 4 pixels right of it, the focus frame.
    // nIndex < 0 draws only the background (and focus frame).
    struct ItemState {
        bool bSelected = false;
        bool bDisabled = false;
        bool bFocused = false;
    };
    static void DrawItem(QPainter& p, const QRect& rc, int nIndex, COLORREF clr,
                         COLORREF clrAutomatic, const QString& text, const ItemState& state,
                         const QWidget* pStyleWidget);
    // The entry height: the height of the control's font.
    int ItemHeight() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    class Delegate;
    COLORREF m_clrAutomatic;
};

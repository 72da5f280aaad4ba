// CFontSpecDialog: the font dialog for a CFontSpec. A small dialog of ours that shows only the
// groups of controls the description controls (face, style, size, effects, colour) and starts
// from the description; OK writes the chosen values back into it. Options are the CF_ flags in
// m_cf.Flags (the editor's font adds CF_FIXEDPITCHONLY before DoModal).
#pragma once
#include "settings/FontSpec.h"
#include "ui/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class CColorCombo;

constexpr uint32_t CF_SCREENFONTS = 0x00000001;
constexpr uint32_t CF_PRINTERFONTS = 0x00000002;
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_EFFECTS = 0x00000100;
constexpr uint32_t CF_FIXEDPITCHONLY = 0x00004000;
constexpr uint32_t CF_NOFACESEL = 0x00080000;
constexpr uint32_t CF_NOSTYLESEL = 0x00100000;
constexpr uint32_t CF_NOSIZESEL = 0x00200000;

struct CHOOSEFONT {
    uint32_t Flags = 0;
    COLORREF rgbColors = 0;   // the chosen colour
};

class CFontSpecDialog : public CBaseDialog {
public:
    enum : UINT { IDD = 1543 };
    enum : int {
        IDC_FACE_LABEL = 1101, IDC_FACE = 1102, IDC_STYLE_LABEL = 1103, IDC_STYLE = 1104,
        IDC_SIZE_LABEL = 1105, IDC_SIZE = 1106, IDC_EFFECTS = 1107, IDC_STRIKEOUT = 1108,
        IDC_UNDERLINE = 1109, IDC_COLOR_LABEL = 1110, IDC_COLOR = 1111, IDC_SAMPLE = 1112,
    };

    // pSpec is edited in place on OK (not owned); nDpiY 0 means the screen's resolution.
    // Throws CAppException(E_INVALIDARG) without a description.
    explicit CFontSpecDialog(CFontSpec* pSpec, int nDpiY = 0, QWidget* pParent = nullptr);
    ~CFontSpecDialog() override;

    // The modal run; on IDOK the description takes the dialog's values.
    int DoModal();

    CHOOSEFONT m_cf;
    LOGFONT m_lf;   // what the dialog shows; its choices on OK

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillFaces();
    void UpdateSample();
    // The dialog's current choices written into lf (and the colour into clr); choices that were
    // never made leave their fields as they are.
    void ReadChoices(LOGFONT& lf, COLORREF& clr) const;

    CFontSpec* m_pSpec;   // not owned
    int m_nDpiY;
    int m_nColorShown = -1;        // the colour entry selected when the dialog was shown
    bool m_bColorChosen = false;   // OK: the colour entry is the user's choice
    QLabel* m_pFaceLabel;
    QListWidget* m_pFace;
    QLabel* m_pStyleLabel;
    QListWidget* m_pStyle;
    QLabel* m_pSizeLabel;
    QComboBox* m_pSize;
    QGroupBox* m_pEffects;
    QCheckBox* m_pStrikeOut;
    QCheckBox* m_pUnderline;
    QLabel* m_pColorLabel;
    CColorCombo* m_pColor;
    QLabel* m_pSample;
};

// CFontSpecDialog: the controls, starting them from the description, and taking the choices.
#include "ui/FontSpecDialog.h"
#include "platform/AppException.h"
#include "platform/SysColor.h"
#include "ui/ColorCombo.h"
#include "ui/WndUtil.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

namespace {
// The colours the font dialog offers, with their names (strings 49900...).
constexpr COLORREF kColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};
constexpr UINT kFirstColorName = 49900;

// The style entries: regular, italic, bold, bold italic (bit 0 italic, bit 1 bold).
const char* const kStyles[4] = {"Regular", "Italic", "Bold", "Bold Italic"};

int PointsFromHeight(int lfHeight, int nDpiY)
{
    return MulDiv(lfHeight < 0 ? -lfHeight : lfHeight, 72, nDpiY);
}
}

CFontSpecDialog::CFontSpecDialog(CFontSpec* pSpec, int nDpiY, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pSpec(pSpec), m_nDpiY(nDpiY > 0 ? nDpiY : CFontSpec::ScreenDpiY())
{
    if (!pSpec)
        ThrowAppException(E_INVALIDARG);
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Font"));

    m_cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    pSpec->ToLogFont(m_lf, m_nDpiY);
    m_cf.rgbColors = pSpec->GetColor(false);
    if (pSpec->IsFaceDefault())
        m_cf.Flags |= CF_NOFACESEL;
    if (pSpec->IsSizeDefault())
        m_cf.Flags |= CF_NOSIZESEL;
    if (pSpec->AreStylesDefault(CFontSpec::FS_BOLD) || pSpec->AreStylesDefault(CFontSpec::FS_ITALIC))
        m_cf.Flags |= CF_NOSTYLESEL;

    m_pFaceLabel = new QLabel(QStringLiteral("&Font:"), this);
    m_pFace = new QListWidget(this);
    m_pStyleLabel = new QLabel(QStringLiteral("Font st&yle:"), this);
    m_pStyle = new QListWidget(this);
    for (const char* s : kStyles)
        m_pStyle->addItem(QString::fromLatin1(s));
    m_pSizeLabel = new QLabel(QStringLiteral("&Size:"), this);
    m_pSize = new QComboBox(this);
    m_pSize->setEditable(true);
    m_pSize->setInsertPolicy(QComboBox::NoInsert);
    m_pSize->lineEdit()->setValidator(new QIntValidator(1, 999, m_pSize));
    for (int pt : QFontDatabase::standardSizes())
        m_pSize->addItem(QString::number(pt));
    m_pEffects = new QGroupBox(QStringLiteral("Effects"), this);
    m_pStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), m_pEffects);
    m_pUnderline = new QCheckBox(QStringLiteral("&Underline"), m_pEffects);
    m_pColorLabel = new QLabel(QStringLiteral("&Color:"), this);
    m_pColor = new CColorCombo(this);
    for (int i = 0; i < 16; ++i)
        m_pColor->AddColor(kColors[i], kFirstColorName + UINT(i));
    m_pSample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_pSample->setAlignment(Qt::AlignCenter);
    m_pSample->setMinimumHeight(48);
    m_pSample->setFrameShape(QFrame::StyledPanel);
    m_pFaceLabel->setBuddy(m_pFace);
    m_pStyleLabel->setBuddy(m_pStyle);
    m_pSizeLabel->setBuddy(m_pSize);
    m_pColorLabel->setBuddy(m_pColor);

    SetCtrlId(m_pFaceLabel, IDC_FACE_LABEL);
    SetCtrlId(m_pFace, IDC_FACE);
    SetCtrlId(m_pStyleLabel, IDC_STYLE_LABEL);
    SetCtrlId(m_pStyle, IDC_STYLE);
    SetCtrlId(m_pSizeLabel, IDC_SIZE_LABEL);
    SetCtrlId(m_pSize, IDC_SIZE);
    SetCtrlId(m_pEffects, IDC_EFFECTS);
    SetCtrlId(m_pStrikeOut, IDC_STRIKEOUT);
    SetCtrlId(m_pUnderline, IDC_UNDERLINE);
    SetCtrlId(m_pColorLabel, IDC_COLOR_LABEL);
    SetCtrlId(m_pColor, IDC_COLOR);
    SetCtrlId(m_pSample, IDC_SAMPLE);

    auto* effects = new QVBoxLayout(m_pEffects);
    effects->addWidget(m_pStrikeOut);
    effects->addWidget(m_pUnderline);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pFaceLabel, 0, 0);
    grid->addWidget(m_pFace, 1, 0);
    grid->addWidget(m_pStyleLabel, 0, 1);
    grid->addWidget(m_pStyle, 1, 1);
    grid->addWidget(m_pSizeLabel, 0, 2);
    grid->addWidget(m_pSize, 1, 2, Qt::AlignTop);
    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_pEffects);
    left->addWidget(m_pColorLabel);
    left->addWidget(m_pColor);
    left->addStretch(1);
    lower->addLayout(left);
    lower->addWidget(m_pSample, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(ok, IDOK);
    SetCtrlId(cancel, IDCANCEL);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lower);
    layout->addLayout(buttons);

    connect(m_pFace, &QListWidget::currentRowChanged, this, [this] { UpdateSample(); });
    connect(m_pStyle, &QListWidget::currentRowChanged, this, [this] { UpdateSample(); });
    connect(m_pSize, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
    connect(m_pStrikeOut, &QCheckBox::stateChanged, this, [this] { UpdateSample(); });
    connect(m_pUnderline, &QCheckBox::stateChanged, this, [this] { UpdateSample(); });
    connect(m_pColor, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
}

CFontSpecDialog::~CFontSpecDialog() = default;

void CFontSpecDialog::FillFaces()
{
    m_pFace->clear();
    const bool bFixedOnly = (m_cf.Flags & CF_FIXEDPITCHONLY) != 0;
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families) {
        if (QFontDatabase::isPrivateFamily(f))
            continue;
        if (bFixedOnly && !QFontDatabase::isFixedPitch(f))
            continue;
        auto* item = new QListWidgetItem(f, m_pFace);
        item->setData(Qt::UserRole, QFontDatabase::isFixedPitch(f));
    }
}

void CFontSpecDialog::OnInitDialog()
{
    const CFontSpec& spec = *m_pSpec;
    FillFaces();
    const bool bInit = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    m_pFace->setCurrentRow(-1);
    if (bInit && !(m_cf.Flags & CF_NOFACESEL)) {
        const QList<QListWidgetItem*> found =
            m_pFace->findItems(QString::fromUtf8(m_lf.lfFaceName), Qt::MatchFixedString);
        if (!found.isEmpty())
            m_pFace->setCurrentItem(found.first());
    }
    m_pStyle->setCurrentRow(-1);
    if (bInit && !(m_cf.Flags & CF_NOSTYLESEL))
        m_pStyle->setCurrentRow((m_lf.lfItalic ? 1 : 0) + (m_lf.lfWeight >= FW_BOLD ? 2 : 0));
    m_pSize->setCurrentIndex(-1);
    m_pSize->setEditText(bInit && !(m_cf.Flags & CF_NOSIZESEL) && m_lf.lfHeight != 0
                             ? QString::number(PointsFromHeight(m_lf.lfHeight, m_nDpiY))
                             : QString());

    // Only the groups that the description controls are shown.
    const bool bFace = spec.IsFaceControlled();
    m_pFaceLabel->setVisible(bFace);
    m_pFace->setVisible(bFace);
    const bool bSize = spec.IsSizeControlled();
    m_pSizeLabel->setVisible(bSize);
    m_pSize->setVisible(bSize);
    const bool bColor = spec.IsColorControlled();
    m_pColorLabel->setVisible(bColor);
    m_pColor->setVisible(bColor);
    if (!bColor || spec.IsColorDefault())
        m_pColor->setCurrentIndex(-1);
    else
        m_pColor->SelectColor(m_cf.rgbColors);
    m_nColorShown = m_pColor->currentIndex();
    const bool bStyle = spec.AreStylesControlled(CFontSpec::FS_BOLD)
                        && spec.AreStylesControlled(CFontSpec::FS_ITALIC);
    m_pStyleLabel->setVisible(bStyle);
    m_pStyle->setVisible(bStyle);
    const bool bUnderline = spec.AreStylesControlled(CFontSpec::FS_UNDERLINE);
    const bool bStrikeOut = spec.AreStylesControlled(CFontSpec::FS_STRIKEOUT);
    // The frame of the effects only when both effects are controlled; a single one stays.
    m_pEffects->setVisible(bUnderline || bStrikeOut);
    m_pEffects->setTitle(bUnderline && bStrikeOut ? QStringLiteral("Effects") : QString());
    m_pEffects->setFlat(!(bUnderline && bStrikeOut));
    m_pUnderline->setVisible(bUnderline);
    m_pStrikeOut->setVisible(bStrikeOut);
    const auto initBox = [](QCheckBox* box, bool bDefault, bool bOn) {
        box->setTristate(bDefault);
        box->setCheckState(bDefault ? Qt::PartiallyChecked : bOn ? Qt::Checked : Qt::Unchecked);
    };
    initBox(m_pUnderline, spec.AreStylesDefault(CFontSpec::FS_UNDERLINE), m_lf.lfUnderline != 0);
    initBox(m_pStrikeOut, spec.AreStylesDefault(CFontSpec::FS_STRIKEOUT), m_lf.lfStrikeOut != 0);
    UpdateSample();
}

void CFontSpecDialog::ReadChoices(LOGFONT& lf, COLORREF& clr) const
{
    if (const QListWidgetItem* face = m_pFace->currentItem(); face && m_pFace->currentRow() >= 0) {
        const QByteArray name = face->text().toUtf8();
        std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
        std::memcpy(lf.lfFaceName, name.constData(),
                    size_t(qMin<qsizetype>(name.size(), sizeof(lf.lfFaceName) - 1)));
        const bool bFixed = face->data(Qt::UserRole).toBool();
        lf.lfPitchAndFamily = uint8_t((lf.lfPitchAndFamily & 0xF0) | (bFixed ? FIXED_PITCH : 2));
    }
    bool bNumber = false;
    const int nPoints = m_pSize->currentText().toInt(&bNumber);
    if (bNumber && nPoints > 0)
        lf.lfHeight = -MulDiv(nPoints * 20, m_nDpiY, 1440);
    if (const int s = m_pStyle->currentRow(); s >= 0) {
        lf.lfItalic = (s & 1) ? 1 : 0;
        lf.lfWeight = (s & 2) ? FW_BOLD : FW_NORMAL;
    }
    if (m_pUnderline->checkState() != Qt::PartiallyChecked)
        lf.lfUnderline = m_pUnderline->isChecked() ? 1 : 0;
    if (m_pStrikeOut->checkState() != Qt::PartiallyChecked)
        lf.lfStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
    if (m_pColor->currentIndex() >= 0)
        clr = m_pColor->GetSelColor();
}

void CFontSpecDialog::UpdateSample()
{
    LOGFONT lf = m_lf;
    COLORREF clr = m_cf.rgbColors;
    ReadChoices(lf, clr);
    CFontSpec shown;
    shown.SetFace(lf.lfFaceName, lf.lfCharSet, lf.lfPitchAndFamily);
    shown.SetSize(0);
    shown.ControlStyles(CFontSpec::FSA_STYLES, true);
    shown.FromLogFont(lf, m_nDpiY);
    m_pSample->setFont(shown.ToQFont(m_nDpiY));
    QPalette pal = m_pSample->palette();
    if (m_pSpec->IsColorControlled())
        pal.setColor(QPalette::WindowText, ToQColor(clr));
    m_pSample->setPalette(pal);
}

void CFontSpecDialog::OnOK()
{
    // An automatic colour is shown as the colour it stands for; that entry, left as it was, is
    // no choice of a fixed colour.
    const bool bAutomatic = m_pSpec->GetColor(true) == CLR_AUTOMATIC;
    m_bColorChosen = m_pColor->currentIndex() >= 0
                     && !(bAutomatic && m_pColor->currentIndex() == m_nColorShown);
    ReadChoices(m_lf, m_cf.rgbColors);
    CBaseDialog::OnOK();
}

int CFontSpecDialog::DoModal()
{
    const int r = CBaseDialog::DoModal();
    if (r == IDOK) {
        m_pSpec->FromLogFont(m_lf, m_nDpiY);
        // Only a colour the user picked replaces the description's (an automatic colour would
        // otherwise turn into the fixed colour it was shown with).
        if (m_pSpec->IsColorControlled() && m_bColorChosen)
            m_pSpec->SetColor(m_cf.rgbColors);
    }
    return r;
}

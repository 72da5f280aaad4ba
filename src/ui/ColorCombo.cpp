// CColorCombo: entries with COLORREF values, the "Other..." entry and its colour dialog, the
// widths the entries need, and their painting in the list and the closed box.
#include "ui/ColorCombo.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "settings/FontSpec.h"
#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

namespace {
constexpr int kColorRole = Qt::UserRole + 1;
constexpr int kOtherRole = Qt::UserRole + 2;   // true on the "Other..." entry
constexpr UINT IDS_CHOOSE_COLOR = 50121;       // the colour dialog's title
constexpr int kTextGap = 4;                    // pixels between the swatch and the name
}

// Paints the entries of the drop-down list with the same rules as the closed box.
class CColorCombo::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CColorCombo* pCombo) : QStyledItemDelegate(pCombo), m_pCombo(pCombo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        ItemState st;
        st.bSelected = (opt.state & QStyle::State_Selected) != 0;
        st.bDisabled = !(opt.state & QStyle::State_Enabled);
        st.bFocused = (opt.state & QStyle::State_HasFocus) != 0;
        st.bNoSwatch = m_pCombo->IsOtherEntry(index.row());
        DrawItem(*p, opt.rect, index.row(), m_pCombo->GetItemColor(index.row()),
                 m_pCombo->m_clrAutomatic, index.data(Qt::DisplayRole).toString(), st, m_pCombo);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int h = m_pCombo->ItemHeight();
        return QSize(m_pCombo->ContentWidth(h), h);
    }

private:
    CColorCombo* m_pCombo;   // the owner
};

CColorCombo::CColorCombo(QWidget* pParent)
    : QComboBox(pParent), m_clrAutomatic(SysColor(COLOR_WINDOWTEXT))
{
    setItemDelegate(new Delegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!IsOtherEntry(i))
            m_nLastColorIndex = i;
    });
    connect(this, &QComboBox::activated, this, &CColorCombo::OnActivated);
}

CColorCombo::~CColorCombo() = default;

void CColorCombo::SetAutomaticColor(COLORREF clr)
{
    m_clrAutomatic = clr;
    update();
}

int CColorCombo::AddColor(COLORREF clr, UINT nIDString)
{
    if (!HasString(nIDString))
        return -1;
    return AddColorEntry(clr, LoadQString(nIDString));
}

int CColorCombo::AddColorEntry(COLORREF clr, const QString& name)
{
    const int i = count() > 0 && IsOtherEntry(count() - 1) ? count() - 1 : count();
    insertItem(i, name);
    setItemData(i, QVariant::fromValue(uint(clr)), kColorRole);
    if (m_nLastColorIndex >= i)
        ++m_nLastColorIndex;
    updateGeometry();
    return i;
}

int CColorCombo::AddOtherEntry(UINT nIDString)
{
    if (!HasString(nIDString))
        return -1;
    addItem(LoadQString(nIDString));
    const int i = count() - 1;
    setItemData(i, true, kOtherRole);
    updateGeometry();
    return i;
}

bool CColorCombo::IsOtherEntry(int i) const { return itemData(i, kOtherRole).toBool(); }

int CColorCombo::SelectOrAddColor(COLORREF clr)
{
    const int i = SelectColor(clr);
    if (i >= 0 || clr == CLR_AUTOMATIC)
        return i;
    const int nAdded = AddColorEntry(clr, ToQColor(clr).name().toUpper());
    setCurrentIndex(nAdded);
    return nAdded;
}

void CColorCombo::OnActivated(int i)
{
    if (!IsOtherEntry(i))
        return;
    const int nBefore = m_nLastColorIndex;
    const COLORREF clrBefore = nBefore >= 0 ? GetItemColor(nBefore) : CLR_AUTOMATIC;
    const QColor chosen = QColorDialog::getColor(ToQColor(clrBefore == CLR_AUTOMATIC ? m_clrAutomatic : clrBefore),
                                                 this, LoadQString(IDS_CHOOSE_COLOR));
    if (chosen.isValid())
        SelectOrAddColor(FromQColor(chosen));
    else
        setCurrentIndex(nBefore);
}

COLORREF CColorCombo::GetItemColor(int i) const
{
    const QVariant v = itemData(i, kColorRole);
    return v.isValid() ? COLORREF(v.toUInt()) : CLR_AUTOMATIC;
}

COLORREF CColorCombo::GetSelColor() const
{
    const int i = currentIndex();
    return i < 0 ? CLR_AUTOMATIC : GetItemColor(i);
}

int CColorCombo::SelectColor(COLORREF clr)
{
    for (int i = 0; i < count(); ++i) {
        if (!IsOtherEntry(i) && GetItemColor(i) == clr) {
            setCurrentIndex(i);
            return i;
        }
    }
    setCurrentIndex(-1);
    return -1;
}

int CColorCombo::ItemHeight() const { return fontMetrics().height(); }

QRect CColorCombo::SwatchRect(const QRect& rc)
{
    // One pixel inside the entry, as wide as the golden ratio of its height.
    const int h = rc.height() - 2;
    return QRect(rc.left() + 1, rc.top() + 1, MulDiv(h, 1618, 1000), h);
}

QRect CColorCombo::TextRect(const QRect& rc)
{
    const QRect swatch = SwatchRect(rc);
    return QRect(swatch.right() + 1 + kTextGap, rc.top(), rc.right() - swatch.right() - kTextGap, rc.height());
}

int CColorCombo::ContentWidth(int h) const
{
    int nText = 0;
    for (int i = 0; i < count(); ++i)
        nText = std::max(nText, fontMetrics().horizontalAdvance(itemText(i)));
    const QRect probe(0, 0, 100, h);
    return nText + probe.width() - TextRect(probe).width();
}

QRect CColorCombo::FieldRectFor(QSize size) const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.rect = QRect(QPoint(0, 0), size);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

QRect CColorCombo::FieldRect() const { return FieldRectFor(size()); }

QSize CColorCombo::WithContentWidth(QSize size) const
{
    const QRect field = FieldRectFor(size);
    return QSize(std::max(size.width(), ContentWidth(field.height()) + size.width() - field.width()), size.height());
}

QSize CColorCombo::sizeHint() const { return WithContentWidth(QComboBox::sizeHint()); }

QSize CColorCombo::minimumSizeHint() const { return WithContentWidth(QComboBox::minimumSizeHint()); }

void CColorCombo::showPopup()
{
    // The list's entries are as wide as its viewport: its frame and a scroll bar come on top.
    QAbstractItemView* pView = view();
    const int nScrollBar = pView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pView);
    pView->setMinimumWidth(ContentWidth(ItemHeight()) + 2 * pView->frameWidth() + nScrollBar);
    QComboBox::showPopup();
}

void CColorCombo::DrawItem(QPainter& p, const QRect& rc, int nIndex, COLORREF clr,
                           COLORREF clrAutomatic, const QString& text, const ItemState& state,
                           const QWidget* pStyleWidget)
{
    p.save();
    const int nBack = state.bDisabled ? COLOR_BTNFACE : state.bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    p.fillRect(rc, ToQColor(SysColor(nBack)));
    if (nIndex >= 0) {
        if (!state.bNoSwatch) {
            const QRect swatch = SwatchRect(rc);
            const COLORREF fill = state.bDisabled ? SysColor(COLOR_BTNFACE)
                                  : clr == CLR_AUTOMATIC ? clrAutomatic : clr;
            p.fillRect(swatch, ToQColor(fill));
            p.setPen(QPen(ToQColor(SysColor(state.bDisabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
        const int nText = state.bDisabled ? COLOR_GRAYTEXT
                          : state.bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        p.setPen(ToQColor(SysColor(nText)));
        p.drawText(TextRect(rc), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    if (state.bFocused && pStyleWidget) {
        QStyleOptionFocusRect fr;
        fr.rect = rc;
        fr.state = QStyle::State_KeyboardFocusChange;
        fr.backgroundColor = ToQColor(SysColor(nBack));
        pStyleWidget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, pStyleWidget);
    }
    p.restore();
}

void CColorCombo::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = FieldRect();
    ItemState st;
    st.bDisabled = !isEnabled();
    st.bSelected = hasFocus() && !st.bDisabled;
    st.bFocused = hasFocus();
    const int i = currentIndex();
    st.bNoSwatch = IsOtherEntry(i);
    DrawItem(p, field, i, i >= 0 ? GetItemColor(i) : CLR_AUTOMATIC, m_clrAutomatic,
             i >= 0 ? itemText(i) : QString(), st, this);
}

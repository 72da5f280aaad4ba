// CColorCombo: entries with COLORREF values, and their painting in the list and the closed box.
#include "ui/ColorCombo.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "settings/FontSpec.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {
constexpr int kColorRole = Qt::UserRole + 1;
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
        DrawItem(*p, opt.rect, index.row(), m_pCombo->GetItemColor(index.row()),
                 m_pCombo->m_clrAutomatic, index.data(Qt::DisplayRole).toString(), st, m_pCombo);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(m_pCombo->width(), m_pCombo->ItemHeight());
    }

private:
    CColorCombo* m_pCombo;   // the owner
};

CColorCombo::CColorCombo(QWidget* pParent)
    : QComboBox(pParent), m_clrAutomatic(SysColor(COLOR_WINDOWTEXT))
{
    setItemDelegate(new Delegate(this));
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
    addItem(name);
    const int i = count() - 1;
    setItemData(i, QVariant::fromValue(uint(clr)), kColorRole);
    return i;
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
        if (GetItemColor(i) == clr) {
            setCurrentIndex(i);
            return i;
        }
    }
    setCurrentIndex(-1);
    return -1;
}

int CColorCombo::ItemHeight() const { return fontMetrics().height(); }

void CColorCombo::DrawItem(QPainter& p, const QRect& rc, int nIndex, COLORREF clr,
                           COLORREF clrAutomatic, const QString& text, const ItemState& state,
                           const QWidget* pStyleWidget)
{
    p.save();
    const int nBack = state.bDisabled ? COLOR_BTNFACE : state.bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    p.fillRect(rc, ToQColor(SysColor(nBack)));
    if (nIndex >= 0) {
        // The swatch: one pixel inside the entry, as wide as the golden ratio of its height.
        const int h = rc.height() - 2;
        const QRect swatch(rc.left() + 1, rc.top() + 1, MulDiv(h, 1618, 1000), h);
        const COLORREF fill = state.bDisabled ? SysColor(COLOR_BTNFACE)
                              : clr == CLR_AUTOMATIC ? clrAutomatic : clr;
        p.fillRect(swatch, ToQColor(fill));
        p.setPen(QPen(ToQColor(SysColor(state.bDisabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        const int nText = state.bDisabled ? COLOR_GRAYTEXT
                          : state.bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        p.setPen(ToQColor(SysColor(nText)));
        const QRect textRect(swatch.right() + 1 + 4, rc.top(), rc.right() - swatch.right() - 4, rc.height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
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
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    ItemState st;
    st.bDisabled = !isEnabled();
    st.bSelected = hasFocus() && !st.bDisabled;
    st.bFocused = hasFocus();
    const int i = currentIndex();
    DrawItem(p, field, i, i >= 0 ? GetItemColor(i) : CLR_AUTOMATIC, m_clrAutomatic,
             i >= 0 ? itemText(i) : QString(), st, this);
}

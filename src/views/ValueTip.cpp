// The tip window: laying out a text within the screen part, placing and painting it; the tree of
// a structured value in it, sized to its rows, and what keeps a tree tip open or closes it.
#include "views/ValueTip.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "views/ValueTreeView.h"
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr UINT IDS_TIP_LINES_LEFT = 50602;   // the last line of a cut tip: %1 lines left out
constexpr int kPointerGap = 16;              // pixels between the pointer and the tip
constexpr int kFrame = 1;                    // the tree tip's frame around its tree, in pixels

QRect AvailableAt(const QPoint& ptGlobal)
{
    QScreen* pScreen = QGuiApplication::screenAt(ptGlobal);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The columns a row takes on the character grid: one per UTF-8 sequence (LineView.h).
int Columns(const std::string& s)
{
    return int(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Whether a press, key or other event reached a window that the tip has to leave alone: a menu
// or a modal dialog (the tree's own context menu and value windows among them).
bool IsPopupOrModalActive()
{
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}
}

// The tree inside a tip: the value tree view without a frame, as wide as its widest row; it
// tells the tip when its rows change, takes the activation with a click, and Escape or the
// menu's Hide close the tip.
class CTipTreeView : public CValueTreeView {
public:
    explicit CTipTreeView(CValueTip* pTip) : CValueTreeView(pTip), m_pTip(pTip)
    {
        setFrameShape(QFrame::NoFrame);
    }

    int GetLineCount() override
    {
        const int n = CValueTreeView::GetLineCount();
        // Asked while painting too, where the tip cannot change its size: it does so after.
        if (n != m_nRows) {
            m_nRows = n;
            QPointer<CValueTip> tip(m_pTip);
            QTimer::singleShot(0, m_pTip, [tip] {
                if (tip)
                    tip->FitTree();
            });
        }
        return n;
    }
    int GetMaxLineLength() override { return m_nColumns; }
    bool OnCmdMsg(UINT nID, CCmdUI* pUI) override
    {
        if (nID != ID_LIST_HIDE)
            return CValueTreeView::OnCmdMsg(nID, pUI);
        if (!pUI)
            m_pTip->Close();
        return true;
    }

    int m_nColumns = 1;   // the widest row, in columns of the character grid
    int m_nRows = -1;     // the row count the tip was last sized for

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            m_pTip->Close();
            return;
        }
        CValueTreeView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The keys reach the tree once its window is active; the tip shows without taking it.
        m_pTip->activateWindow();
        CValueTreeView::mousePressEvent(e);
    }

private:
    CValueTip* m_pTip;   // the parent
};

CTipLayout LayOutTipText(const QString& strText, const QFont& font, int nMaxWidth, int nMaxHeight)
{
    CTipLayout out;
    const QFontMetrics fm(font);
    const int nLineHeight = fm.lineSpacing();
    // Room for the lines, and one line kept for the note when they do not all fit.
    const int nMaxLines = std::max(1, nMaxHeight / nLineHeight);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal widest = 0;
    QStringList wrapped;
    for (const QString& strLine : strText.split(u'\n')) {
        QTextLayout layout(strLine, font);
        layout.setTextOption(option);
        layout.beginLayout();
        bool bAny = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(nMaxWidth);
            widest = std::max(widest, line.naturalTextWidth());
            wrapped.append(strLine.mid(line.textStart(), line.textLength()));
            bAny = true;
        }
        layout.endLayout();
        if (!bAny)
            wrapped.append(QString());
    }
    if (wrapped.size() > nMaxLines) {
        out.nLinesLeft = int(wrapped.size()) - (nMaxLines - 1);
        wrapped = wrapped.mid(0, nMaxLines - 1);
        const QString note = FormatString1(IDS_TIP_LINES_LEFT, QString::number(out.nLinesLeft));
        widest = std::max(widest, qreal(std::min(fm.horizontalAdvance(note), nMaxWidth)));
        wrapped.append(note);
    }
    out.lines = wrapped;
    out.size = QSize(std::min(nMaxWidth, int(std::ceil(widest))), int(wrapped.size()) * nLineHeight);
    return out;
}

// X11BypassWindowManagerHint: on X a click activates the tip itself, which a window manager
// would refuse for a window it does not manage.
CValueTip::CValueTip(QWidget* pOwner)
    : QWidget(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::X11BypassWindowManagerHint),
      m_pOwner(pOwner)
{
    setObjectName(QStringLiteral("valueTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    m_leaveTimer.setSingleShot(true);
    m_leaveTimer.setInterval(kLeaveGraceMs);
    connect(&m_leaveTimer, &QTimer::timeout, this, [this] { OnLeaveTimeout(); });
}

CValueTip::~CValueTip() = default;

QSize CValueTip::MaxTextSize(const QSize& screen)
{
    return QSize(screen.width() * 2 / 3 - 2 * Margin, screen.height() / 2 - 2 * Margin);
}

void CValueTip::PlaceAt(const QPoint& ptGlobal, const QSize& size)
{
    const QRect avail = AvailableAt(ptGlobal);
    QPoint pt = ptGlobal + QPoint(2, kPointerGap);
    // Kept on the screen: to the left of the screen's right edge, above the pointer when it
    // would pass the bottom.
    pt.setX(std::max(avail.left(), std::min(pt.x(), avail.right() + 1 - size.width())));
    if (pt.y() + size.height() > avail.bottom() + 1)
        pt.setY(std::max(avail.top(), ptGlobal.y() - kPointerGap / 2 - size.height()));
    setGeometry(QRect(pt, size));
}

void CValueTip::ShowText(const QString& strText, const QFont& font, const QPoint& ptGlobal)
{
    m_bTree = false;
    if (m_pTree)
        m_pTree->hide();
    m_leaveTimer.stop();
    const QSize max = MaxTextSize(AvailableAt(ptGlobal).size());
    m_strText = strText;
    setFont(font);
    m_layout = LayOutTipText(strText, font, max.width(), max.height());
    PlaceAt(ptGlobal, m_layout.size + QSize(2 * Margin, 2 * Margin));
    update();
    show();
    raise();
}

bool CValueTip::LoadTree(const std::string& strExpr, const std::string& strValue, const QFont& font)
{
    Close();
    m_bTree = false;
    // A fresh tree for every tip: nothing open but what this one opens.
    if (m_pTree) {
        m_pTree->hide();
        m_pTree->deleteLater();
    }
    m_pTree = new CTipTreeView(this);
    m_pTree->hide();
    m_pTree->SetViewFont(font);
    m_pTree->SetValue(strExpr, strValue);
    const QPointer<CTipTreeView> tree(m_pTree);
    m_bLoading = true;
    const bool bOpen = m_pTree->OpenRoot();
    m_bLoading = false;
    return tree && bOpen;
}

void CValueTip::ShowTree(const QPoint& ptGlobal, const QRect& rcWord)
{
    if (!m_pTree)
        return;
    m_bTree = true;
    m_strText.clear();
    m_layout = CTipLayout();
    m_ptAnchor = ptGlobal;
    m_rcWord = rcWord;
    m_bPointerOnWay = true;
    m_bPointerInTip = false;
    m_pTree->show();
    FitTree();
    qApp->installEventFilter(this);
    update();
    show();
    raise();
}

bool CValueTip::IsTreeShown() const { return m_bTree && isVisible(); }

CValueTreeView* CValueTip::GetTreeView() const { return m_bTree ? m_pTree : nullptr; }

void CValueTip::FitTree()
{
    if (!m_bTree || !m_pTree)
        return;
    const int nRows = m_pTree->GetLineCount();
    m_pTree->m_nRows = nRows;
    int nColumns = 1;
    std::string s;
    for (int i = 0; i < nRows; ++i) {
        m_pTree->GetLineText(i, s);
        nColumns = std::max(nColumns, Columns(s));
    }
    // One spare column after the widest row.
    m_pTree->m_nColumns = nColumns + 1;
    const QSize maxInner = MaxTextSize(AvailableAt(m_ptAnchor).size()) + QSize(2 * (Margin - kFrame), 2 * (Margin - kFrame));
    const int w = m_pTree->GetLeftMarginWidth() + m_pTree->m_nColumns * m_pTree->GetCharWidth();
    const int h = nRows * m_pTree->GetLineHeight();
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pTree);
    // Each bar takes room from the other direction, which may then need its bar too.
    bool bVertical = false, bHorizontal = false;
    for (int pass = 0; pass < 2; ++pass) {
        bVertical = h + (bHorizontal ? nBar : 0) > maxInner.height();
        bHorizontal = w + (bVertical ? nBar : 0) > maxInner.width();
    }
    m_pTree->setVerticalScrollBarPolicy(bVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_pTree->setHorizontalScrollBarPolicy(bHorizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize inner(std::min(w + (bVertical ? nBar : 0), maxInner.width()),
                      std::min(h + (bHorizontal ? nBar : 0), maxInner.height()));
    m_pTree->setGeometry(QRect(QPoint(kFrame, kFrame), inner));
    PlaceAt(m_ptAnchor, inner + QSize(2 * kFrame, 2 * kFrame));
    m_pTree->UpdateScrollBars();
    m_pTree->viewport()->update();
}

bool CValueTip::Holds(const QPoint& ptGlobal) const
{
    if (!IsTreeShown())
        return false;
    const QRect rcTip = geometry();
    if (rcTip.contains(ptGlobal) || m_rcWord.contains(ptGlobal))
        return true;
    // The gap: between the word's row and the tip's near edge, as wide as both together.
    QRect gap = m_rcWord.united(rcTip);
    if (rcTip.top() > m_rcWord.bottom()) {
        gap.setTop(m_rcWord.bottom() + 1);
        gap.setBottom(rcTip.top() - 1);
    } else if (rcTip.bottom() < m_rcWord.top()) {
        gap.setTop(rcTip.bottom() + 1);
        gap.setBottom(m_rcWord.top() - 1);
    } else {
        return false;
    }
    return gap.contains(ptGlobal);
}

void CValueTip::PointerMoved(const QPoint& ptGlobal)
{
    if (!IsTreeShown())
        return;
    m_bPointerOnWay = Holds(ptGlobal);
    if (!m_bPointerOnWay)
        Close();
}

void CValueTip::PointerLeft()
{
    if (!IsTreeShown())
        return;
    m_bPointerOnWay = false;
    m_leaveTimer.start();
}

void CValueTip::OnLeaveTimeout()
{
    if (!IsTreeShown())
        return;
    // A menu or a dialog of the tree's is open: the pointer is looked at once it has gone.
    if (IsPopupOrModalActive()) {
        m_leaveTimer.start();
        return;
    }
    if (!m_bPointerInTip && !m_bPointerOnWay)
        Close();
}

void CValueTip::Close()
{
    m_leaveTimer.stop();
    if (!isVisible())
        return;
    const bool bActive = isActiveWindow();
    hide();
    if (bActive && m_pOwner && QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_pOwner->window()->activateWindow();
}

void CValueTip::enterEvent(QEnterEvent* e)
{
    m_bPointerInTip = true;
    QWidget::enterEvent(e);
}

void CValueTip::leaveEvent(QEvent* e)
{
    m_bPointerInTip = false;
    if (IsTreeShown())
        m_leaveTimer.start();
    QWidget::leaveEvent(e);
}

void CValueTip::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    m_leaveTimer.stop();
    m_bPointerInTip = false;
    QWidget::hideEvent(e);
}

bool CValueTip::eventFilter(QObject* pWatched, QEvent* e)
{
    if (!IsTreeShown())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: {
        auto* w = qobject_cast<QWidget*>(pWatched);
        if (w && w != this && !isAncestorOf(w) && !IsPopupOrModalActive())
            Close();
        break;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && !IsPopupOrModalActive())
            Close();
        break;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            Close();
        break;
    default:
        break;
    }
    return false;
}

void CValueTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_bTree)
        return;
    painter.setFont(font());
    const QFontMetrics fm(font());
    int y = Margin + fm.ascent();
    for (const QString& strLine : m_layout.lines) {
        painter.drawText(Margin, y, strLine);
        y += fm.lineSpacing();
    }
}

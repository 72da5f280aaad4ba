// The status bar's panes and the double-click on the line pane.
#include "views/MainStatusBar.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace {
constexpr int kMinPaneWidth = 80;   // pixels: the least width of panes 1 and 2

// Whether text surely fits nWidth pixels, without laying it out: plain ASCII, whose characters'
// advances (kept by the font) add up to less than that by a character's width.
bool SurelyFits(const QFontMetrics& fm, const QString& text, int nWidth)
{
    int w = fm.averageCharWidth();
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return false;
        w += fm.horizontalAdvance(c);
    }
    return w <= nWidth;
}

// Panes 1 and 2 keep the fixed size of their text (at least kMinPaneWidth wide). A label whose
// size may change has the whole window laid out again at every new text; a fixed one repaints
// itself only, and a new line number or state word of the same size is all most stops bring.
// The size is measured here: a label's own size hint never falls below its fixed size.
void FitPane(QLabel* pane)
{
    const QFontMetrics fm = pane->fontMetrics();
    // Most texts (a line number) fit the least width: nothing to lay out.
    if (pane->maximumWidth() == kMinPaneWidth && SurelyFits(fm, pane->text(), kMinPaneWidth))
        return;
    const QSize text = fm.boundingRect(QRect(0, 0, 2000, 2000), int(pane->alignment()), pane->text()).size();
    const QSize size(std::max(kMinPaneWidth, text.width()), std::max(text.height(), fm.height()));
    if (pane->minimumSize() != size || pane->maximumSize() != size)
        pane->setFixedSize(size);
}
}

CMainStatusBar::CMainStatusBar(QWidget* pParent) : QStatusBar(pParent)
{
    setObjectName(QStringLiteral("StatusBar"));
    m_pPanes[0] = new QLabel(this);
    addWidget(m_pPanes[0], 1);
    for (int i = 1; i < 3; ++i) {
        m_pPanes[i] = new QLabel(this);
        m_pPanes[i]->setAlignment(Qt::AlignCenter);
        FitPane(m_pPanes[i]);
        addPermanentWidget(m_pPanes[i]);
    }
    // Double-clicks on a pane come to the bar.
    for (QLabel* pane : m_pPanes)
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QLabel* CMainStatusBar::GetPane(int nPane) const
{
    return nPane >= 0 && nPane < 3 ? m_pPanes[nPane] : nullptr;
}

void CMainStatusBar::SetPaneText(int nPane, const QString& text)
{
    QLabel* pane = GetPane(nPane);
    if (!pane || pane->text() == text)
        return;
    pane->setText(text);
    if (nPane > 0)
        FitPane(pane);
}

QString CMainStatusBar::GetPaneText(int nPane) const
{
    const QLabel* pane = GetPane(nPane);
    return pane ? pane->text() : QString();
}

QRect CMainStatusBar::GetPaneRect(int nPane) const
{
    const QLabel* pane = GetPane(nPane);
    return pane ? pane->geometry() : QRect();
}

void CMainStatusBar::changeEvent(QEvent* e)
{
    QStatusBar::changeEvent(e);
    // The panes' texts take another size in another font or style.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        for (int i = 1; i < 3; ++i) {
            m_pPanes[i]->setFixedSize(0, 0);   // measured again in full
            FitPane(m_pPanes[i]);
        }
}

void CMainStatusBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (GetPaneRect(1).contains(e->position().toPoint())) {
        if (CFrameWnd* pFrame = AfxGetMainFrame())
            QCoreApplication::postEvent(pFrame, new CCommandEvent(ID_STATUS_LINE_DBLCLK));
    }
    QStatusBar::mouseDoubleClickEvent(e);
}

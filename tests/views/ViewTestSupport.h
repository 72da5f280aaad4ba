// Helpers for the view tests: a monospace font with whole-pixel advances, sizing a scroll area so
// that its viewport holds an exact number of rows, waiting for paints, recording repaints, pixel
// predicates.
#pragma once
#include "TestSupport.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>

// The desktop's fixed-pitch font at 13 px (the default 10 points at 96 dpi), fully hinted to
// whole-pixel advances: what the views show when the stored face is missing. Its rows and
// characters are as many pixels as the machine's fonts make them, so the tests take sizes from
// the view (GetLineHeight, GetCharWidth) or from QFontMetrics, never as numbers.
inline QFont TestFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(13);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Shows the area and resizes it so that its viewport is exactly w x h pixels.
inline void ShowWithViewport(QAbstractScrollArea& area, int w, int h)
{
    area.resize(w + 100, h + 100);
    area.show();
    (void)QTest::qWaitForWindowExposed(&area);
    const QSize extra = area.size() - area.viewport()->size();
    area.resize(w + extra.width(), h + extra.height());
    (void)QTest::qWaitFor([&] { return area.viewport()->size() == QSize(w, h); }, 1000);
}

// Shows top (a window holding area somewhere inside) and resizes it so that area's viewport is
// exactly w x h pixels.
inline void ShowWindowWithViewport(QWidget& top, QAbstractScrollArea& area, int w, int h)
{
    top.resize(w + 200, h + 200);
    top.show();
    (void)QTest::qWaitForWindowExposed(&top);
    (void)QTest::qWaitFor([&] { return area.viewport()->width() > 0; }, 1000);
    const QSize extra = top.size() - area.viewport()->size();
    top.resize(w + extra.width(), h + extra.height());
    (void)QTest::qWaitFor([&] { return area.viewport()->size() == QSize(w, h); }, 1000);
}

inline bool SameColor(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// True when some pixel of the rectangle (clipped to the image) satisfies the predicate.
inline bool AnyPixel(const QImage& img, const QRect& rc, const std::function<bool(QColor)>& pred)
{
    const QRect r = rc.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(img.pixelColor(x, y)))
                return true;
    return false;
}

inline bool AllPixels(const QImage& img, const QRect& rc, const QColor& c)
{
    return !AnyPixel(img, rc, [&](QColor p) { return !SameColor(p, c); });
}

// The region of a widget repainted (its paint events) while the recorder lives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* pWidget) : m_pWidget(pWidget) { pWidget->installEventFilter(this); }
    ~PaintRecorder() override
    {
        if (m_pWidget)
            m_pWidget->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion painted;

private:
    QPointer<QWidget> m_pWidget;
};

// Whether the window's backing store holds, where the widget is, what painting the whole widget
// afresh gives: what partial repaints left on screen is what the widget shows.
inline bool ShowsWhatItPaints(QWidget* pWidget)
{
    const QPoint at = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(pWidget->window()->winId(), at.x(), at.y(), pWidget->width(),
                                          pWidget->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Lets posted events and pending paints run.
inline void ProcessEvents(int ms = 20)
{
    QCoreApplication::sendPostedEvents();
    QTest::qWait(ms);
}

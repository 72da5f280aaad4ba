// The start-up window: the program's name and version on the palette's colours.
#include "app/Splash.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

// A frameless window that stays on top, centred on the primary screen; it closes itself on a
// timer, and a delayed start can skip it altogether.
CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing deletes the object, so it has to be created with new, as ShowUnlessStarted does.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 160);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void CSplashWnd::ShowFor(int nMilliseconds)
{
    show();
    QTimer::singleShot(nMilliseconds, this, &QWidget::close);
}

void CSplashWnd::ShowUnlessStarted(int nDelayMs, int nShowMs, std::function<bool()> fnStarted)
{
    // The timer hangs on the application, not on a splash window: none exists until the delay is
    // over and fnStarted still returns false.
    QTimer::singleShot(nDelayMs, QCoreApplication::instance(), [nShowMs, fnStarted = std::move(fnStarted)] {
        if (!fnStarted())
            (new CSplashWnd)->ShowFor(nShowMs);
    });
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    // The outline reaches one pixel past its rectangle's width and height: 359 by 159 here fills
    // the 360 by 160 window exactly.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    p.setFont(big);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(0, 30, 0, -60), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Perlscope"));
    p.setFont(font());
    p.drawText(rect().adjusted(0, 0, 0, -30), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("The Perl debugger's window  \u2014  version %1").arg(QStringLiteral(PERLSCOPE_VERSION)));
}

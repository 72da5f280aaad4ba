// The icon engine behind PaintedIcon: every pixmap is drawn at the device pixels asked for.
#include "ui/PaintedIcon.h"
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {
class CPaintedIconEngine : public QIconEngine {
public:
    CPaintedIconEngine(QSize size, std::function<void(QPainter&)> draw) : m_size(size), m_draw(std::move(draw)) {}

    void paint(QPainter* p, const QRect& rc, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->drawPixmap(rc, scaledPixmap(rc.size() * dpr, mode, state, dpr));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in device pixels: QIcon asks for the nominal size times the pixel ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.scale(qreal(size.width()) / m_size.width(), qreal(size.height()) / m_size.height());
            m_draw(p);
        }
        if (mode != QIcon::Normal && qApp) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        return pm;
    }
    QIconEngine* clone() const override { return new CPaintedIconEngine(m_size, m_draw); }
    QString key() const override { return QStringLiteral("PaintedIcon"); }

private:
    QSize m_size;                              // the coordinates m_draw draws in
    std::function<void(QPainter&)> m_draw;
};
}

QIcon PaintedIcon(QSize size, std::function<void(QPainter&)> draw)
{
    if (size.isEmpty() || !draw)
        return QIcon();
    return QIcon(new CPaintedIconEngine(size, std::move(draw)));
}

// The least a Qt program showing changing figures draws: a window of three lines of text whose
// figures each tick moves on. The benchmarks set the monitor window beside it.
#pragma once

#include <QPainter>
#include <QString>
#include <QWidget>

class ThreeLines final : public QWidget {
public:
    ThreeLines() { resize(250, 60); }

    // New figures, and the lines repainted.
    void Tick()
    {
        ++cycle_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QFontMetrics metrics = painter.fontMetrics();
        painter.drawText(QPoint(4, metrics.ascent()), QStringLiteral("Ethernet 10.0.0.1 MTU=1500"));
        painter.drawText(QPoint(4, metrics.ascent() + metrics.height()),
                         QString::number(1'000'000 + 1500 * cycle_) + QLatin1Char(' ') +
                             QString::number(2'000'000 + 700 * cycle_));
        painter.drawText(QPoint(4, metrics.ascent() + 2 * metrics.height()),
                         QString::number(1500 + cycle_ % 100) + QStringLiteral(" B/s, Max 39.1 KiB/s"));
    }

private:
    unsigned cycle_ = 0;
};

// The least a Qt program that shows figures once a second does, to set the whole-process
// figures of the monitor beside: a window of three lines of text and a one-second timer.
// With --changing every tick gives the lines new figures and repaints them; without, a tick
// changes nothing and paints nothing.
//   bench_minimal_window [--changing]
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

class ThreeLines final : public QWidget {
public:
    ThreeLines() { resize(250, 60); }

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

} // namespace

int main(int argc, char** argv)
{
    const bool changing = argc > 1 && std::strcmp(argv[1], "--changing") == 0;
    QApplication app(argc, argv);
    ThreeLines window;
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        if (changing)
            window.Tick();
    });
    timer.start(1000);
    return QApplication::exec();
}

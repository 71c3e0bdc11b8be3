// The least a Qt program that shows figures once a second does, to set the whole-process
// figures of the monitor beside: a window of three lines of text and a one-second timer.
// With --changing every tick gives the lines new figures and repaints them; without, a tick
// changes nothing and paints nothing.
//   bench_minimal_window [--changing]
#include "three_lines.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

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

// The status icon over Qt's QSystemTrayIcon, which speaks the StatusNotifierItem protocol where
// the desktop has a watcher for it and the older X tray otherwise.
#include "platform/status_icon.h"

#include "platform/pmwin.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/status_icon_picture.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

#include <algorithm>
#include <string>

namespace desktop {

namespace {

// The picture of one state of the lamps, drawn for each size asked rather than scaled from
// one, so the lamps' edges stay on whole pixels.
class LampsEngine final : public QIconEngine {
public:
    explicit LampsEngine(const StatusLamps& lamps) : lamps_(lamps) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const int side = std::min(rect.width(), rect.height());
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage picture = platform::LampsPicture(lamps_, qRound(side * scale));
        picture.setDevicePixelRatio(scale);
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawImage(square, picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/, qreal scale) override
    {
        QPixmap pixmap = QPixmap::fromImage(
            platform::LampsPicture(lamps_, qRound(std::min(size.width(), size.height()) * scale)));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // The sizes panels ask for; a watcher that takes pictures rather than drawing gets these.
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

    // QIcon owns its engine and asks its copies of it this way.
    QIconEngine* clone() const override { return new LampsEngine(lamps_); }

private:
    StatusLamps lamps_;
};

struct ShownIcon {
    // A child of the application; the display takes it away before the application goes
    // (an X tray's icon is a widget, which must not outlive it).
    QPointer<QSystemTrayIcon> icon;
    HWND window = NULLHANDLE;
    ULONG message = 0;
    StatusLamps lamps;
    std::string tip;
};

// The one icon of the program; main thread only.
ShownIcon shown;

QIcon LampsIcon(const StatusLamps& lamps)
{
    return QIcon(new LampsEngine(lamps));
}

void Tell(ULONG event)
{
    WinPostMsg(shown.window, shown.message, MPFROMLONG(event), 0);
}

void Create(const StatusLamps& lamps)
{
    shown.icon = new QSystemTrayIcon(LampsIcon(lamps), QApplication::instance());
    shown.lamps = lamps;
    QObject::connect(shown.icon, &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
        // The X tray reports a second click soon after the first as a double click alone, so
        // each click counts, however quickly it follows the last.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Tell(kStatusIconActivated);
        else if (reason == QSystemTrayIcon::Context)
            Tell(kStatusIconMenu);
    });
    shown.icon->show();
}

} // namespace

std::string StatusAreaMissing()
{
    if (QApplication::instance() == nullptr)
        return "there is no display";
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return "the desktop has no status area";
    return {};
}

bool ShowStatusIcon(HWND window, ULONG message, const StatusLamps& lamps, std::string_view tip)
{
    // Asking for the status area is a round trip to the display, so it is asked only when the
    // icon is made; a shown icon docks again by itself when a new tray takes the place.
    if (!shown.icon && !StatusAreaMissing().empty())
        return false;
    shown.window = window;
    shown.message = message;
    if (!shown.icon) {
        Create(lamps);
    } else if (lamps != shown.lamps) {
        shown.icon->setIcon(LampsIcon(lamps));
        shown.lamps = lamps;
    }
    if (tip != shown.tip) {
        shown.tip = tip;
        shown.icon->setToolTip(platform::FromCp850(tip));
    }
    return true;
}

void RemoveStatusIcon()
{
    delete shown.icon;
    shown = ShownIcon{};
}

} // namespace desktop

// The Qt widgets that show the core's windows. A widget only translates: Qt's events become
// window messages for the record it shows, and the record's state is applied to the widget.
#pragma once

#include "platform/qt/order.h"

#include "platform/pmtypes.h"

#include <QMargins>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace platform {

struct WindowRecord;

// The painter of the paint in progress on the calling thread, for WinBeginPaint; null when no
// paint is running for hwnd.
class QPainter* PainterOf(HWND hwnd);
// The bounding rectangle of what the paint in progress of the window must cover, in widget
// coordinates.
QRect PaintRegionOf(HWND hwnd);
// All that the paint in progress of the window must cover, rectangle by rectangle; null when
// no paint of it is in progress.
const class QRegion* PaintAreaOf(HWND hwnd);

// Desktop coordinates (origin bottom left) and Qt's screen coordinates (origin top left). The
// desktop is the virtual one, the bounding rectangle of every screen, which need not start at
// Qt's (0, 0): a monitor left of or above the primary one has negative Qt coordinates.
QRect VirtualDesktop();
LONG DesktopHeight();
QPoint ToQt(LONG x, LONG yTop);
POINTL ToPm(const QPoint& topLeft, LONG height);

// What the window manager adds around a framed window, as last measured; until a framed
// window has been decorated, a sizing border of 4 pixels and the style's title bar height.
struct Decoration {
    QMargins margins;
    bool measured = false;
};
Decoration WmDecoration();

// A top-level window that the user or the window manager moved or resized: its outer
// rectangle, decoration included, becomes the window's position in the core.
void ReportOuterGeometry(HWND hwnd, const QWidget& widget);

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND Handle() const { return hwnd_; }

protected:
    void paintEvent(class QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseMoveEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    // Shift+F10 and the Menu key ask for the context menu (WM_CONTEXTMENU); F10 opens the
    // frame's menu bar, when it has one.
    void keyPressEvent(class QKeyEvent* event) override;
    // Fonts ("size.Face" text) and colours (application/x-color) dropped on the window become
    // its presentation parameters; a colour dropped with Ctrl held is the text colour.
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;
    // A pointer resting on the window asks it for its tip.
    bool event(QEvent* event) override;

private:
    // The point in window coordinates, origin at the bottom left, as mouse messages carry it.
    MPARAM WindowPoint(const QPoint& pos) const;
    void SendMouse(ULONG msg, const QPoint& pos);
    // Shows the window's tip for the pointer at pos, or hides the one shown when the window
    // has none there now.
    void ShowTip(const QPoint& pos);

    const HWND hwnd_;
    QPoint button2Press_;
    bool button2Tracking_ = false;
    // Where the pointer rested for the tip this window shows; empty while it shows none.
    std::optional<QPoint> tipAt_;
};

// A frame: a top-level window. Its outer rectangle, decoration included, is the frame's
// position; moves and resizes made by the user or the window manager go back to the core.
class FrameWidget : public WindowWidget {
public:
    FrameWidget(HWND hwnd, ULONG frameFlags);

    // Puts the frame where the core's position record says. Qt places a top-level window by
    // its outer frame but sizes it by its inside; the geometry events this causes are the
    // program's own doing and are not reported back.
    void Place(const SWP& pos);

    // What lies between the frame's outer rectangle and this widget: the window manager's
    // decoration once it is known, the last one measured while this frame awaits its own.
    QMargins Margins() const;

protected:
    void paintEvent(class QPaintEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    void moveEvent(class QMoveEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;
    // The window manager maximised the frame: the core hears of it as SWP_MAXIMIZE.
    void changeEvent(QEvent* event) override;

private:
    void ReportGeometry();
    void TakeRealDecoration(const QMargins& real);

    const bool decorated_; // the window manager draws the title bar and border
    bool placing_ = false;
    // Placed before the window manager decorated the frame, with the decoration assumed.
    bool awaitingDecoration_ = false;
    QMargins assumed_;
};

} // namespace platform

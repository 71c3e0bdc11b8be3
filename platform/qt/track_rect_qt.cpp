// WinTrackRect on Qt: an outline follows the pointer until the button is released; arrow keys
// move it by the keyboard step, Esc cancels and Enter accepts.
#include "platform/core/track_rect.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

namespace platform {

namespace {

// Runs one tracking session on a nested event loop: Run blocks there while the application-wide
// event filter moves the rectangle and its outline, until Finish ends the loop. The rectangle is
// the caller's own, so it changes during the drag.
class RectTracker final : public QObject {
public:
    explicit RectTracker(TRACKINFO& info)
        : info_(info), start_(info.rclTrack), pointerStart_(QCursor::pos()),
          outline_(QRubberBand::Rectangle)
    {
    }

    bool Run()
    {
        // The geometry is set first, so the outline does not appear at a default place.
        Show();
        outline_.show();
        qApp->installEventFilter(this);
        outline_.grabMouse();
        outline_.grabKeyboard();
        loop_.exec();
        outline_.releaseKeyboard();
        outline_.releaseMouse();
        qApp->removeEventFilter(this);
        return accepted_;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            // Measured from where tracking began, not from the last move, so merged move events
            // lose no distance. A pointer going from (100, 100) to (130, 90) gives delta (30,
            // -10), passed on as 30 right and 10 up.
            const QPoint delta = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                                 pointerStart_;
            // Screen y grows downward, desktop y upward.
            info_.rclTrack = MoveTrackRect(start_, delta.x(), -delta.y(), info_);
            Show();
            return true;
        }
        case QEvent::MouseButtonRelease:
            Finish(true);
            return true;
        case QEvent::KeyPress:
            Key(static_cast<QKeyEvent*>(event)->key());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
            // Swallowed, so that no widget reacts to input while tracking; other events, such as
            // the outline's painting, pass through.
            return true;
        default:
            return false;
        }
    }

private:
    void Key(int key)
    {
        switch (key) {
        case Qt::Key_Escape:
            // Earlier moves were already written to the caller's structure, so cancelling has to
            // put the first rectangle back.
            info_.rclTrack = start_;
            Finish(false);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Finish(true);
            break;
        case Qt::Key_Left:
            Step(-info_.cxKeyboard, 0);
            break;
        case Qt::Key_Right:
            Step(info_.cxKeyboard, 0);
            break;
        case Qt::Key_Up:
            Step(0, info_.cyKeyboard);
            break;
        case Qt::Key_Down:
            Step(0, -info_.cyKeyboard);
            break;
        default:
            break;
        }
    }

    void Step(LONG dx, LONG dy)
    {
        info_.rclTrack = MoveTrackRect(info_.rclTrack, dx, dy, info_);
        Show();
    }

    void Show()
    {
        const RECTL& r = info_.rclTrack;
        // Qt wants the top left corner, hence yTop; with yBottom 20 and yTop 70 the outline is 50
        // high.
        outline_.setGeometry(QRect(ToQt(r.xLeft, r.yTop), QSize(r.xRight - r.xLeft, r.yTop - r.yBottom)));
    }

    void Finish(bool accepted)
    {
        accepted_ = accepted;
        // Makes exec return in Run, which then releases the grabs and reads accepted_.
        loop_.quit();
    }

    TRACKINFO& info_;
    const RECTL start_;
    const QPoint pointerStart_;
    QRubberBand outline_;
    QEventLoop loop_;
    bool accepted_ = false;
};

} // namespace

bool QtGraphics::TrackRect(TRACKINFO& info)
{
    RectTracker tracker(info);
    return tracker.Run();
}

} // namespace platform

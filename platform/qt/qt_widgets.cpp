#include "platform/qt/qt_widgets.h"

#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_accessible.h"

#include "platform/base/codepage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolTip>

#include <array>
#include <optional>
#include <string>

namespace platform {

namespace {

struct PaintInProgress {
    HWND hwnd = NULLHANDLE;
    QPainter* painter = nullptr;
    QRect region; // the bounds of what the paint must cover
    QRegion area; // what it must cover
};
thread_local PaintInProgress currentPaint;

// Written and read on the desktop thread only.
Decoration lastDecoration;

} // namespace

QPainter* PainterOf(HWND hwnd)
{
    return currentPaint.hwnd == hwnd ? currentPaint.painter : nullptr;
}

QRect PaintRegionOf(HWND hwnd)
{
    return currentPaint.hwnd == hwnd ? currentPaint.region : QRect();
}

const QRegion* PaintAreaOf(HWND hwnd)
{
    return currentPaint.hwnd == hwnd ? &currentPaint.area : nullptr;
}

Decoration WmDecoration()
{
    if (lastDecoration.measured)
        return lastDecoration;
    // The sizing border a frame without the window manager's decoration draws around its
    // client, and a title bar of the style's height.
    constexpr int kSizeBorder = 4;
    const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return Decoration{QMargins(kSizeBorder, kSizeBorder + title, kSizeBorder, kSizeBorder), false};
}

QRect VirtualDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

LONG DesktopHeight()
{
    return VirtualDesktop().height();
}

QPoint ToQt(LONG x, LONG yTop)
{
    const QRect desktop = VirtualDesktop();
    return QPoint(desktop.left() + x, desktop.top() + desktop.height() - yTop);
}

POINTL ToPm(const QPoint& topLeft, LONG height)
{
    const QRect desktop = VirtualDesktop();
    return POINTL{topLeft.x() - desktop.left(), desktop.top() + desktop.height() - topLeft.y() - height};
}

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd)
{
    TakeOverAccessibility(*this);
}

void WindowWidget::paintEvent(QPaintEvent* event)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd_);
    if (!window)
        return;
    QPainter painter(this);
    const PaintInProgress outer = currentPaint;
    currentPaint = PaintInProgress{hwnd_, &painter, event->rect(), event->region()};
    CallWindowProc(*window, WM_PAINT, 0, 0);
    currentPaint = outer;
    // A tip shown over the window tells what the window shows: after the paint, once the
    // painter is gone, the window is asked for it again. A tip hidden meanwhile (the pointer
    // left it, a click, its time ran out) stays hidden.
    if (tipAt_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (tipAt_ && QToolTip::isVisible())
                    ShowTip(*tipAt_);
                else
                    tipAt_.reset();
            },
            Qt::QueuedConnection);
}

MPARAM WindowWidget::WindowPoint(const QPoint& pos) const
{
    return MPFROM2SHORT(static_cast<USHORT>(pos.x()), static_cast<USHORT>(height() - 1 - pos.y()));
}

void WindowWidget::SendMouse(ULONG msg, const QPoint& pos)
{
    if (const std::shared_ptr<WindowRecord> window = FindWindow(hwnd_))
        CallWindowProc(*window, msg, WindowPoint(pos), 0);
}

bool WindowWidget::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    ShowTip(static_cast<QHelpEvent*>(event)->pos());
    return true;
}

void WindowWidget::ShowTip(const QPoint& pos)
{
    std::array<char, 2048> text{};
    TIPINFO tip{static_cast<ULONG>(text.size()), text.data(), {}};
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd_);
    if (!window || CallWindowProc(*window, WM_QUERYTIP, WindowPoint(pos), MPFROMP(&tip)) == 0) {
        if (tipAt_)
            QToolTip::hideText();
        tipAt_.reset();
        return;
    }
    text.back() = '\0';
    const QRect area(QPoint(tip.rclArea.xLeft, height() - tip.rclArea.yTop),
                     QPoint(tip.rclArea.xRight - 1, height() - 1 - tip.rclArea.yBottom));
    // Plain text whatever it holds: a link's name may look like markup.
    const QString shown = Qt::convertFromPlainText(QString::fromStdString(Cp850ToUtf8(text.data())), Qt::WhiteSpaceNormal);
    QToolTip::showText(mapToGlobal(pos), shown, this, area);
    tipAt_ = pos;
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_BUTTON1DOWN, pos);
    } else if (event->button() == Qt::RightButton) {
        button2Press_ = pos;
        button2Tracking_ = true;
        SendMouse(WM_BUTTON2DOWN, pos);
    }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (button2Tracking_ && (event->buttons() & Qt::RightButton) &&
        (pos - button2Press_).manhattanLength() >= QApplication::startDragDistance()) {
        button2Tracking_ = false;
        SendMouse(WM_BUTTON2MOTIONSTART, button2Press_);
        return;
    }
    SendMouse(WM_MOUSEMOVE, pos);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_BUTTON1UP, pos);
    } else if (event->button() == Qt::RightButton) {
        button2Tracking_ = false;
        SendMouse(WM_BUTTON2UP, pos);
    }
}

namespace {

// The keys a window is offered before the window around it acts on them.
std::optional<USHORT> NavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PAGEUP;
    case Qt::Key_PageDown:
        return VK_PAGEDOWN;
    default:
        return std::nullopt;
    }
}

} // namespace

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool contextMenu =
        (key == Qt::Key_Menu && modifiers == Qt::NoModifier) || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (contextMenu) {
        if (const std::shared_ptr<WindowRecord> window = FindWindow(hwnd_))
            CallWindowProc(*window, WM_CONTEXTMENU, WindowPoint(QPoint(0, 0)), MPFROM2SHORT(0, FALSE));
        return;
    }
    if (const std::optional<USHORT> virtualKey = NavigationKey(key); virtualKey && modifiers == Qt::NoModifier) {
        const std::shared_ptr<WindowRecord> window = FindWindow(hwnd_);
        if (window && CallWindowProc(*window, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, *virtualKey)))
            return;
    }
    if (key == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        if (QMenuBar* bar = window()->findChild<QMenuBar*>(); bar != nullptr && !bar->actions().isEmpty()) {
            bar->setFocus(Qt::MenuBarFocusReason);
            bar->setActiveAction(bar->actions().constFirst());
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

namespace {

// A dropped text names a font when it has the form "size.Face".
std::optional<std::string> DroppedFont(const QMimeData& data)
{
    static const QRegularExpression fontName(QStringLiteral("^\\d{1,3}\\.[^\\x00-\\x1f]{1,45}$"));
    if (!data.hasText())
        return std::nullopt;
    const QString text = data.text().trimmed();
    if (!fontName.match(text).hasMatch())
        return std::nullopt;
    return Utf8ToCp850(text.toStdString());
}

} // namespace

void WindowWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasColor() || DroppedFont(*event->mimeData()))
        event->acceptProposedAction();
}

void WindowWidget::dropEvent(QDropEvent* event)
{
    const QMimeData& dropped = *event->mimeData();
    if (dropped.hasColor()) {
        const QColor colour = qvariant_cast<QColor>(dropped.colorData());
        const LONG rgb = static_cast<LONG>(colour.rgb() & 0xFFFFFF);
        const bool text = event->modifiers() & Qt::ControlModifier;
        WinSetPresParam(hwnd_, text ? PP_FOREGROUNDCOLOR : PP_BACKGROUNDCOLOR, sizeof rgb, &rgb);
    } else if (const std::optional<std::string> font = DroppedFont(dropped)) {
        WinSetPresParam(hwnd_, PP_FONTNAMESIZE, static_cast<ULONG>(font->size() + 1),
                        font->c_str());
    } else {
        return;
    }
    event->acceptProposedAction();
}

namespace {

Qt::WindowFlags FrameWindowFlags(ULONG frameFlags)
{
    Qt::WindowFlags flags = Qt::Window;
    if (!(frameFlags & FCF_TITLEBAR))
        flags |= Qt::FramelessWindowHint;
    else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (frameFlags & FCF_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (frameFlags & FCF_MINBUTTON)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

} // namespace

FrameWidget::FrameWidget(HWND hwnd, ULONG frameFlags)
    : WindowWidget(hwnd, nullptr, FrameWindowFlags(frameFlags)),
      decorated_((frameFlags & FCF_TITLEBAR) != 0)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Without the window manager's decoration the frame draws its own border around the client.
void FrameWidget::paintEvent(QPaintEvent* /*event*/)
{
    if (decorated_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

QMargins FrameWidget::Margins() const
{
    if (!decorated_)
        return QMargins();
    if (awaitingDecoration_)
        return assumed_;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void FrameWidget::Place(const SWP& pos)
{
    // Until the window manager has decorated a new frame, Qt knows no decoration around it;
    // the frame is placed as if it had the last one measured, and placed again once its own is
    // known, so the title bar never lands where the program did not put it.
    if (decorated_ && !awaitingDecoration_ && frameGeometry() == geometry()) {
        awaitingDecoration_ = true;
        assumed_ = WmDecoration().margins;
    }
    const QMargins margins = Margins();
    placing_ = true;
    setGeometry(QRect(ToQt(pos.x, pos.y + pos.cy) + QPoint(margins.left(), margins.top()),
                      QSize(std::max(1, pos.cx - margins.left() - margins.right()),
                            std::max(1, pos.cy - margins.top() - margins.bottom()))));
    placing_ = false;
}

// The window manager decorated a frame placed with an assumed decoration. The frame keeps its
// top-right corner and its client's size: it grows or shrinks by what the assumption missed,
// and the system values give the real decoration from now on.
void FrameWidget::TakeRealDecoration(const QMargins& real)
{
    awaitingDecoration_ = false;
    const std::shared_ptr<WindowRecord> window = FindWindow(Handle());
    if (!window)
        return;
    const SWP pos = window->pos;
    const LONG cx = pos.cx + (real.left() + real.right()) - (assumed_.left() + assumed_.right());
    const LONG cy = pos.cy + (real.top() + real.bottom()) - (assumed_.top() + assumed_.bottom());
    const LONG x = std::max<LONG>(pos.x + pos.cx - cx, 0);
    WinSetWindowPos(Handle(), NULLHANDLE, x, pos.y + pos.cy - cy, cx, cy, SWP_MOVE | SWP_SIZE);
}
void FrameWidget::closeEvent(QCloseEvent* event)
{
    // Closing is the program's decision: the frame hands WM_CLOSE on to its client.
    event->ignore();
    WinPostMsg(Handle(), WM_CLOSE, 0, 0);
}

void FrameWidget::moveEvent(QMoveEvent* /*event*/)
{
    ReportGeometry();
}

void FrameWidget::resizeEvent(QResizeEvent* /*event*/)
{
    ReportGeometry();
}

void FrameWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        ReportGeometry();
    WindowWidget::changeEvent(event);
}

// A move or resize that the core did not ask for (the user dragged the frame, or the window
// manager placed it) becomes the frame's new position.
void FrameWidget::ReportGeometry()
{
    const std::shared_ptr<WindowRecord> window = FindWindow(Handle());
    if (!window || !isVisible() || placing_)
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (decorated_ && outer != inner) {
        // The system values for borders and title bars are the real decoration's.
        const QMargins real(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
        lastDecoration = Decoration{real, true};
        if (awaitingDecoration_) {
            TakeRealDecoration(real);
            return;
        }
    }
    ReportOuterGeometry(Handle(), *this);
}

void ReportOuterGeometry(HWND hwnd, const QWidget& widget)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window)
        return;
    const QRect outer = widget.frameGeometry();
    const POINTL bottomLeft = ToPm(outer.topLeft(), outer.height());
    const SWP& pos = window->pos;
    // A frame the window manager maximised says so, whether or not its rectangle moved yet.
    ULONG fl = (widget.windowState() & Qt::WindowMaximized) ? SWP_MAXIMIZE : 0;
    if (bottomLeft.x != pos.x || bottomLeft.y != pos.y)
        fl |= SWP_MOVE;
    if (outer.width() != pos.cx || outer.height() != pos.cy)
        fl |= SWP_SIZE;
    if (fl != 0)
        ChangeWindowPos(*window,
                        SWP{fl, outer.height(), outer.width(), bottomLeft.y, bottomLeft.x,
                            NULLHANDLE, hwnd, 0, 0},
                        fl);
}

} // namespace platform

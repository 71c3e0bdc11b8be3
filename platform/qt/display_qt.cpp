// The display backend on Qt: the desktop thread's queue waits in Qt's event loop, windows are
// widgets, and message boxes are Qt's.
#include "platform/base/codepage.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_bitmaps.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_scheme_watch.h"
#include "platform/qt/qt_screen_watch.h"
#include "platform/qt/qt_widgets.h"
#include "platform/qt/qt_window_manager_watch.h"
#include "platform/status_icon.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <xcb/xcb.h>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Wakes Qt's event loop when work arrives for the desktop queue and serves the queue from
// whichever loop is running: the program's own WinGetMsg or the modal loop of a box or dialog.
class QtWaker final : public QObject, public QueueWaker {
public:
    explicit QtWaker(std::function<void()> serve) : serve_(std::move(serve)) {}

    void Wake() override
    {
        if (!pending_.exchange(true))
            QCoreApplication::postEvent(this, new QEvent(kServeEvent));
    }

    void WaitForEvents() override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kServeEvent)
            return QObject::event(event);
        pending_ = false;
        serve_();
        return true;
    }

private:
    static constexpr auto kServeEvent = static_cast<QEvent::Type>(QEvent::User + 1);
    std::function<void()> serve_;
    std::atomic<bool> pending_{false};
};

// The window places itself and keeps itself on top, which only X lets a program do. Unless the
// user chose a Qt platform, Qt is told to use X, which a Wayland session offers through
// XWayland. The choice goes to Qt as its own -platform argument, not into the environment, so
// the programs the dial-up launcher opens still choose for themselves.
bool UserChosePlatform()
{
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    return platformName != nullptr && *platformName != '\0';
}

// Why Qt would fail to open its X display, when it is going to use X: DISPLAY unset, or a
// display that does not answer. Other platforms the user chose (offscreen, Wayland) are Qt's
// to open.
std::optional<std::string> X11DisplayUnreachable()
{
    if (UserChosePlatform() && !std::string_view(std::getenv("QT_QPA_PLATFORM")).starts_with("xcb"))
        return std::nullopt;
    // Under Wayland without XWayland there is no X display to be had.
    const std::string hint = std::getenv("WAYLAND_DISPLAY") != nullptr ? " (a Wayland session without XWayland)" : "";
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "DISPLAY is not set" + hint;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return std::string("the display ") + display + " does not answer" + hint;
    return std::nullopt;
}

// The name messages on standard error start with.
constexpr char kProgramName[] = "tarnwick";

// Whether the X connection Qt holds has broken (the server went away).
bool DisplayLost()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr && x11->connection() != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

QString ToQString(const std::string& cp850)
{
    return QString::fromStdString(Cp850ToUtf8(cp850));
}

QMessageBox::Icon BoxIcon(ULONG style)
{
    switch (style & 0x00F0) {
    case MB_ERROR:
        return QMessageBox::Critical;
    case MB_WARNING:
        return QMessageBox::Warning;
    case MB_INFORMATION:
        return QMessageBox::Information;
    case MB_QUERY:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons BoxButtons(ULONG style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

ULONG BoxAnswer(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MBID_OK;
    case QMessageBox::Cancel:
        return MBID_CANCEL;
    case QMessageBox::Yes:
        return MBID_YES;
    case QMessageBox::No:
        return MBID_NO;
    default:
        return MBID_CANCEL;
    }
}

class QtDisplay final : public QtGraphics {
public:
    DisplayOpen Open() override
    {
        if (!QCoreApplication::instance()) {
            // Qt aborts the process when its display cannot be opened; find out first.
            if (const std::optional<std::string> reason = X11DisplayUnreachable()) {
                std::fprintf(stderr, "%s: no X display could be opened: %s\n", kProgramName, reason->c_str());
                return DisplayOpen::Unreachable;
            }
            argc_ = UserChosePlatform() ? 1 : 3;
            ownApp_ = std::make_unique<QApplication>(argc_, argv_.data());
            QGuiApplication::setApplicationName("Tarnwick");
            QGuiApplication::setDesktopFileName("tarnwick");
            // Reading the installed fonts takes several milliseconds, which the start spends
            // waiting for other things meanwhile (the accessibility bus); the first text measured
            // then finds them read. Qt's font database may be used from any thread.
            fontsRead_ = std::thread([] { static_cast<void>(QFontDatabase::families()); });
            // A process that ends through exit() (a failed start-up) must let its windows and
            // the application go while Qt's own state still exists; handlers registered now
            // run before Qt's static objects are torn down.
            static const bool registered = std::atexit([] { HostDisplay().Close(); }) == 0;
            // Qt warns and then calls exit() when the X server goes away, with the program's
            // threads still running and static objects about to be destroyed under them. At
            // the warning nothing is torn down yet: the frames save, and the process ends.
            static const QtMessageHandler qtHandler = qInstallMessageHandler(
                [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                    if (DisplayLost()) {
                        std::fprintf(stderr, "%s: the X display was lost; ending\n", kProgramName);
                        SaveDesktopFrames();
                        std::_Exit(1);
                    }
                    if (qtHandler != nullptr)
                        qtHandler(type, context, message);
                });
            static_cast<void>(registered);
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return DisplayOpen::None;
        InstallWindowAccessibility();
        if (!windowManagerWatch_) {
            windowManagerWatch_ = std::make_unique<WindowManagerWatch>([this] { MapLostWindows(); });
            QCoreApplication::instance()->installNativeEventFilter(windowManagerWatch_.get());
        }
        if (!screenWatch_)
            screenWatch_ = std::make_unique<ScreenWatch>([this] { FollowScreens(); });
        if (!schemeWatch_)
            schemeWatch_ = std::make_unique<SchemeWatch>([] { TellDesktopFrames(WM_SYSCOLORCHANGE); });
        return DisplayOpen::Opened;
    }

    void Close() override
    {
        if (fontsRead_.joinable())
            fontsRead_.join();
        windowManagerWatch_.reset();
        screenWatch_.reset();
        schemeWatch_.reset();
        // The X tray's icon is a widget: it goes with the others, while the application stands.
        desktop::RemoveStatusIcon();
        widgets_.clear();
        ForgetTexts();
        ownApp_.reset();
    }

    std::unique_ptr<QueueWaker> MakeWaker(std::function<void()> serve) override
    {
        return std::make_unique<QtWaker>(std::move(serve));
    }

    bool CreateNative(WindowRecord& window) override
    {
        std::unique_ptr<QWidget> widget;
        if (window.kind == WindowKind::Frame) {
            widget = std::make_unique<FrameWidget>(window.hwnd, window.frameFlags);
            widget->setWindowTitle(ToQString(window.text));
            if (window.frameFlags & FCF_ICON)
                widget->setWindowIcon(ProgramIcon(window.resources));
        } else if (window.kind == WindowKind::Menu) {
            // A menu bar lives in its frame; a pop-up menu stands alone until shown.
            widget = BuildMenu(window, window.parent == HWND_DESKTOP ? nullptr : WidgetOf(window.parent));
            for (const auto& [item, attribute] : window.itemAttributes)
                ShowItemAttribute(*widget, item, attribute);
            widgets_[window.hwnd] = std::move(widget);
            if (window.parent != HWND_DESKTOP) {
                window.style |= WS_VISIBLE;
                ApplyStyle(window);
            }
            return true;
        } else if (window.kind == WindowKind::Dialog) {
            QWidget* owner = WidgetOf(window.owner);
            widget = BuildDialogWidget(window, owner ? owner->window() : nullptr);
        } else if (window.kind == WindowKind::Control) {
            QWidget* dialog = WidgetOf(window.parent);
            if (!dialog)
                return false;
            widget = BuildControlWidget(window, *dialog);
        } else {
            QWidget* parent = WidgetOf(window.parent);
            if (!parent)
                return false;
            widget = std::make_unique<WindowWidget>(window.hwnd, parent, Qt::Widget);
            widget->setAcceptDrops(window.kind == WindowKind::Client);
            // A client paints every pixel it is asked to, so Qt need not clear them first; and
            // only over an opaque widget does a scroll move the pixels it keeps rather than
            // have them all painted again.
            widget->setAttribute(Qt::WA_OpaquePaintEvent, window.kind == WindowKind::Client);
            // A child that is a tab stop takes the focus from the keyboard and by a click.
            if (window.style & WS_TABSTOP)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        widgets_[window.hwnd] = std::move(widget);
        ApplyPos(window, SWP_MOVE | SWP_SIZE, NULLHANDLE);
        ApplyStyle(window);
        return true;
    }

    void DestroyNative(WindowRecord& window) override
    {
        widgets_.erase(window.hwnd);
    }

    void ApplyPos(WindowRecord& window, ULONG fl, HWND behind) override
    {
        QWidget* widget = WidgetOf(window.hwnd);
        if (!widget)
            return;
        const SWP pos = window.pos;
        if (fl & (SWP_MOVE | SWP_SIZE)) {
            if (auto* frame = dynamic_cast<FrameWidget*>(widget))
                frame->Place(pos);
            else if (window.kind == WindowKind::Dialog || window.kind == WindowKind::Control)
                PlaceDialogWidget(*widget, window, fl);
            else
                widget->setGeometry(ChildRect(window));
        }
        // A frame the user or the window manager maximised or minimised returns to its
        // normal place and size.
        if ((fl & SWP_RESTORE) && widget->isWindow())
            widget->setWindowState(widget->windowState() &
                                   ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        if ((fl & SWP_ZORDER) && behind == HWND_TOP)
            widget->raise();
        if (fl & (SWP_SHOW | SWP_HIDE))
            ApplyStyle(window);
        if (fl & SWP_ACTIVATE) {
            // A window asked to the front must be seen: a minimised one comes back first.
            if (widget->isMinimized())
                widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
            widget->activateWindow();
        }
    }

    void ApplyText(WindowRecord& window) override
    {
        QWidget* widget = WidgetOf(window.hwnd);
        if (widget && (window.kind == WindowKind::Frame || window.kind == WindowKind::Dialog))
            widget->setWindowTitle(ToQString(window.text));
        else if (widget && window.kind == WindowKind::Control)
            ShowControl(*widget, window);
    }

    void ApplyAccessibleTexts(WindowRecord& window, const std::vector<std::size_t>& renamed,
                              std::size_t previousCount) override
    {
        if (QWidget* widget = WidgetOf(window.hwnd))
            AnnounceAccessibleTexts(*widget, renamed, previousCount);
    }

    void ApplyAccessibleDescriptions(WindowRecord& window, const std::vector<std::size_t>& changed) override
    {
        if (QWidget* widget = WidgetOf(window.hwnd))
            AnnounceAccessibleDescriptions(*widget, changed);
    }

    void ApplyControl(WindowRecord& control) override
    {
        if (QWidget* widget = WidgetOf(control.hwnd))
            ShowControl(*widget, control);
    }

    POINTL CharBox(const std::string& font) override { return DialogCharBox(font); }

    LONG ControlTextWidth(const std::string& windowClass, const std::string& font,
                          const std::string& utf8) override
    {
        return DialogControlTextWidth(windowClass, font, utf8);
    }

    // Window managers draw titles in the desktop's font, commonly bold, after the window's
    // icon and before up to three buttons, each about as wide as the title bar is high; one
    // more such square is left for the gaps between them.
    LONG TitleWidth(const std::string& utf8) override
    {
        QFont font = QApplication::font();
        font.setBold(true);
        const QFontMetrics metrics(font);
        constexpr int kSquares = 5;
        return metrics.horizontalAdvance(QString::fromStdString(utf8)) +
               kSquares * std::max<LONG>(SysValue(SV_CYTITLEBAR), metrics.height());
    }

    void ApplyStyle(WindowRecord& window) override
    {
        QWidget* widget = WidgetOf(window.hwnd);
        if (!widget)
            return;
        widget->setEnabled(!(window.style & WS_DISABLED));
        widget->setUpdatesEnabled(window.updateEnabled);
        const bool shown = (window.style & WS_VISIBLE) != 0;
        // A manager that took the screen just before (it has published its list already) may
        // still drop the request of a window shown now.
        if (shown && widget->isWindow() && !widget->isVisible())
            QTimer::singleShot(0, [this] { MapLostWindows(); });
        widget->setVisible(shown);
    }

    // Qt sets the hint on a mapped window in place (the window manager's state message) where
    // changing the widget's own flags would unmap and re-create it; the widget is told the
    // same flags so a later re-creation keeps the hint.
    void ApplyKeepAbove(WindowRecord& frame) override
    {
        QWidget* widget = WidgetOf(frame.hwnd);
        if (!widget)
            return;
        Qt::WindowFlags flags = widget->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, frame.keepAbove);
        widget->overrideWindowFlags(flags);
        if (QWindow* native = widget->windowHandle())
            native->setFlags(flags);
    }

    void ApplyPresParam(WindowRecord& window, ULONG id) override
    {
        QWidget* widget = WidgetOf(window.hwnd);
        if (widget && window.kind == WindowKind::Control)
            ShowControl(*widget, window);
        if (!widget || id != PP_FONTNAMESIZE)
            return;
        const std::vector<BYTE>& value = window.presParams[id];
        const std::string name(value.begin(), std::find(value.begin(), value.end(), BYTE{0}));
        widget->setFont(FontFromName(name));
    }

    void Invalidate(WindowRecord& window, const RECTL* rect) override
    {
        QWidget* widget = WidgetOf(window.hwnd);
        if (!widget)
            return;
        if (!rect) {
            widget->update();
            return;
        }
        widget->update(QRect(rect->xLeft, widget->height() - rect->yTop,
                             rect->xRight - rect->xLeft, rect->yTop - rect->yBottom));
    }

    void Scroll(WindowRecord& window, LONG dx, LONG dy, const RECTL& rect) override
    {
        if (QWidget* widget = WidgetOf(window.hwnd))
            widget->scroll(dx, -dy,
                           QRect(rect.xLeft, widget->height() - rect.yTop, rect.xRight - rect.xLeft,
                                 rect.yTop - rect.yBottom));
    }

    void Focus(WindowRecord& window) override
    {
        if (QWidget* widget = WidgetOf(window.hwnd)) {
            widget->activateWindow();
            widget->setFocus();
            // A spin button's field given the focus is selected, as Tab leaves it, so typing
            // replaces what it held.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
                spin->selectAll();
        }
    }

    void ApplyItemAttribute(WindowRecord& menu, SHORT item, ULONG attribute) override
    {
        if (QWidget* widget = WidgetOf(menu.hwnd))
            ShowItemAttribute(*widget, item, attribute);
    }

    void PopupMenu(WindowRecord& menu, POINTL at, ULONG /*fs*/) override
    {
        // Qt keeps a pop-up menu on the screen by itself, as the constrain flags ask.
        if (auto* popup = qobject_cast<QMenu*>(WidgetOf(menu.hwnd)))
            popup->popup(ToQt(at.x, at.y));
    }

    RECTL DesktopRect() override { return RECTL{0, 0, VirtualDesktop().width(), DesktopHeight()}; }

    std::vector<RECTL> MonitorRects() override
    {
        std::vector<RECTL> monitors;
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->geometry();
            const POINTL bottomLeft = ToPm(area.topLeft(), area.height());
            const RECTL rect{bottomLeft.x, bottomLeft.y, bottomLeft.x + area.width(), bottomLeft.y + area.height()};
            monitors.insert(screen == primary ? monitors.begin() : monitors.end(), rect);
        }
        return monitors;
    }

    LONG SysValue(LONG id) override
    {
        const Decoration decoration = WmDecoration();
        switch (id) {
        case SV_CXSCREEN:
            return VirtualDesktop().width();
        case SV_CYSCREEN:
            return DesktopHeight();
        case SV_CXBORDER:
        case SV_CYBORDER:
            return 1;
        case SV_CXSIZEBORDER:
            return decoration.margins.left();
        case SV_CYSIZEBORDER:
            return decoration.margins.bottom();
        case SV_CYTITLEBAR:
            return decoration.margins.top() - decoration.margins.bottom();
        case SV_CYMENU:
            return MenuBarHeight();
        case SV_DEVICESCALE: {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen != nullptr ? static_cast<LONG>(std::lround(screen->devicePixelRatio() * 100)) : 0;
        }
        default:
            return 0;
        }
    }

    POINTL PointerPos() override
    {
        // The pixel under the pointer, whose top edge the pointer's position is.
        return ToPm(QCursor::pos(), 1);
    }

    ULONG ShowMessageBox(const MessageBoxRequest& request) override
    {
        QWidget* owner = WidgetOf(request.owner);
        QMessageBox box(BoxIcon(request.style), ToQString(request.caption),
                        ToQString(request.text), BoxButtons(request.style),
                        owner ? owner->window() : nullptr);
        QMessageBox* const outer = std::exchange(shownBox_, &box);
        const int answer = box.exec();
        shownBox_ = outer;
        return BoxAnswer(answer);
    }

    bool ChooseFont(HWND owner, std::string& font) override
    {
        QWidget* ownerWidget = WidgetOf(owner);
        bool chosen = false;
        const QFont picked =
            QFontDialog::getFont(&chosen, FontFromName(font), ownerWidget ? ownerWidget->window() : nullptr);
        if (!chosen)
            return false;
        // The window's fonts are named by size and family; a style beyond the family is not kept.
        const int points = std::max(1, static_cast<int>(std::lround(picked.pointSizeF())));
        font = Utf8ToCp850(std::to_string(points) + "." + picked.family().toStdString());
        return true;
    }

    bool ChooseColour(HWND owner, const std::string& title, ULONG& rgb) override
    {
        QWidget* ownerWidget = WidgetOf(owner);
        const QColor picked = QColorDialog::getColor(QColor(QRgb(rgb)), ownerWidget ? ownerWidget->window() : nullptr,
                                                     ToQString(title));
        if (!picked.isValid())
            return false;
        rgb = picked.rgb() & 0xFFFFFF;
        return true;
    }

    void EndMessageBox() override
    {
        if (shownBox_ != nullptr)
            shownBox_->done(QMessageBox::Cancel);
    }

private:
    // Shown windows whose map request a starting window manager lost are shown again, and
    // placed where the core has them, not where the manager would put a new window. A window
    // just shown looks the same until the manager has served its request, so only a window
    // found so at two checks in a row counts as lost. A manager may publish its list before it
    // serves requests and drop one sent at once, so the checks repeat a few times, further
    // apart each time, while a window is still unshown.
    void MapLostWindows(int attempt = 0)
    {
        std::vector<HWND> unshown;
        for (const auto& [hwnd, widget] : widgets_)
            if (widget->isWindow() && LostByWindowManager(*widget))
                unshown.push_back(hwnd);
        const std::vector<HWND> suspects = std::exchange(unshownBefore_, unshown);
        if (unshown.empty())
            return;
        if (constexpr int kAttempts = 9; attempt + 1 < kAttempts)
            QTimer::singleShot(std::chrono::milliseconds(100 << attempt), [this, attempt] { MapLostWindows(attempt + 1); });
        for (const HWND hwnd : unshown) {
            const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
            QWidget* widget = WidgetOf(hwnd);
            if (attempt == 0 || std::ranges::find(suspects, hwnd) == suspects.end() || !window || !widget)
                continue;
            widget->hide();
            widget->show();
            ApplyPos(*window, SWP_MOVE | SWP_SIZE, NULLHANDLE);
        }
    }

    // The desktop's origin is the bottom left of all the screens together, so when the screens
    // change, a window that stays where it stands on the screen may stand at other desktop
    // coordinates: each shown frame and dialog takes its position anew from where it stands
    // before the frames hear of the change and place themselves.
    void FollowScreens()
    {
        std::vector<HWND> shown;
        for (const auto& [hwnd, widget] : widgets_)
            if (widget->isWindow() && widget->isVisible())
                shown.push_back(hwnd);
        for (const HWND hwnd : shown) {
            const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
            QWidget* widget = WidgetOf(hwnd);
            if (window && widget && (window->kind == WindowKind::Frame || window->kind == WindowKind::Dialog))
                ReportOuterGeometry(hwnd, *widget);
        }
        TellDesktopFrames(WM_DESKTOPCHANGED);
    }

    // The height of a menu bar in the menus' font, measured once.
    static LONG MenuBarHeight()
    {
        static const LONG height = [] {
            QMenuBar bar;
            bar.setFont(FontFromName("8.Helv"));
            bar.addAction("X");
            return static_cast<LONG>(bar.sizeHint().height());
        }();
        return height;
    }

    QWidget* WidgetOf(HWND hwnd) const
    {
        const auto it = widgets_.find(hwnd);
        return it == widgets_.end() ? nullptr : it->second.get();
    }

    // A child's rectangle in its parent widget. A frame's widget starts inside the window
    // manager's decoration, which the frame's own coordinates include.
    QRect ChildRect(const WindowRecord& child) const
    {
        const std::shared_ptr<WindowRecord> parent = FindWindow(child.parent);
        const QWidget* parentWidget = WidgetOf(child.parent);
        if (!parent || !parentWidget)
            return QRect(child.pos.x, 0, child.pos.cx, child.pos.cy);
        QPoint inset(0, 0);
        if (const auto* frame = dynamic_cast<const FrameWidget*>(parentWidget))
            inset = QPoint(frame->Margins().left(), frame->Margins().top());
        else if (parent->kind == WindowKind::Dialog) {
            // A dialog's widget is its inside, as its controls count from it.
            const RECTL insets = FrameInsets(parent->frameFlags);
            inset = QPoint(insets.xLeft, insets.yTop);
        }
        const LONG top = parent->pos.cy - (child.pos.y + child.pos.cy);
        return QRect(child.pos.x - inset.x(), top - inset.y(), child.pos.cx, child.pos.cy);
    }

    // The program's name, and X as the platform unless the user chose one.
    int argc_ = 1;
    char argv0_[9] = "tarnwick";
    char platformFlag_[10] = "-platform";
    char platformName_[4] = "xcb";
    std::array<char*, 4> argv_{argv0_, platformFlag_, platformName_, nullptr};
    std::unique_ptr<QApplication> ownApp_;
    std::unique_ptr<WindowManagerWatch> windowManagerWatch_;
    std::unique_ptr<ScreenWatch> screenWatch_;
    std::unique_ptr<SchemeWatch> schemeWatch_;
    std::thread fontsRead_; // reads the font database while the start goes on
    QMessageBox* shownBox_ = nullptr; // the innermost box this (the main) thread shows
    std::vector<HWND> unshownBefore_;  // the windows neither mapped nor managed at the last check
    std::unordered_map<HWND, std::unique_ptr<QWidget>> widgets_;
};

} // namespace

DisplayDriver& HostDisplay()
{
    static QtDisplay display;
    return display;
}

} // namespace platform

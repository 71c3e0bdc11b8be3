/*
 * Watches the window manager over Qt's own X11 connection. The event filter runs a callback when
 * the root window's client list changes, and LostByWindowManager asks the X server about one
 * window's present state. Without an X11 connection the filter ignores events and no window counts
 * as lost.
 */
#include "platform/qt/qt_window_manager_watch.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

namespace {

xcb_connection_t* XConnection()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's reply. The 0 lets the server create an atom that does not exist yet, so
// NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

WindowManagerWatch::WindowManagerWatch(std::function<void()> listChanged) : listChanged_(std::move(listChanged))
{
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr)
        return;
    // Qt already asks for the root window's property changes (it follows the work area).
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    clientList_ = Atom(connection, "_NET_CLIENT_LIST");
}

bool WindowManagerWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (clientList_ == XCB_ATOM_NONE || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    // The zero timer runs the callback from the event loop, after Qt has finished with this event.
    if (change->window == root_ && change->atom == clientList_)
        QTimer::singleShot(0, listChanged_);
    return false;
}

bool LostByWindowManager(const QWidget& window)
{
    xcb_connection_t* connection = XConnection();
    // The created test must precede winId(), which would otherwise create a native window as a
    // side effect.
    if (connection == nullptr || !window.isVisible() || window.isMinimized() || !window.testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto attributesCookie = xcb_get_window_attributes(connection, id);
    // A length of 0 fetches no data: the reply's type alone tells whether the property exists,
    // being NONE when it does not.
    const auto stateCookie = xcb_get_property(connection, 0, id, Atom(connection, "WM_STATE"), XCB_ATOM_ANY, 0, 0);
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr), &std::free);
    const ReplyPtr<xcb_get_property_reply_t> state(xcb_get_property_reply(connection, stateCookie, nullptr),
                                                   &std::free);
    // Both signs are needed, unmapped and without WM_STATE; a failed reply counts as not lost.
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED && state && state->type == XCB_ATOM_NONE;
}

} // namespace platform

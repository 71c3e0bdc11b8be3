// Desktop notices over the session bus: one Notify call on org.freedesktop.Notifications.
#include "platform/desktop_notice.h"

#include "platform/qt/qt_text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

namespace {

// A service answers at once; one that hangs keeps the window waiting no longer than this.
constexpr int kAnswerWaitMs = 2000;
// -1 lets the service decide how long the notice stays.
constexpr int kServiceDecidesExpiry = -1;

} // namespace

bool ShowNotice(std::string_view title, std::string_view body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    // Application name, the notice it replaces (none), icon, summary, body, actions, hints, expiry.
    call << QStringLiteral("Tarnwick") << 0U << QString() << platform::FromCp850(title) << platform::FromCp850(body)
         << QStringList() << QVariantMap() << kServiceDecidesExpiry;
    return bus.call(call, QDBus::Block, kAnswerWaitMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace desktop

// Desktop notices over the session bus: one Notify call on org.freedesktop.Notifications, whose
// answer comes back through the window's event loop, so the window never waits for the service.
#include "platform/desktop_notice.h"

#include "platform/qt/qt_text.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace desktop {

namespace {

// A service answers at once; one that hangs counts as none after this.
constexpr int kAnswerWaitMs = 2000;
// -1 lets the service decide how long the notice stays.
constexpr int kServiceDecidesExpiry = -1;

// The notices shown from this thread whose answers have not come yet.
thread_local int unanswered = 0;

} // namespace

void ShowNotice(std::string_view title, std::string_view body, NoticeAnswer answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    // Application name, the notice it replaces (none), icon, summary, body, actions, hints, expiry.
    call << QStringLiteral("Tarnwick") << 0U << QString() << platform::FromCp850(title) << platform::FromCp850(body)
         << QStringList() << QVariantMap() << kServiceDecidesExpiry;
    // The application owns the watcher until it has told its answer, which deletes it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerWaitMs), QCoreApplication::instance());
    ++unanswered;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                         --unanswered;
                         done->deleteLater();
                         answered(!done->isError());
                     });
}

void WaitForNoticeAnswers()
{
    while (unanswered > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace desktop

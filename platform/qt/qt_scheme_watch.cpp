#include "platform/qt/qt_scheme_watch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>

#include <utility>

namespace platform {

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kColorScheme[] = "color-scheme";
constexpr unsigned kPreferDark = 1;
// The portal answers at once or not at all; the start does not wait for it either way.
constexpr int kPortalTimeoutMs = 2000;

bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

// A dark palette for a theme that has none: light text on dark fields, the highlight blue.
QPalette DarkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x24, 0x24, 0x24);
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette palette(text, window, window.lighter(150), window.darker(200), window.darker(150), text, text, base,
                     window);
    palette.setColor(QPalette::AlternateBase, base.lighter(120));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Link, QColor(0x6C, 0xB4, 0xFF));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

// The portal's Read answers a variant holding the variant of the value.
unsigned SchemeOf(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value.toUInt();
}

} // namespace

SchemeWatch::SchemeWatch(std::function<void()> changed) : themePalette_(QGuiApplication::palette())
{
    told_.setSingleShot(true);
    told_.setInterval(0);
    QObject::connect(&told_, &QTimer::timeout, std::move(changed));
    readAgain_.setSingleShot(true);
    readAgain_.setInterval(0);
    QObject::connect(&readAgain_, &QTimer::timeout, this, [this] { ReadPortal(); });
    qApp->installEventFilter(this);
    // Any setting the portal announces has the scheme read anew, so the signal needs no
    // arguments taken apart; only the appearance's namespace is asked for.
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kSettingsInterface, "SettingChanged",
                                          &readAgain_, SLOT(start()));
    ReadPortal();
}

void SchemeWatch::ReadPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, "Read");
    call << QString(kAppearance) << QString(kColorScheme);
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kPortalTimeoutMs), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        const QDBusPendingReply<QVariant> reply = *answered;
        // No portal, or one without the setting: the platform theme's palette stands.
        if (!reply.isError())
            Follow(SchemeOf(reply.value()));
        answered->deleteLater();
    });
}

void SchemeWatch::Follow(unsigned scheme)
{
    const bool dark = scheme == kPreferDark;
    applying_ = true;
    if (dark && !IsDark(themePalette_) && !darkOfOurOwn_) {
        darkOfOurOwn_ = true;
        QApplication::setPalette(DarkPalette());
    } else if (!dark && darkOfOurOwn_) {
        darkOfOurOwn_ = false;
        QApplication::setPalette(themePalette_);
    }
    applying_ = false;
}

bool SchemeWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        // A palette the theme gave while none of ours stands is the theme's new one.
        if (!applying_ && !darkOfOurOwn_)
            themePalette_ = QGuiApplication::palette();
        told_.start();
    }
    return false;
}

} // namespace platform

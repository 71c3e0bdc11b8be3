// The window's colours on the offscreen display: the default pair is the desktop's entry field
// with its own text colour, on a light and a dark palette and when the palette changes while the
// window is shown; colours the user gave stay.
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "monitor/interface_table.h"
#include "platform/pmgpi.h"
#include "platform/prf.h"
#include "platform/testing/chooser_hook.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/session_bus.h"
#include "support/temp_dir.h"
#include "window/client_window.h"
#include "window/main_window.h"
#include "window/rows.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <utility>

namespace {

QPalette Scheme(QColor base, QColor text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// How many of the client's pixels have exactly that colour.
int PixelsOf(const QColor& colour)
{
    QApplication::processEvents();
    QWidget* client = ClientWidget();
    if (client == nullptr)
        return -1;
    const QImage image = client->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

class DesktopColours : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        OpenSessionBus();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartMainThread();
        started_ = true;
        saved_ = QApplication::palette();
        const TableTextsLock lock = LockTableTexts();
        interfaceTable[0].shown = 1;
        SetLineText(lock, 0, "Ethernet", {10, 0, 0, 1}, 1500);
        SetOctetTexts(lock, 0, 123456, 7890);
        SetRateText(lock, 0, 2048, 4096, FigureUnit::Bytes);
        shownCount = 1;
    }
    void TearDown() override
    {
        if (started_) {
            QApplication::setPalette(saved_);
            EndMainThread();
        }
        TempDirTest::TearDown();
    }

    // No desktop portal of the host's may turn the test's light scheme dark.
    virtual void OpenSessionBus() { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1); }

    QPalette saved_;
    bool started_ = false;
};

const QColor kLightBase(0xFF, 0xFF, 0xFF);
const QColor kLightText(0x00, 0x00, 0x00);
const QColor kDarkBase(0x24, 0x24, 0x24);
const QColor kDarkText(0xE6, 0xE6, 0xE6);

TEST_F(DesktopColours, TheDefaultPairIsTheEntryFieldsOwnOnALightAndADarkScheme)
{
    for (const auto& [base, text] : {std::pair{kLightBase, kLightText}, std::pair{kDarkBase, kDarkText}}) {
        QApplication::setPalette(Scheme(base, text));
        CreateMainWindow();
        EXPECT_GT(PixelsOf(base), 0) << base.name().toStdString();
        EXPECT_GT(PixelsOf(text), 0) << "text in " << text.name().toStdString() << " on " << base.name().toStdString();
        WinDestroyWindow(hwndFrame);
    }
}

// The portal's colour scheme, on a private session bus with a settings portal of the test's own
// that starts with no preference; the platform theme's palette is a light one throughout.
class PortalScheme : public DesktopColours {
protected:
    void OpenSessionBus() override
    {
        if (!StartSessionBus(bus_))
            GTEST_SKIP() << "no dbus-daemon";
        const std::filesystem::path ready = Dir() / "ready";
        portal_ = Spawn({"/usr/bin/python3", SETTINGS_PORTAL_PATH, Reads().string(), ready.string(), "0"});
        ASSERT_GT(portal_, 0);
        while (!std::filesystem::exists(ready)) {
            ASSERT_EQ(::waitpid(portal_, nullptr, WNOHANG), 0) << "the settings portal ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void TearDown() override
    {
        End(portal_);
        DesktopColours::TearDown();
        End(bus_);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::filesystem::path Reads() const { return Dir() / "reads"; }

    // Runs the window's events until the portal has been read `count` times and `colour` is
    // painted; false when that has not come about within ten seconds. The events are waited
    // for as the program's own loop waits: the bus's signals reach the window only then.
    bool Painted(std::size_t count, const QColor& colour)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            const std::string reads = ReadFile(Reads());
            if (static_cast<std::size_t>(std::ranges::count(reads, '\n')) >= count && PixelsOf(colour) > 0)
                return true;
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return false;
    }

    // Has the portal turn dark (SIGUSR1) or light (SIGUSR2) and tell it.
    void Turn(int signal) const { ASSERT_EQ(::kill(portal_, signal), 0); }

    pid_t bus_ = -1;
    pid_t portal_ = -1;
};

TEST_F(PortalScheme, TheWindowTurnsLightOnDarkWhenThePortalSaysDarkAndBackWhenItSaysLight)
{
    QApplication::setPalette(Scheme(kLightBase, kLightText));
    CreateMainWindow();
    // Read once at the start, after the watch has asked to hear of changes.
    ASSERT_TRUE(Painted(1, kLightText)) << "the portal was not read at the start";
    const QImage light = ClientWidget()->grab().toImage();
    Turn(SIGUSR1);
    ASSERT_TRUE(Painted(2, kDarkText)) << "no light text after the portal turned dark";
    EXPECT_GT(PixelsOf(kDarkBase), 0);
    EXPECT_EQ(PixelsOf(kLightText), 0) << "black text left on the dark field";
    Turn(SIGUSR2);
    ASSERT_TRUE(Painted(3, kLightBase)) << "no light field after the portal turned light";
    EXPECT_EQ(ClientWidget()->grab().toImage(), light) << "the window is not as it was before the dark scheme";
    WinDestroyWindow(hwndFrame);
}

TEST_F(DesktopColours, AChangeOfSchemeIsFollowedAtOnceAndChosenColoursStay)
{
    QApplication::setPalette(Scheme(kLightBase, kLightText));
    CreateMainWindow();
    ASSERT_GT(PixelsOf(kLightText), 0);
    QApplication::setPalette(Scheme(kDarkBase, kDarkText));
    EXPECT_GT(PixelsOf(kDarkBase), 0);
    EXPECT_GT(PixelsOf(kDarkText), 0);
    EXPECT_EQ(PixelsOf(kLightText), 0) << "black text left on the dark field";

    const LONG chosen = 0xFFFFC0;
    WinSetPresParam(hwndClient, PP_BACKGROUNDCOLOR, sizeof chosen, &chosen);
    QApplication::setPalette(Scheme(kLightBase, kLightText));
    EXPECT_GT(PixelsOf(QColor(0xFF, 0xFF, 0xC0)), 0);
    EXPECT_EQ(PixelsOf(kDarkBase), 0);
    EXPECT_EQ(settings.backColour, chosen);
    WinDestroyWindow(hwndFrame);
}

} // namespace

namespace {

// What the client was told of its presentation parameters, in order.
std::vector<ULONG> told;

MRESULT RecordingClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PRESPARAMCHANGED)
        told.push_back(LONGFROMMP(mp1));
    return ClientWindowProc(hwnd, msg, mp1, mp2);
}

struct Outcome {
    std::vector<ULONG> told;
    std::string stored; // the three keys' bytes as saved
    bool operator==(const Outcome&) const = default;
};

std::string StoredBytes()
{
    std::string bytes;
    for (const char* key : {"font", "backcolour", "fontcolour"}) {
        std::array<char, 64> value{};
        ULONG n = value.size();
        if (PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", key, value.data(), &n))
            bytes += std::string(key) + "=" + std::string(value.data(), n) + ";";
    }
    return bytes;
}

enum class Way { Font, Background, Text };

class ChoiceAsDrop : public DesktopColours, public ::testing::WithParamInterface<Way> {
protected:
    // Makes the window afresh, lets give() hand it the font or colour, and saves.
    static Outcome Given(const std::function<void()>& give)
    {
        PrfWriteProfileData(HINI_USERPROFILE, "zelquorbit", nullptr, nullptr, 0);
        LoadSettings();
        WinRegisterClass(mainHab, kClientClass, RecordingClient, CS_SIZEREDRAW, 0);
        CreateMainWindow();
        told.clear();
        give();
        // Shown as the user sees it: a paint reads the colours back, as it does after any drop.
        QApplication::processEvents();
        Outcome outcome{told, {}};
        WinSendMsg(hwndFrame, WM_SAVEAPPLICATION, 0, 0);
        outcome.stored = StoredBytes();
        WinDestroyWindow(hwndFrame);
        return outcome;
    }
};

TEST_P(ChoiceAsDrop, EndsInTheMessagesAndSavedBytesOfTheMatchingDrop)
{
    const Way way = GetParam();
    const QColor colour(0x12, 0x34, 0x56);
    const Outcome dropped = Given([&] {
        QMimeData data;
        if (way == Way::Font)
            data.setText("14.DejaVu Sans");
        else
            data.setColorData(colour);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::NoButton,
                         way == Way::Text ? Qt::ControlModifier : Qt::NoModifier);
        static_cast<QObject*>(ClientWidget())->event(&event);
    });
    platform::SetChooserHook([&](platform::ChooserRequest& request) {
        if (request.kind == platform::ChooserRequest::Kind::Font)
            request.font = "14.DejaVu Sans";
        else
            request.rgb = colour.rgb() & 0xFFFFFF;
        // The Colours dialog is left with its OK once the colour is given.
        if (currentDialog != NULLHANDLE)
            WinPostMsg(currentDialog, WM_COMMAND, MPFROMSHORT(kCtlOk), 0);
        return true;
    });
    const Outcome chosen = Given([&] {
        if (way == Way::Font) {
            WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdFont), 0);
            return;
        }
        QTimer::singleShot(0, [way] {
            WinPostMsg(currentDialog, WM_COMMAND, MPFROMSHORT(way == Way::Text ? kCtlText : kCtlBackground), 0);
        });
        WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdColours), 0);
    });
    platform::SetChooserHook(nullptr);
    ASSERT_FALSE(dropped.told.empty());
    EXPECT_EQ(chosen.told, dropped.told);
    EXPECT_EQ(chosen.stored, dropped.stored);
}

INSTANTIATE_TEST_SUITE_P(FontBackgroundText, ChoiceAsDrop, ::testing::Values(Way::Font, Way::Background, Way::Text));

} // namespace

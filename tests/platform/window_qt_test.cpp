// The window core on the Qt display (offscreen): modal loops, coordinates, drawing, text.
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_font.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFontInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>
#include <thread>

namespace {

constexpr ULONG UM_TEST = WM_USER + 3;
std::atomic<int> served{0};
std::atomic<bool> sendDone{false};

MRESULT PaintingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case UM_TEST:
        ++served;
        return 99;
    case WM_PAINT: {
        RECTL rect{};
        const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &rect, 0xFFFFFF);
        GpiSetColor(hps, 0xFF0000);
        const POINTL from{0, 5};
        const POINTL to{rect.xRight - 1, 5};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
        GpiSetColor(hps, 0x0000FF);
        const POINTL at{2, 20};
        GpiMove(hps, &at);
        GpiCharString(hps, 2, "\x19\x18");
        WinEndPaint(hps);
        return 0;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class QtDisplay : public WindowFixture {
protected:
    QtDisplay() : WindowFixture("PAINT", PaintingProc) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        ASSERT_NE(qApp, nullptr);
        frame = Frame(0, 0, "T", client);
        ASSERT_NE(frame, NULLHANDLE);
    }

    static QWidget* FrameWidget()
    {
        const auto widgets = QApplication::topLevelWidgets();
        const auto it = std::find_if(widgets.begin(), widgets.end(),
                                     [](QWidget* w) { return w->windowTitle() == "T"; });
        return it == widgets.end() ? nullptr : *it;
    }

    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};

TEST_F(QtDisplay, SendsAndPostsAreServedWhileAMessageBoxIsOpen)
{
    MRESULT result = 0;
    std::thread sender([&] {
        WinPostMsg(client, UM_TEST, 0, 0);
        result = WinSendMsg(client, UM_TEST, 0, 0);
        sendDone = true;
    });
    // Closes the box once the other thread's send came back, proving it was served inside.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (sendDone)
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
    });
    closer.start(5);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "waiting", "modal", 1, MB_OK | MB_INFORMATION);
    sender.join();
    EXPECT_EQ(result, 99u);
    EXPECT_EQ(served, 2) << "the post too was dispatched by the box's loop";
}

// A shut-down signal while a box waits for its answer: the box goes at once, answered as
// Cancel, and the quit reaches the message loop.
TEST_F(QtDisplay, AQuitPostedWhileABoxIsOpenEndsTheBox)
{
    QTimer::singleShot(10, [this] { WinPostMsg(client, WM_QUIT, 0, 0); });
    // Should the box stay, it is closed after a while so the test fails rather than hangs.
    bool stayed = false;
    QTimer::singleShot(10000, [&] {
        stayed = true;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "waiting", "modal", 1, MB_OK | MB_INFORMATION),
              ULONG{MBID_CANCEL});
    EXPECT_FALSE(stayed);
    QMSG qmsg{};
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
}

TEST_F(QtDisplay, PlacesFramesWithTheOriginAtTheBottomLeft)
{
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 100, 50, 200, 120, SWP_MOVE | SWP_SIZE));
    WinEnableWindowUpdate(frame, TRUE);
    QWidget* widget = FrameWidget();
    ASSERT_NE(widget, nullptr);
    RECTL desktop{};
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    EXPECT_EQ(widget->frameGeometry().top(), desktop.yTop - (50 + 120));
    EXPECT_EQ(widget->frameGeometry().left(), 100);
    EXPECT_EQ(widget->size(), QSize(200, 120));
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ((std::array{swp.x, swp.y, swp.cx, swp.cy}), (std::array<LONG, 4>{100, 50, 200, 120}));
}

TEST_F(QtDisplay, DrawsWithYUpwardAndTheCodePageArrows)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 120, 60, SWP_MOVE | SWP_SIZE);
    WinEnableWindowUpdate(frame, TRUE);
    QWidget* widget = FrameWidget();
    ASSERT_NE(widget, nullptr);
    const QImage image = widget->grab().toImage();
    ASSERT_EQ(image.height(), 60);
    // The line at y = 5 lies on the sixth pixel row from the bottom, and only there.
    EXPECT_EQ(image.pixelColor(30, 60 - 1 - 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(30, 60 - 1 - 6), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(30, 60 - 1 - 4), QColor(255, 255, 255));
    int blue = 0; // antialiased edges are pale; the strokes themselves are pure blue
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_GT(blue, 4) << "the arrows are drawn in the set colour";
}

struct TrackCase {
    const char* what;
    RECTL start;
    std::vector<int> keys;
    BOOL result;
    RECTL track;
};

// The keyboard drives the tracking as the pointer does: the same loop, the same boundary.
// (Pointer drags are checked on a real display by the end-to-end test.)
class TrackRect : public QtDisplay, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackRect, MovesByTheKeyboardStepWithinTheBoundary)
{
    const TrackCase& c = GetParam();
    TRACKINFO info{};
    info.cxKeyboard = info.cyKeyboard = 8;
    info.rclTrack = c.start;
    info.rclBoundary = RECTL{0, 0, 800, 600};
    info.fs = TF_MOVE | TF_STANDARD | TF_ALLINBOUNDARY;
    // The keys reach the tracker's loop as the user's would, through the event queue.
    QTimer::singleShot(0, [&] {
        for (const int key : c.keys)
            QCoreApplication::postEvent(QApplication::instance(),
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    });
    EXPECT_EQ(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &info), c.result) << c.what;
    EXPECT_EQ((std::array{info.rclTrack.xLeft, info.rclTrack.yBottom, info.rclTrack.xRight,
                          info.rclTrack.yTop}),
              (std::array{c.track.xLeft, c.track.yBottom, c.track.xRight, c.track.yTop}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tracking, TrackRect,
    ::testing::Values(
        TrackCase{"right and up by one step each", {100, 100, 200, 150},
                  {Qt::Key_Right, Qt::Key_Up, Qt::Key_Return}, TRUE, {108, 108, 208, 158}},
        TrackCase{"a step past the left and bottom edges stops there", {4, 3, 104, 53},
                  {Qt::Key_Left, Qt::Key_Down, Qt::Key_Enter}, TRUE, {0, 0, 100, 50}},
        TrackCase{"a step past the top-right corner stops there", {696, 546, 796, 596},
                  {Qt::Key_Right, Qt::Key_Up, Qt::Key_Return}, TRUE, {700, 550, 800, 600}},
        TrackCase{"Esc cancels and gives the rectangle back", {100, 100, 200, 150},
                  {Qt::Key_Right, Qt::Key_Escape}, FALSE, {100, 100, 200, 150}}),
    [](const ::testing::TestParamInfo<TrackCase>& test) { return "case" + std::to_string(test.index); });

TEST_F(QtDisplay, MapsClassicFontNames)
{
    const QFont mono = platform::FontFromName("10.System VIO");
    EXPECT_EQ(mono.pointSize(), 10);
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    EXPECT_EQ(platform::FontFromName("8.Helv").pointSize(), 8);
    EXPECT_EQ(platform::FontFromName("garbage"), QApplication::font());
}

} // namespace

// A background thread that starts while the program ends (an animation just begun, say) must
// not open the display on itself once the main thread has given it up.
TEST_F(QtDisplay, AThreadStartingAfterTheDesktopThreadEndedLeavesTheDisplayClosed)
{
    ASSERT_TRUE(WinDestroyMsgQueue(hmq));
    ASSERT_EQ(qApp, nullptr);
    bool opened = true;
    std::thread late([&] {
        const HAB own = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(own, 0);
        opened = QCoreApplication::instance() != nullptr;
        WinDestroyMsgQueue(queue);
        WinTerminate(own);
    });
    late.join();
    EXPECT_FALSE(opened);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    EXPECT_NE(qApp, nullptr) << "the desktop thread itself takes it up again";
}

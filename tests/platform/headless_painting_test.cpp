// Painting, bitmaps and tracking without a display: the presentation space keeps its state,
// text is laid out in fixed cells, bitmaps are handles, a track ends cancelled.
#include "platform/pmerr.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// Leaves every message to the default handling, so what the tests see comes from the platform
// calls and not from a window procedure of their own.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a sized frame, its client window and a presentation space on that client. The
// set-up order matters: anchor, queue, class, window, font, then the space. TearDown also runs
// after an ASSERT has cut SetUp short, so the handles start as NULLHANDLE rather than with
// undefined values.
class HeadlessPainting : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "CLIENT", ClientProc, 0, 0));
        ULONG flags = 0;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "CLIENT", "", 0, NULLHANDLE, 1, &client);
        ASSERT_NE(frame, NULLHANDLE);
        ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 120, 60, SWP_MOVE | SWP_SIZE));
        // An array and not a pointer, so that sizeof counts the text with its terminating zero: 13
        // characters and 1 make 14 bytes.
        constexpr char kFont[] = "10.System VIO";
        ASSERT_TRUE(WinSetPresParam(client, PP_FONTNAMESIZE, sizeof kFont, kFont));
        hps = WinGetPS(client);
        ASSERT_NE(hps, NULLHANDLE);
    }
    void TearDown() override
    {
        // The space goes first, while its window, queue and anchor still exist.
        WinReleasePS(hps);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HPS hps = NULLHANDLE;
};

TEST_F(HeadlessPainting, TextTakesOneCellPerCharacterOfTheMetricsWidth)
{
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_GT(fm.lAveCharWidth, 0);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    EXPECT_STREQ(fm.szFacename, "System VIO") << "the face of the window's font";

    const POINTL start{7, 3};
    ASSERT_TRUE(GpiMove(hps, &start));
    // Five characters, the two arrows of the control range among them.
    std::array<POINTL, 6> at{};
    // Five characters give six points, the start and the end of each character, so at[i].x is 7
    // plus i cell widths. The bytes 0x19, 0x18 and 0x81 must each take one full cell like the
    // letters.
    ASSERT_TRUE(GpiQueryCharStringPos(hps, 0, 5, "a\x19\x18z\x81", nullptr, at.data()));
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(at[i].x, start.x + static_cast<LONG>(i) * fm.lAveCharWidth) << i;
        EXPECT_EQ(at[i].y, start.y) << i;
    }
    // With these, at[2].x is 7 + 3 + 4 = 14. It counts from 7 again because the query before it
    // did not move the current position.
    const std::array<LONG, 2> increments{3, 4};
    ASSERT_TRUE(GpiQueryCharStringPos(hps, 0, 2, "ab", increments.data(), at.data()));
    EXPECT_EQ(at[2].x, start.x + 7) << "given increments replace the font's";

    ASSERT_EQ(GpiCharString(hps, 5, "a\x19\x18z\x81"), GPI_OK);
    // Asking for zero characters fills only at[0], which makes it a way to read the current
    // position after the string was drawn.
    ASSERT_TRUE(GpiQueryCharStringPos(hps, 0, 0, "", nullptr, at.data()));
    EXPECT_EQ(at[0].x, start.x + 5 * fm.lAveCharWidth) << "the string advanced the position";
}

TEST_F(HeadlessPainting, TextBoxSpansTheCellsFromAscentToDescent)
{
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    std::array<POINTL, TXTBOX_COUNT> box{};
    ASSERT_TRUE(GpiQueryTextBox(hps, 3, "a\x19z", TXTBOX_COUNT, box.data()));
    const LONG right = 3 * fm.lAveCharWidth;
    // The points are top left, bottom left, top right, bottom right and the place where a
    // following string would start. Heights count from the baseline at 0, so the descent is
    // negative.
    const std::array<POINTL, TXTBOX_COUNT> expected{POINTL{0, fm.lMaxAscender}, POINTL{0, -fm.lMaxDescender},
                                                    POINTL{right, fm.lMaxAscender}, POINTL{right, -fm.lMaxDescender},
                                                    POINTL{right, 0}};
    for (size_t i = 0; i < box.size(); ++i)
        EXPECT_EQ((std::array{box[i].x, box[i].y}), (std::array{expected[i].x, expected[i].y})) << i;

    // Starts zeroed, so a point that was not asked for still reads 0, while a filled top right
    // corner would have the width of three cells.
    std::array<POINTL, TXTBOX_COUNT> some{};
    ASSERT_TRUE(GpiQueryTextBox(hps, 3, "a\x19z", 2, some.data()));
    EXPECT_EQ(some[TXTBOX_TOPRIGHT].x, 0) << "only the points asked for are filled";
    EXPECT_FALSE(GpiQueryTextBox(hps, -1, "a", TXTBOX_COUNT, box.data()));
}

TEST_F(HeadlessPainting, ColoursResolveInTheSpacesMode)
{
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, 1), 0x0000FF) << "index 1 of the default table";
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_WHITE), 0xFFFFFF);
    // The mode belongs to the space and changes what a number means: 1 was 0x0000FF through the
    // table and is the colour 0x000001 from here on.
    ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, 1), 0x000001) << "an RGB value in RGB mode";
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, 0x123456), 0x123456);
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_BLACK), 0x000000) << "negative indexes stay special";
    EXPECT_NE(GpiQueryRGBColor(hps, 0, SYSCLR_WINDOWTEXT), GpiQueryRGBColor(hps, 0, SYSCLR_ENTRYFIELD))
        << "text stands out from an entry field";
    ASSERT_TRUE(GpiSetColor(hps, 0x00FF00));
    EXPECT_EQ(GpiQueryColor(hps), 0x00FF00);
}

TEST_F(HeadlessPainting, APaintWithoutASpaceMakesOneForItsDuration)
{
    RECTL rect{};
    // NULLHANDLE asks for a space that lives until WinEndPaint. Nothing has been painted yet, so
    // the rectangle to paint is expected to be the whole client area.
    const HPS painting = WinBeginPaint(client, NULLHANDLE, &rect);
    ASSERT_NE(painting, NULLHANDLE);
    EXPECT_NE(painting, hps);
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(client, &swp));
    EXPECT_EQ((std::array{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}),
              (std::array<LONG, 4>{0, 0, swp.cx, swp.cy}));
    EXPECT_TRUE(WinFillRect(painting, &rect, CLR_WHITE));
    const POINTL to{5, 5};
    EXPECT_EQ(GpiLine(painting, &to), GPI_OK);
    ASSERT_TRUE(WinEndPaint(painting));
    EXPECT_FALSE(GpiSetColor(painting, CLR_BLACK)) << "the paint's own space is gone";
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HPS));

    // The cached space survives its paints.
    ASSERT_EQ(WinBeginPaint(client, hps, nullptr), hps);
    // Ends the paint only. The space was passed in, so it still belongs to the fixture, and
    // TearDown releases it.
    ASSERT_TRUE(WinEndPaint(hps));
    EXPECT_TRUE(GpiSetColor(hps, CLR_BLACK));
}

TEST_F(HeadlessPainting, ASpaceOfAnotherThreadsWindowIsMadeOnThatThread)
{
    HPS made = NULLHANDLE;
    std::thread other([&] {
        made = WinGetPS(client);
        // Posted after WinGetPS has returned, so receiving WM_USER proves that the space request
        // was already served.
        WinPostMsg(client, WM_USER, 0, 0);
    });
    // The other thread's call is served while this thread waits for its message.
    QMSG qmsg{};
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_USER);
    // Joining before WinGetMsg would deadlock, with this thread waiting for the other and the
    // other for its request to be served here. The join also makes the write to made visible
    // before it is read.
    other.join();
    EXPECT_NE(made, NULLHANDLE);
    EXPECT_TRUE(WinReleasePS(made));
}

// An XPM header gives width, height, number of colours and characters per pixel: "2 3 2 1" is 2 by
// 3 pixels, followed by two colour lines and three rows.
constexpr const char* kSmall[] = {"2 3 2 1", "a c #000000", "b c #FFFFFF", "ab", "ba", "ab"};
constexpr const char* kLarge[] = {"4 4 1 1", "a c #000000", "aaaa", "aaaa", "aaaa", "aaaa"};
// The header holds words where numbers belong, so no size can be read from it.
constexpr const char* kBroken[] = {"wide high"};
constexpr std::array<XpmImage, 2> kPicture = {kLarge, kSmall};
constexpr std::array<XpmImage, 1> kUnreadable = {kBroken};
// Static storage keeps the pictures valid after the test that registers them has returned.
constexpr std::array kBitmaps = {ImageResource{10, kPicture}, ImageResource{11, kUnreadable}};

TEST_F(HeadlessPainting, BitmapsAreHandlesThatGoStale)
{
    WinRegisterResources(ResourceTable{.menus = {}, .dialogs = {}, .bitmaps = kBitmaps, .icons = {}});
    const HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, 10, 0, 0);
    ASSERT_NE(hbm, NULLHANDLE);
    // Asks for 20 by 30 instead of the picture's own size, which 0 and 0 stand for. The result has
    // its own handle and outlives the deletion of hbm.
    const HBITMAP scaled = GpiLoadBitmap(hps, NULLHANDLE, 10, 20, 30);
    ASSERT_NE(scaled, NULLHANDLE);
    EXPECT_NE(scaled, hbm);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HBITMAP));
    EXPECT_TRUE(GpiDeleteBitmap(scaled));

    EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, 11, 0, 0), NULLHANDLE) << "no readable image";
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, PMERR_RESOURCE_NOT_FOUND));
    // The id is known here, so the negative width alone causes the refusal, under a different
    // error than a picture that cannot be found.
    EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, 10, -1, 0), NULLHANDLE);
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, PMERR_PARAMETER_OUT_OF_RANGE));
}

TEST_F(HeadlessPainting, ATrackEndsAsACancelledOneWithTheRectangleKept)
{
    TRACKINFO info{};
    info.cxKeyboard = info.cyKeyboard = 8;
    info.rclTrack = RECTL{10, 20, 110, 70};
    info.rclBoundary = RECTL{0, 0, 800, 600};
    info.fs = TF_MOVE | TF_STANDARD | TF_ALLINBOUNDARY;
    EXPECT_FALSE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &info));
    // WinTrackRect returns FALSE for a cancelled track and for a refused argument alike, so only
    // the last error tells the two apart.
    EXPECT_EQ(WinGetLastError(hab), 0u) << "cancelled, not failed";
    EXPECT_EQ((std::array{info.rclTrack.xLeft, info.rclTrack.yBottom, info.rclTrack.xRight, info.rclTrack.yTop}),
              (std::array<LONG, 4>{10, 20, 110, 70}));
}

} // namespace

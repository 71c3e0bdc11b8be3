// The monitor window on the offscreen display: creation, sizing, painting, invalidation,
// commands and the title-bar toggle, driven by messages as the monitor and the user send them.
#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "monitor/interface_table.h"
#include "platform/pmerr.h"
#include "platform/pmgpi.h"
#include "platform/prf.h"
#include "platform/resources.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/invalidation_hook.h"
#include "platform/testing/message_box_hook.h"
#include "platform/usage.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/usage_periods.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/behaviour.h"
#include "window/client_window.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"
#include "window/topmost_keeper.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace {

// Fills the table as a monitor cycle that displays the first n of a few interfaces would.
void ShowInterfaces(LONG n)
{
    const TableTextsLock lock = LockTableTexts();
    for (size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        interfaceTable[slot].shown = static_cast<LONG>(slot) < n ? 1 : 0;
        SetLineText(lock, slot, slot == 1 ? "Ethernet" : "Dialup",
                    {10, 0, static_cast<BYTE>(slot), 1}, 1500);
        SetOctetTexts(lock, slot, 123456, 7890);
        SetRateText(lock, slot, 2048, 4096, FigureUnit::Bytes);
    }
    if (n == 0)
        SetNoConnectionTexts(lock);
    shownCount = n;
}

class MainWindow : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        StartMainThread();
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "BOX[%s]\n", r.text.c_str());
            return MBID_OK;
        });
    }
    void TearDown() override
    {
        platform::SetInvalidationHook(nullptr);
        // An About dialog leaves its animation thread winding down; as the program does at its
        // end, it is waited for before the queues and handle tables it uses go.
        EndAnimation();
        EndMainThread();
        TempDirTest::TearDown();
    }

    // Makes the window and fits it to the rows, as the first cycle does; its client widget.
    static QWidget* CreateLaidOutWindow()
    {
        CreateMainWindow();
        WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
        return ClientWidget();
    }

    static RECTL ClientRect()
    {
        RECTL rect{};
        WinQueryWindowRect(hwndClient, &rect);
        return rect;
    }

    static LONG Decorations()
    {
        LONG d = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
        if (settings.winFramed)
            d += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                 WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
        return d;
    }
};

struct SizeCase {
    LONG shown;
    const char* font;
    LONG framed;
};

class ClientSize : public MainWindow, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ClientSize, FitsTheRowsAndTheFontWithTheFramesDecorations)
{
    const SizeCase& c = GetParam();
    settings.winFramed = c.framed;
    std::snprintf(settings.font, sizeof settings.font, "%s", c.font);
    ShowInterfaces(c.shown);
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);

    const LONG h = lineHeight;
    const LONG rows = c.shown == 0 ? 1 : c.shown;
    const RECTL client = ClientRect();
    EXPECT_EQ(client.yTop, ClientHeight(c.shown, rows, h, 0));
    // Every text of every row fits with its margins; the counters with their four markers and
    // a gap of one average character between the pair.
    const LONG w = charWidth;
    const LONG marker = std::max({w, TextWidth(cachehps, "\x18"), TextWidth(cachehps, "\x19")});
    LONG widest = 0;
    for (LONG slot = 0; slot < rows; ++slot) {
        const SlotTexts texts = CopySlotTexts(LockTableTexts(), slot);
        widest = std::max(widest, TextWidth(cachehps, texts.line.data()) + 10);
        if (c.shown != 0) {
            widest = std::max(widest, TextWidth(cachehps, texts.rate.data()) + 10);
            widest = std::max(widest, 4 + 4 * marker + TextWidth(cachehps, texts.inOctets.data()) +
                                          TextWidth(cachehps, texts.outOctets.data()) + w);
        }
    }
    EXPECT_EQ(client.xRight, widest);
    SWP frame{};
    WinQueryWindowPos(hwndFrame, &frame);
    EXPECT_EQ(frame.cy, client.yTop + Decorations());
}

INSTANTIATE_TEST_SUITE_P(Rows, ClientSize,
                         ::testing::Values(SizeCase{0, "10.System VIO", 0}, SizeCase{1, "10.System VIO", 0},
                                           SizeCase{3, "10.System VIO", 0}, SizeCase{0, "16.System VIO", 0},
                                           SizeCase{1, "16.System VIO", 1}, SizeCase{3, "16.System VIO", 1},
                                           SizeCase{3, "10.System VIO", 1}),
                         [](const ::testing::TestParamInfo<SizeCase>& test) {
                             const SizeCase& c = test.param;
                             return std::to_string(c.shown) + "rows_" + std::string(c.font).substr(0, 2) +
                                    "pt_" + (c.framed ? "framed" : "unframed");
                         });

struct WidestCase {
    const char* what;
    const char* font;
    const char* line;
    ULONG in, out;
    double rate, maxRate;
    int widest; // 0: the interface line, 1: the rate line, 2: the counters
};

class WidestText : public MainWindow, public ::testing::WithParamInterface<WidestCase> {};

TEST_P(WidestText, DecidesTheWidth)
{
    const WidestCase& c = GetParam();
    std::snprintf(settings.font, sizeof settings.font, "%s", c.font);
    ShowInterfaces(1);
    {
        const TableTextsLock lock = LockTableTexts();
        std::snprintf(interfaceTable[0].lineText, sizeof interfaceTable[0].lineText, "%s", c.line);
        SetOctetTexts(lock, 0, c.in, c.out);
        SetRateText(lock, 0, c.rate, c.maxRate, FigureUnit::Bytes);
    }
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    const SlotTexts texts = CopySlotTexts(LockTableTexts(), 0);
    const LONG w = charWidth;
    const LONG marker = std::max({w, TextWidth(cachehps, "\x18"), TextWidth(cachehps, "\x19")});
    const std::array<LONG, 3> needs{TextWidth(cachehps, texts.line.data()) + 10,
                                    TextWidth(cachehps, texts.rate.data()) + 10,
                                    4 + 4 * marker + TextWidth(cachehps, texts.inOctets.data()) +
                                        TextWidth(cachehps, texts.outOctets.data()) + w};
    EXPECT_EQ(std::max_element(needs.begin(), needs.end()) - needs.begin(), c.widest) << "the case's premise";
    EXPECT_EQ(ClientRect().xRight, needs[static_cast<size_t>(c.widest)]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WidestText,
    ::testing::Values(WidestCase{"Line", "10.System VIO", "0x00000009 255.255.255.255 MTU=65536", 12, 34, 0, 0, 0},
                      // The longest figures are those just past a prefix: "0.977 KiB".
                      WidestCase{"LongestRate", "10.System VIO", "Dialup 1.2.3.4 MTU=1500", 12, 34, 1000, 1000, 1},
                      // In a proportional face digits are wider than the line's letters.
                      WidestCase{"LongestCountersInAProportionalFace", "10.Helv", "Wi-Fi 1.2.3.4 MTU=68", 1000,
                                 1000, 0, 0, 2}),
    [](const auto& test) { return std::string(test.param.what); });

struct GrowthCase {
    const char* what;
    LONG framed;
    LONG x; // where the frame's left edge stands before the text grows
};

class GrowingText : public MainWindow, public ::testing::WithParamInterface<GrowthCase> {};

// A figure that outgrows the client between two changes of the rows widens the frame at the
// next repaint, its anchored corner kept; when the rows change the frame fits them again.
TEST_P(GrowingText, WidensTheFrameUntilTheRowsChange)
{
    const GrowthCase& c = GetParam();
    settings.winFramed = c.framed;
    ShowInterfaces(2);
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    WinSetWindowPos(hwndFrame, HWND_TOP, c.x, 100, 0, 0, SWP_MOVE);
    SWP fitted{};
    WinQueryWindowPos(hwndFrame, &fitted);
    ASSERT_EQ(fitted.x, c.x) << "the case's premise";
    const LONG fittedWidth = ClientRect().xRight;

    std::vector<RECTL> invalidated;
    platform::SetInvalidationHook([&](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidated.push_back(r);
    });
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    EXPECT_TRUE(invalidated.empty()) << "texts that still fit move and repaint nothing";

    {
        const TableTextsLock lock = LockTableTexts();
        // The longest figures are those just past a prefix: "0.977 KiB".
        SetRateText(lock, 1, 1000, 1000, FigureUnit::Bytes);
    }
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    const LONG grownWidth = RowTextsWidth(cachehps, CopySlotTexts(LockTableTexts(), 1), true);
    ASSERT_GT(grownWidth, fittedWidth) << "the case's premise";
    EXPECT_EQ(ClientRect().xRight, grownWidth);
    SWP grown{};
    WinQueryWindowPos(hwndFrame, &grown);
    EXPECT_EQ(grown.cy, fitted.cy);
    EXPECT_EQ(grown.y, fitted.y);
    if (c.x == 0)
        EXPECT_EQ(grown.x, 0) << "a frame at the left edge keeps it";
    else
        EXPECT_EQ(grown.x + grown.cx, fitted.x + fitted.cx) << "the right edge stays";

    ShowInterfaces(1);
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    EXPECT_EQ(ClientRect().xRight, RowTextsWidth(cachehps, CopySlotTexts(LockTableTexts(), 0), true))
        << "the row that grew is gone";
    SWP shrunk{};
    WinQueryWindowPos(hwndFrame, &shrunk);
    EXPECT_EQ(shrunk.x + shrunk.cx, c.x == 0 ? shrunk.cx : fitted.x + fitted.cx);
}

INSTANTIATE_TEST_SUITE_P(Frames, GrowingText,
                         ::testing::Values(GrowthCase{"Unframed", 0, 300}, GrowthCase{"Framed", 1, 300},
                                           GrowthCase{"AtTheLeftEdge", 0, 0}),
                         [](const auto& test) { return std::string(test.param.what); });

// One row whose widest text is the one named, at every size of both classic faces.
enum class Widest { Line, Rate, Counters };

struct FontCase {
    const char* face;
    int points;
    Widest widest;
};

class GlyphsAtEveryFontSize : public MainWindow, public ::testing::WithParamInterface<FontCase> {};

// Whatever the font, every glyph lies inside the client: the interface and rate lines keep
// their margin at the right edge and the counters' markers theirs, also after a figure grew.
TEST_P(GlyphsAtEveryFontSize, StayInsideTheClient)
{
    const FontCase& c = GetParam();
    std::snprintf(settings.font, sizeof settings.font, "%d.%s", c.points, c.face);
    settings.backColour = 0xFFFFFF;
    settings.fontColour = 0x000000;
    ShowInterfaces(1);
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    {
        const TableTextsLock lock = LockTableTexts();
        if (c.widest == Widest::Line)
            SetLineText(lock, 0, "Loopback", {127, 0, 0, 1}, 65536);
        if (c.widest == Widest::Rate)
            SetRateText(lock, 0, 1000, 1000, FigureUnit::Bytes);
        if (c.widest == Widest::Counters)
            SetOctetTexts(lock, 0, 1000, 1000);
    }
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);

    QWidget* client = ClientWidget();
    ASSERT_NE(client, nullptr);
    const QImage image = client->grab().toImage();
    const RowDistances d = RowDistancesOf(1, lineHeight, 0);
    // A text's glyphs stand on its baseline, one pixel row above the distance, and reach at
    // most a line height above it.
    const auto expectClearRight = [&](const char* what, LONG distance, LONG margin) {
        const int baseline = static_cast<int>(distance) - 1;
        for (int y = std::max(0, baseline - static_cast<int>(lineHeight) + 1); y <= baseline; ++y)
            for (int x = image.width() - static_cast<int>(margin); x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white))
                    << what << " inks its margin at " << x << "," << y << " of " << image.width();
    };
    expectClearRight("the interface line", d.line, kLineMargin);
    expectClearRight("the counters", d.receivedMarker, kMarkerInset);
    expectClearRight("the rate line", d.rate, kLineMargin);
}

std::vector<FontCase> EveryFontSize()
{
    std::vector<FontCase> cases;
    for (const Widest widest : {Widest::Line, Widest::Rate, Widest::Counters})
        for (const char* face : {"System VIO", "Helv"})
            for (int points = 8; points <= 36; ++points)
                cases.push_back(FontCase{face, points, widest});
    return cases;
}

std::string FontCaseName(const ::testing::TestParamInfo<FontCase>& test)
{
    constexpr std::array<const char*, 3> kWidest{"Line", "Rate", "Counters"};
    std::string face = test.param.face;
    std::erase(face, ' ');
    return std::string(kWidest.at(static_cast<size_t>(test.param.widest))) + "_" + face + "_" +
           std::to_string(test.param.points) + "pt";
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphsAtEveryFontSize, ::testing::ValuesIn(EveryFontSize()), FontCaseName);

// A frame's outer rectangle lies wholly on the desktop; a frame taller than the desktop
// keeps its top edge on it.
void ExpectOnDesktop(const std::string& when)
{
    SWP frame{};
    WinQueryWindowPos(hwndFrame, &frame);
    SCOPED_TRACE(when + ": frame " + std::to_string(frame.x) + "," + std::to_string(frame.y) + " " +
                 std::to_string(frame.cx) + "x" + std::to_string(frame.cy));
    EXPECT_GE(frame.x, desktopRect.xLeft);
    EXPECT_LE(frame.x + frame.cx, desktopRect.xRight);
    EXPECT_LE(frame.y + frame.cy, desktopRect.yTop);
    if (frame.cy <= desktopRect.yTop - desktopRect.yBottom)
        EXPECT_GE(frame.y, desktopRect.yBottom);
    else
        EXPECT_EQ(frame.y + frame.cy, desktopRect.yTop) << "the top edge stays on the desktop";
}

struct PlacementCase {
    const char* what;
    LONG framed;
    LONG rows;
    bool savedPosition; // else the default: 2 pixels in from the left and top edges
};

class FramePlacement : public MainWindow, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FramePlacement, EveryPlacementKeepsTheFrameOnTheDesktop)
{
    const PlacementCase& c = GetParam();
    settings.winFramed = c.framed;
    if (c.savedPosition) // near the top-right corner
        settings.winPos = SWP{0, 60, 240, desktopRect.yTop - 70, desktopRect.xRight - 250, 0, 0, 0, 0};
    ShowInterfaces(c.rows);
    CreateMainWindow();
    ExpectOnDesktop("start");
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    ExpectOnDesktop("auto-size");
    SWP fitted{};
    WinQueryWindowPos(hwndFrame, &fitted);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdTitlebar), 0);
    ExpectOnDesktop("title bar toggled");
    SWP toggled{};
    WinQueryWindowPos(hwndFrame, &toggled);
    if (fitted.cy < desktopRect.yTop - 40 && toggled.cy < desktopRect.yTop - 40) {
        EXPECT_EQ(toggled.x + toggled.cx, fitted.x + fitted.cx) << "the right edge stays";
        EXPECT_EQ(toggled.y + toggled.cy, fitted.y + fitted.cy) << "the top edge stays";
    }
    WinSetPresParam(hwndClient, PP_FONTNAMESIZE, 14, "20.System VIO");
    ExpectOnDesktop("font change");
    ShowInterfaces(c.rows == 21 ? 1 : 21);
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    ExpectOnDesktop("rows changed");
    ShowInterfaces(c.rows);
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    ExpectOnDesktop("rows back");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FramePlacement,
    ::testing::Values(PlacementCase{"Unframed0Default", 0, 0, false}, PlacementCase{"Unframed1Default", 0, 1, false},
                      PlacementCase{"Unframed21Default", 0, 21, false}, PlacementCase{"Framed0Default", 1, 0, false},
                      PlacementCase{"Framed1Default", 1, 1, false}, PlacementCase{"Framed21Default", 1, 21, false},
                      PlacementCase{"Unframed1Saved", 0, 1, true}, PlacementCase{"Framed1Saved", 1, 1, true},
                      PlacementCase{"Unframed21Saved", 0, 21, true}, PlacementCase{"Framed21Saved", 1, 21, true}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(MainWindow, PaintsBlueMarkersAndSeparatorsAtTheirDistances)
{
    settings.backColour = 0xFFFFFF;
    settings.fontColour = 0x000000;
    ShowInterfaces(2);
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);
    const QImage image = client->grab().toImage();
    const LONG h = lineHeight;
    const LONG w = charWidth;
    // The separator under row 1 lies 3H + 6 below the top edge, one pixel thick.
    const int separatorRow = static_cast<int>(RowDistancesOf(1, h, 0).separator) - 1;
    EXPECT_EQ(image.pixelColor(image.width() / 2, separatorRow), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(image.width() / 2, separatorRow - 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() / 2, separatorRow + 1), QColor(Qt::white));

    // The markers stand left of the received counter and right of the sent one, in blue.
    const auto blueIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        return n;
    };
    const int counters = static_cast<int>(RowDistancesOf(1, h, 0).counters);
    EXPECT_GT(blueIn(2, 2 + w, counters - h, counters + 2), 0) << "received marker";
    EXPECT_GT(blueIn(image.width() - w, image.width(), counters - h, counters + 2), 0)
        << "sent marker";
    const int line = static_cast<int>(RowDistancesOf(1, h, 0).line);
    EXPECT_EQ(blueIn(0, image.width(), line - h, line), 0) << "the interface line is not blue";
}

TEST_F(MainWindow, RepaintInvalidatesOnlyTheBandsOfChangedRows)
{
    ShowInterfaces(3);
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    std::vector<RECTL> invalidated;
    platform::SetInvalidationHook([&](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidated.push_back(r);
    });
    interfaceTable[1].changed = 2;
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    ASSERT_EQ(invalidated.size(), 1u);
    const RECTL expected = RowBand(2, lineHeight, 0, ClientRect().xRight, ClientRect().yTop);
    EXPECT_EQ((std::array{invalidated[0].yBottom, invalidated[0].yTop}),
              (std::array{expected.yBottom, expected.yTop}));
    EXPECT_EQ(invalidated[0].xRight, ClientRect().xRight);
}

// Records the client's invalidated rectangles until the next UM_REPAINT has been handled.
std::vector<RECTL> InvalidatedByRepaint()
{
    std::vector<RECTL> invalidated;
    platform::SetInvalidationHook([&](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidated.push_back(r);
    });
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    platform::SetInvalidationHook(nullptr);
    return invalidated;
}

struct StalePixels {
    int count = 0;
    int firstRow = -1; // pixels below the top
};

// Repaints only the given rectangles of the client into shown, as the display does after a
// cycle, and finds the pixels that then differ from a whole repaint.
StalePixels StalePixelsAfterRepainting(QWidget* client, QImage& shown, const std::vector<RECTL>& invalidated)
{
    for (const RECTL& r : invalidated) {
        const QRect band(r.xLeft, client->height() - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
        client->render(&shown, band.topLeft(), QRegion(band));
    }
    QImage whole(client->size(), QImage::Format_RGB32);
    client->render(&whole);
    StalePixels stale;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (shown.pixel(x, y) != whole.pixel(x, y)) {
                ++stale.count;
                if (stale.firstRow < 0)
                    stale.firstRow = y;
            }
    return stale;
}

// What a cycle changes in a table of four rows (slots 0 to 3), and the row bands, counted from
// the top, that must be repainted for the window to show it.
struct RowChangeCase {
    const char* name;
    void (*change)(const TableTextsLock& lock);
    std::vector<LONG> bands;

    friend void PrintTo(const RowChangeCase& c, std::ostream* os) { *os << c.name; }
};

// A link goes and a new one, in a higher slot, comes in the same interval (a first sighting):
// the rows below the one that went move up.
void SwapFirstForNew(const TableTextsLock&)
{
    interfaceTable[0].shown = 0;
    interfaceTable[5].shown = 1;
    interfaceTable[5].changed = 6;
}

// A renamed link takes a slot after the others.
void RenameSecond(const TableTextsLock&)
{
    interfaceTable[1].shown = 0;
    interfaceTable[6].shown = 1;
    interfaceTable[6].changed = 7;
}

void IdleMtuChange(const TableTextsLock& lock)
{
    SetLineText(lock, 2, "Dialup", {10, 0, 2, 1}, 1400);
}

void IdleAddressChange(const TableTextsLock& lock)
{
    SetLineText(lock, 3, "Dialup", {10, 0, 3, 7}, 1500);
}

void NoChange(const TableTextsLock&) {}

const RowChangeCase kRowChanges[] = {
    {"LinkGoneAndNewOneCome", SwapFirstForNew, {1, 2, 3, 4}},
    {"Rename", RenameSecond, {2, 3, 4}},
    {"IdleMtuChange", IdleMtuChange, {3}},
    {"IdleAddressChange", IdleAddressChange, {4}},
    {"NothingChanged", NoChange, {}},
};

class RowChange : public MainWindow, public ::testing::WithParamInterface<RowChangeCase> {};

TEST_P(RowChange, RepaintsEveryRowThatShowsSomethingElse)
{
    ShowInterfaces(4);
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);
    QImage shown(client->size(), QImage::Format_RGB32);
    client->render(&shown);

    GetParam().change(LockTableTexts());
    const std::vector<RECTL> invalidated = InvalidatedByRepaint();
    for (auto& row : interfaceTable)
        row.changed = 0;
    std::vector<LONG> bands;
    for (const RECTL& r : invalidated)
        for (LONG k = 1; k <= 4; ++k)
            if (r.yTop == RowBand(k, lineHeight, 0, ClientRect().xRight, ClientRect().yTop).yTop)
                bands.push_back(k);
    EXPECT_EQ(bands, GetParam().bands);
    const StalePixels stale = StalePixelsAfterRepainting(client, shown, invalidated);
    EXPECT_EQ(stale.count, 0) << "stale pixels from " << stale.firstRow << " pixels below the top";
    // Painted as asked, the rows need nothing more at the next cycle.
    EXPECT_TRUE(InvalidatedByRepaint().empty());
}

INSTANTIATE_TEST_SUITE_P(Window, RowChange, ::testing::ValuesIn(kRowChanges),
                         [](const auto& test) { return std::string(test.param.name); });

// A cycle has only the bands it invalidates repainted; what they then show must equal a whole
// repaint, for the last of many rows as for the first and in a large font as in a small one.
class BandRepaint : public MainWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(BandRepaint, ChangedRowsRepaintedBandByBandMatchAWholeRepaint)
{
    std::snprintf(settings.font, sizeof settings.font, "%s", GetParam());
    constexpr LONG kRows = 21;
    ShowInterfaces(kRows);
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);
    QImage shown(client->size(), QImage::Format_RGB32);
    client->render(&shown);

    {
        const TableTextsLock lock = LockTableTexts();
        for (size_t slot = 0; slot < kRows; ++slot) {
            SetOctetTexts(lock, slot, 987654321, 55555 * (slot + 1));
            SetRateText(lock, slot, 77777, 99999, FigureUnit::Bytes);
            interfaceTable[slot].changed = static_cast<LONG>(slot + 1);
        }
    }
    const std::vector<RECTL> invalidated = InvalidatedByRepaint();
    for (auto& row : interfaceTable)
        row.changed = 0;
    ASSERT_EQ(invalidated.size(), static_cast<size_t>(kRows));
    const StalePixels stale = StalePixelsAfterRepainting(client, shown, invalidated);
    EXPECT_EQ(stale.count, 0) << "stale pixels from " << stale.firstRow << " pixels below the top";
}

INSTANTIATE_TEST_SUITE_P(Fonts, BandRepaint, ::testing::Values("8.Helv", "10.System VIO", "24.Helv"),
                         [](const auto& test) { return std::to_string(test.index); });

TEST_F(MainWindow, RepaintAppliesAChangedTitleOnlyWithTheWindowListOn)
{
    EXPECT_STREQ(appliedTitleText.data(), "Tarnwick");
    ShowInterfaces(1);
    CreateMainWindow();
    SetTitleText(LockTableTexts(), "ppp0", 115200);
    settings.winList = 0;
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    std::array<char, 64> title{};
    WinQueryWindowText(hwndFrame, title.size(), title.data());
    EXPECT_STREQ(title.data(), "Tarnwick");
    settings.winList = 1;
    WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
    WinQueryWindowText(hwndFrame, title.size(), title.data());
    EXPECT_STREQ(title.data(), "I/Face ppp0 115200 bps");
    EXPECT_STREQ(appliedTitleText.data(), "I/Face ppp0 115200 bps");
}

// The tip of the row under the pointer, as Qt asks for it when the pointer rests, in the
// words a person reads; empty while no tip shows.
QString TipAt(QWidget* client, const QPoint& at)
{
    QHelpEvent rest(QEvent::ToolTip, at, client->mapToGlobal(at));
    QApplication::sendEvent(client, &rest);
    if (!QToolTip::isVisible())
        return {};
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText().replace(QChar::LineSeparator, '\n');
}

// The loopback link stands in for a row's link: the tip reads its addresses from the kernel.
TEST_F(MainWindow, RowTipTellsEachRowsLinkAndLatestFigures)
{
    ShowInterfaces(3);
    for (const size_t slot : {0, 1, 2})
        SetSlotFacts(LockTableTexts(), slot, {{'l', 'o'}, 1000 * slot, 5'270'110'390ULL, 257'000.0 * (slot + 1)});
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);

    const LONG second = RowDistancesOf(2, lineHeight, 0).counters;
    const QString tip = TipAt(client, QPoint(20, second));
    EXPECT_TRUE(tip.contains("127.0.0.1/8")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Received 1,000 bytes")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Sent 5,270,110,390 bytes")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("502 KiB/s = 4.11 Mbit/s")) << tip.toStdString();

    // The monitor moves on: the next tip tells the new figures.
    SetSlotFacts(LockTableTexts(), 1, {{'l', 'o'}, 2048, 1, 0});
    const QString later = TipAt(client, QPoint(20, second));
    EXPECT_TRUE(later.contains("Received 2,048 bytes")) << later.toStdString();
    EXPECT_TRUE(later.contains("Sent 1 byte\n")) << later.toStdString();

    // Each row has its own tip, and the bottom of the client belongs to the last row. A name
    // that looks like markup is shown as it is.
    SetSlotFacts(LockTableTexts(), 2, {{'<', 'b', '>', 'x'}, 2000, 0, 0});
    EXPECT_TRUE(TipAt(client, QPoint(20, RowDistancesOf(1, lineHeight, 0).line)).contains("Received 0 bytes"));
    const QString last = TipAt(client, QPoint(20, client->height() - 1));
    EXPECT_TRUE(last.startsWith("<b>x\nNo address now\nReceived 2,000 bytes")) << last.toStdString();
    QToolTip::hideText();
}

// What the usage store counted of the row's link ends its tip; a link the store does not know
// has no such line.
TEST_F(MainWindow, RowTipEndsWithWhatTheStoreCountedOfTheLink)
{
    const std::int64_t now = usage::WallSeconds();
    const usage::WallMoment at{now, usage::LocalUtcOffset(now)};
    for (const auto& [received, second] : {std::pair{100, 1}, std::pair{1124, 2}}) {
        const usage::LinkCounters lo[] = {{"lo", "lo", 24, static_cast<std::uint64_t>(received), received / 2u}};
        ASSERT_EQ(usage::RecordUsage(lo, std::chrono::seconds(second), at), usage::WriteOutcome::Written);
    }
    ShowInterfaces(2);
    SetSlotFacts(LockTableTexts(), 0, {{'l', 'o'}, 1124, 562, 0});
    SetSlotFacts(LockTableTexts(), 1, {{'e', 't', 'h', '9'}, 0, 0, 0});
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);
    const QString tip = TipAt(client, QPoint(20, RowDistancesOf(1, lineHeight, 0).counters));
    const QString line = QString::fromUtf8("\nToday received 1.00 KiB, sent 512 B \u00b7 this month received 1.00 KiB, "
                                           "sent 512 B \u00b7 counted since ") +
                         QString::fromStdString(DayWords(usage::LocalDay(at)));
    EXPECT_TRUE(tip.endsWith(line)) << tip.toStdString();
    const QString unknown = TipAt(client, QPoint(20, client->height() - 1));
    EXPECT_TRUE(unknown.startsWith("eth9\n")) << unknown.toStdString();
    EXPECT_FALSE(unknown.contains("Today")) << unknown.toStdString();
    QToolTip::hideText();
}

TEST_F(MainWindow, NoTipWithoutAConnection)
{
    ShowInterfaces(0);
    QWidget* client = CreateLaidOutWindow();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(TipAt(client, QPoint(10, 5)).isEmpty());
}

ULONG MenuBarMark(USHORT item)
{
    return LONGFROMMR(WinSendMsg(WinWindowFromID(hwndFrame, FID_MENU), MM_QUERYITEMATTR,
                                 MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, 0)));
}

TEST_F(MainWindow, CommandsFlipTheSettingsAndTheMenuBarMarks)
{
    settings.winFramed = 1;
    CreateMainWindow();
    EXPECT_EQ(frameFlags, 0x4a1fu);
    EXPECT_EQ(MenuBarMark(kCmdTitlebar), MIA_CHECKED);
    EXPECT_EQ(MenuBarMark(kCmdFloatOnTop), 0u);
    EXPECT_EQ(MenuBarMark(kCmdWindowList), MIA_CHECKED);
    EXPECT_EQ(MenuBarMark(kCmdNotices), 0u);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdFloatOnTop), 0);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdWindowList), 0);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdNotices), 0);
    EXPECT_EQ(settings.winFloat, 1);
    EXPECT_EQ(settings.winList, 0);
    EXPECT_EQ(settings.winNotices, 1);
    EXPECT_EQ(MenuBarMark(kCmdFloatOnTop), MIA_CHECKED);
    EXPECT_EQ(MenuBarMark(kCmdWindowList), 0u);
    EXPECT_EQ(MenuBarMark(kCmdNotices), MIA_CHECKED);
    EXPECT_EQ(WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(4321), 0), 0u) << "unknown ids";
}

// Whether the shown frame asks the window manager to keep it above others, as its native
// window tells the display.
bool FrameKeptAbove()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top) && top->windowHandle())
            return top->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    ADD_FAILURE() << "no frame shown";
    return false;
}

TEST_F(MainWindow, FloatOnTopHintFollowsTheSettingAcrossAFrameRebuild)
{
    settings.winFloat = 1;
    CreateMainWindow();
    EXPECT_TRUE(FrameKeptAbove()) << "a saved float-on-top setting at start-up";
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdTitlebar), 0);
    EXPECT_TRUE(FrameKeptAbove()) << "the frame rebuilt with a title bar";
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdFloatOnTop), 0);
    EXPECT_FALSE(FrameKeptAbove()) << "the setting switched off";
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdFloatOnTop), 0);
    EXPECT_TRUE(FrameKeptAbove()) << "and on again";
    EXPECT_FALSE(WinSetKeepAbove(hwndClient, TRUE)) << "only a frame takes the hint";
}

TEST_F(MainWindow, PopupMenuShowsTheCurrentMarksWhenUnframed)
{
    settings.winFramed = 0;
    settings.winFloat = 1;
    settings.winList = 0;
    settings.winGraph = 1;
    settings.winNotices = 1;
    CreateMainWindow();
    WinSendMsg(hwndClient, WM_BUTTON2DOWN, 0, 0);
    QMenu* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            popup = menu;
    ASSERT_NE(popup, nullptr);
    std::map<int, bool> checked;
    for (QAction* action : popup->actions())
        checked[action->data().toInt()] = action->isChecked();
    EXPECT_TRUE(checked[kCmdFloatOnTop]);
    EXPECT_FALSE(checked[kCmdWindowList]);
    EXPECT_FALSE(checked[kCmdTitlebar]);
    EXPECT_TRUE(checked[kCmdGraph]);
    EXPECT_FALSE(checked[kCmdRatesEachWay]);
    EXPECT_TRUE(checked[kCmdNotices]);
    EXPECT_EQ(popup->actions().size(), 18);
    EXPECT_FALSE(checked.contains(kCmdHide)) << "no row under the pointer";
}

QMenu* VisiblePopup()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
}

// From the keyboard: Shift+F10 and the Menu key open the pop-up menu inside the window's
// top-left corner, wherever the pointer is; F10 opens the menu bar's first menu when the title
// bar is on. Other keys open nothing.
TEST_F(MainWindow, TheKeyboardReachesTheMenus)
{
    settings.winFramed = 0;
    CreateMainWindow();
    QWidget* client = ClientWidget();
    ASSERT_NE(client, nullptr);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        PressKey(client->window(), key, modifiers);
        QMenu* popup = VisiblePopup();
        ASSERT_NE(popup, nullptr) << key;
        const QRect frame = client->window()->frameGeometry();
        EXPECT_TRUE(frame.contains(popup->geometry().topLeft())) << key;
        popup->hide();
    }
    PressKey(client->window(), Qt::Key_F10, Qt::ControlModifier);
    PressKey(client->window(), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(VisiblePopup(), nullptr);

    WinSendMsg(hwndClient, WM_COMMAND, MPFROM2SHORT(kCmdTitlebar, CMDSRC_MENU), 0);
    ASSERT_EQ(settings.winFramed, 1);
    QWidget* frame = ClientWidget()->window();
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->activeAction(), nullptr);
    PressKey(frame, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), bar->actions().constFirst());
}

TEST_F(MainWindow, TitleBarToggledTwiceGivesTheSameFlagsAndPlace)
{
    ShowInterfaces(1);
    settings.winPos = SWP{0, 60, 200, 300, 400, 0, 0, 0, 0};
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    SWP first{};
    WinQueryWindowPos(hwndFrame, &first);
    const ULONG flags = frameFlags;
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdTitlebar), 0);
    EXPECT_EQ(frameFlags, flags | kDecorationFlags);
    EXPECT_NE(WinWindowFromID(hwndFrame, FID_MENU), NULLHANDLE);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdTitlebar), 0);
    EXPECT_EQ(frameFlags, flags);
    EXPECT_EQ(WinWindowFromID(hwndFrame, FID_MENU), NULLHANDLE);
    SWP second{};
    WinQueryWindowPos(hwndFrame, &second);
    EXPECT_EQ((std::array{second.x, second.y, second.cx, second.cy}),
              (std::array{first.x, first.y, first.cx, first.cy}));
}

TEST_F(MainWindow, RestoreCommandReturnsAMaximisedFrameToNormal)
{
    ShowInterfaces(1);
    CreateMainWindow();
    QWidget* client = ClientWidget();
    ASSERT_NE(client, nullptr);
    QWidget* frame = client->window();
    frame->showMaximized();
    ASSERT_TRUE(frame->isMaximized());
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdRestore), 0);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(frame->isVisible());
}

// A frame the window manager maximises is as good as stretched over the desktop: the window
// returns to its own size, by its own restore command, framed or not. (The offscreen display
// has no window manager to put the decoration back around a framed one, so only the unframed
// frame's size is compared; the end-to-end test compares both.)
TEST_F(MainWindow, AFrameMaximisedByTheWindowManagerReturnsToItsSize)
{
    for (const LONG framed : {0, 1}) {
        settings.winFramed = framed;
        ShowInterfaces(1);
        CreateMainWindow();
        WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
        QWidget* frame = ClientWidget()->window();
        SWP before{};
        WinQueryWindowPos(hwndFrame, &before);
        frame->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        // What the frame posted meanwhile is served, up to a message of the test's own.
        constexpr ULONG kServed = WM_USER + 99;
        WinPostMsg(hwndFrame, kServed, 0, 0);
        for (QMSG qmsg{}; WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0) && qmsg.msg != kServed;)
            WinDispatchMsg(mainHab, &qmsg);
        QApplication::processEvents();
        EXPECT_FALSE(frame->isMaximized()) << "framed " << framed;
        SWP after{};
        WinQueryWindowPos(hwndFrame, &after);
        if (framed == 0) {
            EXPECT_EQ((std::array{after.cx, after.cy}), (std::array{before.cx, before.cy}));
        }
        WinDestroyWindow(hwndFrame);
    }
}

TEST_F(MainWindow, SaveApplicationSavesAndLeavesTheThreadsRunning)
{
    CreateMainWindow();
    settings.winInt = 9;
    WinSendMsg(hwndFrame, WM_SAVEAPPLICATION, 0, 0);
    EXPECT_EQ(monitorRunning, 1);
    EXPECT_EQ(keeperRunning, 1);
    LONG stored = 0;
    ULONG len = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", "Winint", &stored, &len));
    EXPECT_EQ(stored, 9);
}

TEST_F(MainWindow, DroppedFontResizesAndAnEmptyFontReadKeepsTheFont)
{
    ShowInterfaces(1);
    CreateMainWindow();
    const LONG before = lineHeight;
    WinSetPresParam(hwndClient, PP_FONTNAMESIZE, 14, "20.System VIO");
    EXPECT_STREQ(settings.font, "20.System VIO");
    EXPECT_GT(lineHeight, before);
    EXPECT_EQ(ClientRect().yTop, ClientHeight(1, 1, lineHeight, 0));
    WinSetPresParam(hwndClient, PP_FONTNAMESIZE, 0, "");
    EXPECT_STREQ(settings.font, "20.System VIO");
}

TEST_F(MainWindow, DroppedColourIsTakenAndPainted)
{
    ShowInterfaces(1);
    CreateMainWindow();
    const LONG green = 0x00FF00;
    WinSetPresParam(hwndClient, PP_BACKGROUNDCOLOR, sizeof green, &green);
    EXPECT_EQ(settings.backColour, green);
    QWidget* client = ClientWidget();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->grab().toImage().pixelColor(client->width() - 2, client->height() - 2),
              QColor(0, 255, 0));
}

TEST_F(MainWindow, FontsAndColoursDroppedOnTheWindowTakeEffect)
{
    ShowInterfaces(1);
    CreateMainWindow();
    QWidget* client = ClientWidget();
    ASSERT_NE(client, nullptr);
    const auto drop = [&](QMimeData& data, Qt::KeyboardModifiers modifiers) {
        // Straight to the widget: a drop through the application needs a drag in progress.
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::NoButton, modifiers);
        static_cast<QObject*>(client)->event(&event);
    };
    QMimeData colour;
    colour.setColorData(QColor(0x12, 0x34, 0x56));
    drop(colour, Qt::NoModifier);
    EXPECT_EQ(settings.backColour, 0x123456);
    drop(colour, Qt::ControlModifier);
    EXPECT_EQ(settings.fontColour, 0x123456);
    QMimeData font;
    font.setText("18.System VIO");
    drop(font, Qt::NoModifier);
    EXPECT_STREQ(settings.font, "18.System VIO");
    QMimeData notAFont;
    notAFont.setText("hello world");
    drop(notAFont, Qt::NoModifier);
    EXPECT_STREQ(settings.font, "18.System VIO");
}

struct FailureCase {
    const char* call;
    const char* box;
};

class CreationFailure : public MainWindow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreationFailure, ShowsItsBoxAndExitsWithEight)
{
    // The child runs this test alone in a fresh process: a fork of this one would inherit Qt's
    // state of the tests before it without the threads that state belongs to.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto create = [] {
        platform::InjectFailure(GetParam().call, PMERR_INVALID_PARAMETERS);
        CreateMainWindow();
    };
    EXPECT_EXIT(create(), ::testing::ExitedWithCode(8), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CreationFailure,
    ::testing::Values(
        FailureCase{"WinCreateStdWindow",
                    "BOX\\[hwndFrame is NULL. WinGetLastError failed with errorid 0x00081208\\]"},
        FailureCase{"WinGetPS",
                    "BOX\\[cachehps is NULL. WinGetLastError failed with errorid 0x00081208\\]"}),
    [](const ::testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.call); });

} // namespace

namespace {

// Stands for the user in front of an open dialog: answers, on the main thread, which dialog is
// open, and closes it as Esc would.
constexpr ULONG UM_OPEN_DIALOG = WM_USER + 100;
constexpr ULONG UM_ESCAPE = WM_USER + 101;

HWND OpenDialog()
{
    return animatedDialog != NULLHANDLE ? animatedDialog.load() : currentDialog;
}

MRESULT UserProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case UM_OPEN_DIALOG:
        return WinIsWindow(mainHab, OpenDialog()) ? MRFROMLONG(OpenDialog()) : 0;
    case UM_ESCAPE:
        WinPostMsg(OpenDialog(), WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(DID_CANCEL)), 0);
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

// While a dialog runs modally on the main thread, the monitor thread's relayout (a send it
// waits for) and repaint still reach the window: the rows resize and the title follows.
TEST_F(MainWindow, WindowKeepsUpdatingWhileEachDialogIsOpen)
{
    ShowInterfaces(1);
    CreateMainWindow();
    settings.winList = 1;
    ASSERT_TRUE(WinRegisterClass(mainHab, "USER", UserProc, 0, 0));
    const HWND user = WinCreateWindow(HWND_OBJECT, "USER", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    for (const ULONG command : {kCmdInterval, kCmdStartup, kCmdAbout}) {
        animatedDialog = NULLHANDLE;
        currentDialog = NULLHANDLE;
        SWP before{};
        WinQueryWindowPos(hwndFrame, &before);
        const std::string title = "ppp" + std::to_string(command);
        bool sawDialog = false;
        std::thread monitor([&] {
            // Served only once the main thread waits in the dialog's modal loop.
            for (int tries = 0; tries < 500 && !sawDialog; ++tries)
                sawDialog = WinSendMsg(user, UM_OPEN_DIALOG, 0, 0) != 0;
            ShowInterfaces(shownCount == 1 ? 2 : 1);
            SetTitleText(LockTableTexts(), title.c_str(), 115200);
            WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
            WinPostMsg(hwndFrame, UM_REPAINT, 0, 0);
            WinPostMsg(user, UM_ESCAPE, 0, 0);
        });
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(command)), 0);
        monitor.join();
        ASSERT_TRUE(sawDialog) << command;
        SWP after{};
        WinQueryWindowPos(hwndFrame, &after);
        EXPECT_NE(after.cy, before.cy) << "the window was resized under dialog " << command;
        std::array<char, 64> shown{};
        WinQueryWindowText(hwndFrame, shown.size(), shown.data());
        EXPECT_EQ(std::string(shown.data()), "I/Face " + title + " 115200 bps") << command;
    }
}

// The rows' graphs on the offscreen display: the Graph item, where a known run of samples
// draws, what a cycle invalidates, that the strip a cycle moves on shows what a full repaint
// shows, and what a screen reader hears of it; and the scale and colours as pure arithmetic.
#include "dialogs/resource_ids.h"
#include "monitor/interface_table.h"
#include "monitor/rate_history.h"
#include "platform/pmgpi.h"
#include "platform/resources.h"
#include "platform/testing/invalidation_hook.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "state/graph_colours.h"
#include "window/graph_scale.h"
#include "window/graph_strip.h"
#include "window/main_window.h"
#include "window/row_layout.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kKiB = 1024;
constexpr double kMiB = 1024 * kKiB;

TEST(GraphScale, IsTheNextRoundFigureOfTheUnit)
{
    struct Case {
        double peak;
        FigureUnit unit;
        double scale;
        const char* text;
    };
    constexpr LONG kPixels = 30; // half a pixel is 1/58 of the strip
    const Case cases[] = {
        {0, FigureUnit::Bytes, kKiB, "1 KiB/s"},
        {17, FigureUnit::Bytes, kKiB, "1 KiB/s"},
        {kKiB, FigureUnit::Bytes, kKiB, "1 KiB/s"},
        {1.05 * kKiB, FigureUnit::Bytes, 2 * kKiB, "2 KiB/s"},
        {200 * kKiB, FigureUnit::Bytes, 256 * kKiB, "256 KiB/s"},
        {600 * kKiB, FigureUnit::Bytes, kMiB, "1 MiB/s"},
        {9 * kMiB, FigureUnit::Bytes, 16 * kMiB, "16 MiB/s"},
        // A peak that rounds to the top pixel at a figure keeps it.
        {1.01 * kMiB, FigureUnit::Bytes, kMiB, "1 MiB/s"},
        {1.02 * kMiB, FigureUnit::Bytes, 2 * kMiB, "2 MiB/s"},
        {0, FigureUnit::Bits, 1250, "10 kbit/s"},
        {1250, FigureUnit::Bits, 1250, "10 kbit/s"},
        {1300, FigureUnit::Bits, 2500, "20 kbit/s"},
        {100'000, FigureUnit::Bits, 125'000, "1 Mbit/s"},
        {300'000, FigureUnit::Bits, 625'000, "5 Mbit/s"},
        {1e9, FigureUnit::Bits, 1.25e9, "10 Gbit/s"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(GraphScale(c.peak, c.unit, kPixels), c.scale) << c.peak;
        EXPECT_EQ(GraphScaleText(c.scale, c.unit), c.text) << c.peak;
    }
}

TEST(GraphScale, ColumnsRunFromAFlatLineToTheFullStrip)
{
    constexpr LONG kPixels = 30;
    EXPECT_EQ(ColumnHeight(0, kKiB, kPixels), 1) << "idle is a flat line";
    EXPECT_EQ(ColumnHeight(1, kKiB, kPixels), 1);
    EXPECT_EQ(ColumnHeight(kKiB / 2, kKiB, kPixels), 16);
    EXPECT_EQ(ColumnHeight(kKiB, kKiB, kPixels), kPixels);
    EXPECT_EQ(ColumnHeight(3 * kKiB, kKiB, kPixels), kPixels) << "never beyond the strip";
    EXPECT_EQ(ColumnHeight(std::nan(""), kKiB, kPixels), 1);
}

// Each colour stands out from the background, by the contrast graphics need (3:1), on the
// default backgrounds and on colours a user may drop, light and dark.
TEST(GraphColours, StandOutFromTheBackground)
{
    const auto luminance = [](ULONG rgb) {
        const auto channel = [](ULONG v) {
            const double c = (v & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
    };
    const auto contrast = [&](ULONG a, ULONG b) {
        const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
        return (light + 0.05) / (dark + 0.05);
    };
    for (const ULONG background : {0xFFFFFFu, 0xEFEFEFu, 0x000000u, 0x202830u, 0xFFFFE0u, 0x003366u, 0x2E7D32u}) {
        const GraphColours colours = GraphColoursOn(background);
        EXPECT_GE(contrast(background, static_cast<ULONG>(colours.received)), 3) << std::hex << background;
        EXPECT_GE(contrast(background, static_cast<ULONG>(colours.sent)), 3) << std::hex << background;
        EXPECT_NE(colours.received, colours.sent);
    }
}

// What the window's backing store holds for the client: the pixels the display shows, drawn
// by every paint so far, rather than a fresh rendering.
QImage Shown(QWidget* client)
{
    const auto* store = dynamic_cast<const QImage*>(client->window()->backingStore()->paintDevice());
    if (store == nullptr)
        return {};
    return store->copy(QRect(client->mapTo(client->window(), QPoint(0, 0)), client->size()));
}

class Graph : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        StartMainThread();
        settings.winGraph = 1;
        settings.backColour = 0xFFFFFF;
        settings.fontColour = 0x000000;
        showBits = 0;
    }
    void TearDown() override
    {
        platform::SetInvalidationHook(nullptr);
        WinDestroyWindow(hwndFrame);
        EndMainThread();
        TempDirTest::TearDown();
    }

    // Shows the first n slots, each with an empty history, and lays the window out for them.
    static QWidget* ShowRows(LONG n)
    {
        {
            const TableTextsLock lock = LockTableTexts();
            for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
                interfaceTable[slot].shown = static_cast<LONG>(slot) < n ? 1 : 0;
                interfaceTable[slot].changed = 0;
                SetLineText(lock, slot, "Ethernet", {10, 0, 0, static_cast<BYTE>(slot)}, 1500);
                SetOctetTexts(lock, slot, 1000, 2000);
                SetRateText(lock, slot, 0, 0, FigureUnit::Bytes);
                RestartHistory(lock, slot);
            }
            shownCount = n;
        }
        CreateMainWindow();
        WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
        QApplication::processEvents();
        return ClientWidget();
    }

    static void Append(std::size_t slot, RateSample sample)
    {
        AppendSample(LockTableTexts(), slot, sample);
    }

    // The end of a monitor cycle as the window sees it: UM_REPAINT, then the paint it brings.
    static void Repaint()
    {
        WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
        QApplication::processEvents();
    }

    // Row k's strip in the client's pixels, top-left origin: the first column and row and
    // one past the last.
    static QRect StripRect(LONG k)
    {
        RECTL client{};
        WinQueryWindowRect(hwndClient, &client);
        const StripDistances d = StripDistancesOf(k, lineHeight, GraphStripHeight(lineHeight));
        return QRect(QPoint(kMarkerInset, d.top), QPoint(client.xRight - kMarkerInset - 1, d.bottom - 1));
    }
};

TEST_F(Graph, TheMenuItemTogglesTheGraphAndTheRowsGrowByTheirStrips)
{
    settings.winGraph = 0;
    settings.winFramed = 1;
    ShowRows(3);
    RECTL before{};
    WinQueryWindowRect(hwndClient, &before);
    const HWND menu = WinWindowFromID(hwndFrame, FID_MENU);
    const auto checked = [&] {
        return (LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kCmdGraph, TRUE), MPFROMSHORT(MIA_CHECKED))) &
                MIA_CHECKED) != 0;
    };
    EXPECT_FALSE(checked());

    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdGraph), 0);
    RECTL after{};
    WinQueryWindowRect(hwndClient, &after);
    EXPECT_EQ(settings.winGraph, 1);
    EXPECT_TRUE(checked());
    EXPECT_EQ(after.yTop - before.yTop, 3 * GraphStripHeight(lineHeight));
    EXPECT_EQ(after.yTop, ClientHeight(3, 3, lineHeight, GraphStripHeight(lineHeight)));

    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdGraph), 0);
    WinQueryWindowRect(hwndClient, &after);
    EXPECT_EQ(settings.winGraph, 0);
    EXPECT_FALSE(checked());
    EXPECT_EQ(after.yTop, before.yTop);
}

// Idle, then a step to a quarter of the scale, a burst at the scale, and idle again: each
// sample's column stands where it belongs, newest at the right edge, as high as its rate.
TEST_F(Graph, AKnownRunOfSamplesDrawsWhereItBelongs)
{
    QWidget* client = ShowRows(1);
    ASSERT_NE(client, nullptr);
    std::vector<RateSample> run;
    run.insert(run.end(), 10, RateSample{0, 0, 1});
    run.insert(run.end(), 10, RateSample{static_cast<float>(kMiB), 0, 1});
    run.push_back({static_cast<float>(4 * kMiB), static_cast<float>(kMiB), 1});
    run.insert(run.end(), 5, RateSample{0, 0, 1});
    for (const RateSample& sample : run)
        Append(0, sample);
    Repaint();

    const QImage image = Shown(client);
    const QRect strip = StripRect(1);
    const GraphColours colours = GraphColoursOn(0xFFFFFF);
    const QColor received = QColor::fromRgb(static_cast<QRgb>(colours.received));
    const QColor sent = QColor::fromRgb(static_cast<QRgb>(colours.sent));
    const QColor background(Qt::white);
    // Rows of the strip that show the colour in column x, counted from the bottom.
    const auto height = [&](int x, const QColor& colour) {
        int top = 0;
        for (int y = strip.bottom(); y >= strip.top(); --y)
            if (image.pixelColor(x, y) == colour)
                top = strip.bottom() - y + 1;
        return top;
    };
    const int newest = strip.right();
    const auto columnOf = [&](std::size_t sample) { return newest - static_cast<int>(run.size() - 1 - sample); };

    for (const std::size_t idle : {0u, 9u, 21u, 25u}) {
        const int x = columnOf(idle);
        EXPECT_EQ(image.pixelColor(x, strip.bottom()), sent) << "idle sample " << idle << " is a flat line";
        EXPECT_EQ(image.pixelColor(x, strip.bottom() - 1), background) << "idle sample " << idle;
    }
    const int full = strip.height();
    for (const std::size_t step : {10u, 19u}) {
        const int x = columnOf(step);
        EXPECT_NEAR(height(x, received), 1 + (full - 1) / 4.0, 1) << "step sample " << step;
        EXPECT_EQ(image.pixelColor(x, strip.bottom()), sent) << "nothing sent in the step";
    }
    const int burst = columnOf(20);
    EXPECT_EQ(image.pixelColor(burst, strip.top()), received) << "the burst fills the strip";
    EXPECT_NEAR(height(burst, sent), 1 + (full - 1) / 4.0, 1) << "a quarter of it was sent, in front";
    for (int x = strip.left() + strip.width() / 2; x < columnOf(0); ++x)
        ASSERT_EQ(image.pixelColor(x, strip.bottom()), background) << "no samples yet at " << x;
    // The scale, written small in the top-left corner.
    int inked = 0;
    for (int y = strip.top(); y < strip.top() + static_cast<int>(lineHeight); ++y)
        for (int x = strip.left(); x < strip.left() + 8 * static_cast<int>(charWidth); ++x)
            inked += image.pixelColor(x, y) != background;
    EXPECT_GT(inked, 0) << "the scale is written in the corner";
}

// A cycle moves every graph on by its new samples: with every row idle it invalidates one
// column per strip and nothing else; a row whose figures changed adds its texts, never its
// strip. The pixels then equal those of the window painted anew.
TEST_F(Graph, ACycleInvalidatesTheNewColumnsAndTheChangedTextsOnly)
{
    QWidget* widget = ShowRows(3);
    ASSERT_NE(widget, nullptr);
    for (std::size_t slot = 0; slot < 3; ++slot)
        Append(slot, {0, 0, 1});
    Repaint();
    std::vector<RECTL> invalidated;
    platform::SetInvalidationHook([&](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidated.push_back(r);
    });
    RECTL client{};
    WinQueryWindowRect(hwndClient, &client);
    const auto columnsAtRightEdge = [&] {
        return std::ranges::count_if(invalidated, [&](const RECTL& r) {
            return r.xRight == client.xRight - kMarkerInset && r.xRight - r.xLeft == 1;
        });
    };

    for (std::size_t slot = 0; slot < 3; ++slot)
        Append(slot, {0, 0, 1});
    Repaint();
    EXPECT_EQ(columnsAtRightEdge(), 3);
    for (const RECTL& r : invalidated)
        EXPECT_EQ(r.xRight - r.xLeft, 1) << "a whole band at " << r.yBottom << ".." << r.yTop;

    invalidated.clear();
    for (std::size_t slot = 0; slot < 3; ++slot)
        Append(slot, {0, 0, 1});
    interfaceTable[1].changed = 2;
    Repaint();
    EXPECT_EQ(columnsAtRightEdge(), 3);
    const RECTL texts = RowBand(2, lineHeight, GraphStripHeight(lineHeight), client.xRight, client.yTop);
    EXPECT_EQ(std::ranges::count_if(invalidated,
                                    [&](const RECTL& r) { return r.xRight - r.xLeft > 1; }),
              1);
    EXPECT_TRUE(std::ranges::any_of(invalidated, [&](const RECTL& r) {
        return r.yBottom == texts.yBottom && r.yTop == texts.yTop && r.xRight - r.xLeft == client.xRight;
    }));
    const QImage moved = Shown(widget);
    widget->repaint();
    EXPECT_EQ(Shown(widget), moved);
}

// Over many cycles of changing traffic, new peaks and quiet spells that change the scale, a
// link that comes back and one that takes another's row, the strips a cycle moves on always
// show what the window painted anew shows.
TEST_F(Graph, StripsMovedOnShowWhatAFullRepaintShows)
{
    QWidget* client = ShowRows(3);
    ASSERT_NE(client, nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> rate(0, 300 * kKiB);
    for (int cycle = 0; cycle < 120; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const bool quiet = cycle % 40 > 30 || (slot == 2 && cycle % 7 == 0);
            const int samples = cycle % 13 == 0 ? 2 : 1; // a cycle late for its paint
            for (int n = 0; n < samples; ++n)
                Append(slot, {quiet ? 0 : rate(random), quiet ? 0 : rate(random) / 4, 1});
            interfaceTable[slot].changed = static_cast<LONG>(slot + 1);
        }
        if (cycle == 50)
            RestartHistory(LockTableTexts(), 1);
        if (cycle == 80) {
            // Row 2 shows slot 3 now, a link with a history of its own.
            interfaceTable[1].shown = 0;
            interfaceTable[3].shown = 1;
            RestartHistory(LockTableTexts(), 3);
            Append(3, {static_cast<float>(kMiB), 0, 1});
        }
        Repaint();
        if (cycle % 10 == 9) {
            const QImage moved = Shown(client);
            client->repaint();
            ASSERT_EQ(Shown(client), moved);
        }
    }
}

// A strip that shows a flat line from edge to edge is left alone by a cycle that only
// lengthens it: nothing invalidated, no paint. The first sample that moved bytes after an idle
// spell of cycles that posted nothing, shorter or longer than the strip and at the same scale
// or another, brings it to exactly what a full repaint draws.
TEST_F(Graph, AFlatStripIsLeftAloneAndTheFirstBusySampleCatchesUp)
{
    QWidget* widget = ShowRows(1);
    ASSERT_NE(widget, nullptr);
    Append(0, {0, 0, 1});
    Repaint();
    const std::size_t columns = StripColumns();
    ASSERT_GT(columns, 20u);
    ASSERT_LT(columns, kHistoryLength);
    const auto flatten = [&] {
        for (std::size_t n = 0; n <= columns; ++n)
            Append(0, {0, 0, 1});
        Repaint();
    };
    std::vector<RECTL> invalidated;
    platform::SetInvalidationHook([&](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidated.push_back(r);
    });
    int paints = 0;
    const auto countPaints = [&] {
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                *count += event->type() == QEvent::Paint;
                return false;
            }
        };
        return std::make_unique<PaintCounter>(&paints);
    }();
    widget->installEventFilter(countPaints.get());

    flatten();
    invalidated.clear();
    paints = 0;
    for (int cycle = 0; cycle < 5; ++cycle) {
        Append(0, {0, 0, 1});
        Repaint();
    }
    EXPECT_TRUE(invalidated.empty()) << invalidated.size() << " rectangles";
    EXPECT_EQ(paints, 0);

    struct Case {
        std::size_t idle; // cycles that posted nothing
        float rate;
        const char* what;
    };
    const Case cases[] = {
        {10, 100, "moved on at the same scale"},
        {10, static_cast<float>(kMiB), "drawn whole at another scale"},
        {columns + 20, 100, "drawn whole after a spell longer than the strip"},
        {0, 300, "the next cycle"},
    };
    for (const Case& c : cases) {
        flatten();
        for (std::size_t n = 0; n < c.idle; ++n)
            Append(0, {0, 0, 1});
        Append(0, {c.rate, c.rate / 2, 1});
        invalidated.clear();
        Repaint();
        EXPECT_FALSE(invalidated.empty()) << c.what;
        const QImage moved = Shown(widget);
        widget->repaint();
        EXPECT_EQ(Shown(widget), moved) << c.what;
    }
    widget->removeEventFilter(countPaints.get());
}

// The row's description, as a screen reader reads it: the strip's time span, and the average
// and the peak each way over it; none while the graph is off.
TEST_F(Graph, ScreenReadersHearTheAverageAndThePeakOverTheStrip)
{
    QAccessible::setActive(true);
    QWidget* client = ShowRows(1);
    ASSERT_NE(client, nullptr);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(client);
    ASSERT_NE(window, nullptr);
    const auto description = [&] {
        QAccessibleInterface* row = window->child(0);
        return row != nullptr ? row->text(QAccessible::Description).toStdString() : "<no row>";
    };
    EXPECT_EQ(description(), "graph: no samples yet");
    for (int n = 0; n < 90; ++n)
        Append(0, {n < 60 ? static_cast<float>(2 * kKiB) : 0, n == 10 ? static_cast<float>(kMiB) : 0, 2});
    Repaint();
    // 90 samples of 2 s each; 120 s of 2 KiB/s received over 180 s, 2 s of 1 MiB/s sent.
    EXPECT_EQ(description(), "graph of the last 3 min: received average 1.33 KiB/s, peak 2.00 KiB/s; "
                             "sent average 11.4 KiB/s, peak 1.00 MiB/s");
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdGraph), 0);
    QApplication::processEvents();
    EXPECT_EQ(description(), "");
    QAccessible::setActive(false);
}

} // namespace

// The Usage dialog over the real dialog manager (Qt offscreen) and a store the test fills in its
// own folder: the links it lists, the bars its charts draw, the figures it tells of the chosen
// bar, the plan it saves and the input it refuses, and what it says without a store.
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "dialogs/usage_chart.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/usage.h"
#include "state/globals.h"
#include "state/graph_colours.h"
#include "support/temp_dir.h"

#include <sqlite3.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Each test fills the store first and then calls Load, because the dialog shows what it finds
// there. The helpers drive the dialog with window messages and look at the result through window
// texts, Qt widgets or the store itself.
class UsageDialogTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        RegisterProgramResources();
        // The order is fixed: the queue needs the anchor block, and windows need the queue. Both
        // handles go into the program's globals, where the rest of the code expects them.
        mainHab = WinInitialize(0);
        mainHmq = WinCreateMsgQueue(mainHab, 0);
        ASSERT_NE(mainHmq, NULLHANDLE);
        // The chart's window class must be known before a dialog that contains such a control can
        // be loaded.
        ASSERT_TRUE(WinRegisterClass(mainHab, kUsageChartClass, UsageChartProc, 0, 0));
    }

    void TearDown() override
    {
        // A test that failed early may have no dialog. The window goes before its queue and the
        // queue before the anchor block, the reverse of SetUp.
        if (dialog != NULLHANDLE)
            WinDestroyWindow(dialog);
        WinDestroyMsgQueue(mainHmq);
        WinTerminate(mainHab);
        TempDirTest::TearDown();
    }

    // Loopback counted from three days ago: its received and sent bytes two days ago and today.
    void CountLoopback(std::uint64_t twoDaysAgo, std::uint64_t today)
    {
        const std::int64_t now = usage::WallSeconds();
        std::uint64_t received = 0;
        int second = 0;
        // The counters are running totals, so the first sample of 0 sets the starting point. With
        // 1000 and 5000, received reads 0, 1000, 6000 and sent 0, 500, 3000. The days therefore
        // get 1000 and 500, then 5000 and 2500.
        for (const auto& [utc, bytes] : {std::pair{now - 3 * 86400, 0ULL}, {now - 2 * 86400, twoDaysAgo}, {now, today}}) {
            received += bytes;
            const usage::LinkCounters links[] = {{"lo", "lo", 24, received, received / 2}};
            // The monotonic time goes up by one with each sample, and the offset is the one in
            // force at that sample's own time.
            ASSERT_EQ(usage::RecordUsage(links, std::chrono::seconds(++second), {utc, usage::LocalUtcOffset(utc)}),
                      usage::WriteOutcome::Written);
        }
    }

    // Another link in the store, counted as loopback was, with an alias.
    void AddLink(const char* name, const char* alias) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(UsageStoreFile().c_str(), &db), SQLITE_OK);
        // The start and boot id are copied from loopback's row, so CountLoopback must run first.
        // Without that row the statement succeeds and inserts nothing. Name and alias go into the
        // text as they are and must not contain a single quote.
        const std::string sql =
            std::string("INSERT INTO interfaces (name, description, type, since_utc, since_offset, boot_id, "
                        "kernel_index, received, sent, sampled) SELECT '") +
            name + "', '" + alias + "', 6, since_utc, since_offset, boot_id, 999, 0, 0, 0 FROM interfaces WHERE name = 'lo'";
        // EXPECT and not ASSERT, so that a failed statement still reaches the close below.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    void Load()
    {
        // WinLoadDlg returns once the dialog is created and does not run a modal loop, so the test
        // can go on and send messages. The handle is overwritten, so an earlier dialog has to be
        // destroyed first.
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, UsageDialog, NULLHANDLE, kUsageDialog, nullptr);
        ASSERT_NE(dialog, NULLHANDLE);
        // With SWP_SHOW alone the zero position and size are ignored. The dialog has to be visible
        // because the helpers below look for a visible window.
        WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
        QApplication::processEvents();
    }

    HWND Control(ULONG id) const { return WinWindowFromID(dialog, id); }

    std::string Text(ULONG id) const
    {
        // A longer text would be cut to 511 characters and the terminating null.
        std::array<char, 512> text{};
        WinQueryWindowText(Control(id), text.size(), text.data());
        return text.data();
    }

    void Command(ULONG id) const
    {
        // This is the message a push button sends to its owner. WinSendMsg returns after it has
        // been handled, so the result can be checked at once.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }

    void Key(ULONG id, USHORT key) const
    {
        // Sent straight to the control, so it arrives whatever has the focus. Without KC_KEYUP it
        // counts as a press, and the key code is in the high half of the second parameter.
        WinSendMsg(Control(id), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, key));
    }

    // A dismissed dialog may be hidden and still exist until it is destroyed, so either state
    // counts.
    bool Dismissed() const { return !WinIsWindow(mainHab, dialog) || !(WindowStyleVisible()); }

    bool WindowStyleVisible() const
    {
        // Searches by title among Qt's top-level widgets, so the dialog must still be called
        // "Usage" for Dismissed to mean anything.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "Usage")
                return true;
        return false;
    }

    // The widget a chart draws in: the dialog's children that are none of the toolkit's
    // controls, the days' chart above the months'.
    QWidget* ChartWidget(ULONG id) const
    {
        std::vector<QWidget*> charts;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "Usage")
                for (QObject* child : top->children())
                    if (auto* widget = qobject_cast<QWidget*>(child);
                        widget && QString(widget->metaObject()->className()) == "QWidget")
                        charts.push_back(widget);
        // Any other number means that the charts were not recognised. Callers assert on the null
        // pointer and never look at a wrong widget.
        if (charts.size() != 2)
            return nullptr;
        // Qt's y grows downwards, so the smaller value is the upper chart and the days come first.
        std::ranges::sort(charts, {}, &QWidget::y);
        return charts[id == kCtlUsageDays ? 0 : 1];
    }

    static usage::InterfaceUsage Stored(const std::string& name)
    {
        // Reads the store afresh, so the tests see what was saved and not what the dialog shows.
        // An unknown name gives a default link with an empty name.
        for (usage::InterfaceUsage& link : usage::ReadUsage(0, 0).interfaces)
            if (link.name == name)
                return link;
        return {};
    }

    HWND dialog = NULLHANDLE;
};

// The columns of the image that hold the colour, as runs: (first column, width, height of the
// tallest column of the run).
struct ColourRun {
    int x;
    int width;
    int height;
};

std::vector<ColourRun> ColumnsOf(const QImage& image, QRgb colour)
{
    std::vector<ColourRun> runs;
    for (int x = 0; x < image.width(); ++x) {
        int height = 0;
        // The alpha byte is masked off on both sides. The height is the number of matching pixels
        // in the column, which equals the bar's height as long as the bar is solid.
        for (int y = 0; y < image.height(); ++y)
            height += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        if (height == 0)
            continue;
        // A column joins the run that ends just before it. Columns 4, 5 and 6 with heights 10, 10
        // and 12 become one run {4, 3, 12}, and a column without the colour ends it.
        if (!runs.empty() && runs.back().x + runs.back().width == x) {
            ++runs.back().width;
            runs.back().height = std::max(runs.back().height, height);
        } else {
            runs.push_back({x, 1, height});
        }
    }
    return runs;
}

TEST_F(UsageDialogTest, ListsEveryLinkOfTheStoreWithItsAlias)
{
    CountLoopback(1000, 5000);
    AddLink("wlan-test", "Home Wi-Fi");
    Load();
    const HWND list = Control(kCtlUsageLinks);
    // The list must hold both links before the two items are read by index.
    ASSERT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), 2);
    std::array<char, 64> item{};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, item.size()), MPFROMP(item.data()));
    EXPECT_STREQ(item.data(), "lo");
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(1, item.size()), MPFROMP(item.data()));
    EXPECT_STREQ(item.data(), "wlan-test (Home Wi-Fi)");
    // The first is chosen, and today's figures told.
    EXPECT_EQ(static_cast<SHORT>(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0))), 0);
    // Today has 5000 bytes received and 2500 sent, which is 4.88 and 2.44 KiB.
    EXPECT_NE(Text(kCtlUsageFigures).find(": received 4.88 KiB, sent 2.44 KiB"), std::string::npos)
        << Text(kCtlUsageFigures);
    // The other link has counted nothing.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // AddLink stores zero counters and no bytes for any day, and selecting the link must replace
    // the figures of the first.
    EXPECT_NE(Text(kCtlUsageFigures).find(": received 0 B, sent 0 B"), std::string::npos) << Text(kCtlUsageFigures);
}

TEST_F(UsageDialogTest, TheDaysChartDrawsADaysBytesInTheGraphsColoursAtTheirHeights)
{
    CountLoopback(1000, 5000);
    Load();
    QWidget* chart = ChartWidget(kCtlUsageDays);
    ASSERT_NE(chart, nullptr);
    const QImage image = chart->grab().toImage();
    // The graph's colours depend on the background, which is sampled at the bottom right corner,
    // so the test follows the palette in use.
    const GraphColours colours = GraphColoursOn(image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFF);
    const std::vector<ColourRun> received = ColumnsOf(image, static_cast<QRgb>(colours.received));
    const std::vector<ColourRun> sent = ColumnsOf(image, static_cast<QRgb>(colours.sent));
    // Two days with bytes: two days ago and today, the rightmost bar.
    ASSERT_EQ(received.size(), 2u);
    ASSERT_EQ(sent.size(), 2u);
    // The two bars are two days apart, so this distance is two slots and not one.
    const int slot = received[1].x - received[0].x;
    // 31 slots share the width. The tolerance of a slot and two pixels allows for margins around
    // the plot.
    EXPECT_NEAR(slot, image.width() * 2 / 31, 2 + image.width() / 31);
    // Two slots further on lies at or past the right edge, so this bar stands in the last slot.
    EXPECT_GT(received[1].x + slot, image.width() - 4);
    EXPECT_EQ(sent[1].x, received[1].x + received[1].width);
    // Today's received bytes are five times those of two days ago, and reach the top.
    EXPECT_NEAR(received[1].height, 5 * received[0].height, 5);
    EXPECT_NEAR(sent[1].height, received[1].height / 2, 1);
    EXPECT_GT(received[1].height, image.height() / 2);
}

TEST_F(UsageDialogTest, ArrowKeysMoveThroughTheBarsAndTheFiguresLineAndTheChartsTextsFollow)
{
    CountLoopback(1000, 5000);
    Load();
    // The dialog opens with today's bar chosen, and this text is the reference for the way back.
    const std::string today = Text(kCtlUsageFigures);
    Key(kCtlUsageDays, VK_LEFT);
    const std::string yesterday = Text(kCtlUsageFigures);
    EXPECT_NE(yesterday, today);
    // Yesterday lies between the two days with bytes. It was counted, so it shows zeros and not
    // "not counted yet".
    EXPECT_NE(yesterday.find(": received 0 B, sent 0 B"), std::string::npos) << yesterday;
    Key(kCtlUsageDays, VK_LEFT);
    // Two days ago: 1000 / 1024 is 0.977 KiB, and 500 bytes stay in bytes.
    EXPECT_NE(Text(kCtlUsageFigures).find(": received 0.977 KiB, sent 500 B"), std::string::npos)
        << Text(kCtlUsageFigures);
    Key(kCtlUsageDays, VK_END);
    EXPECT_EQ(Text(kCtlUsageFigures), today);
    // Keys the chart does not take are left to the dialog.
    EXPECT_EQ(WinSendMsg(Control(kCtlUsageDays), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_UP)),
              FALSE);
    // The months chart tells its own bars.
    Key(kCtlUsageMonths, VK_HOME);
    // The figures of a day name one date, while those of a month join two with " - ", so this
    // shows that the line has changed over to the other chart.
    EXPECT_NE(Text(kCtlUsageFigures).find(" - "), std::string::npos) << Text(kCtlUsageFigures);

    // A screen reader finds each bar among the chart's children, named by its figures, and the
    // figures line named by what it shows.
    QWidget* chart = ChartWidget(kCtlUsageDays);
    ASSERT_NE(chart, nullptr);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 31);
    // Children are in the order of the bars, so 30 is today and 28 is two days ago.
    EXPECT_EQ(read->child(30)->text(QAccessible::Name).toStdString(), today);
    EXPECT_NE(read->child(28)->text(QAccessible::Name).toStdString().find("received 0.977 KiB"), std::string::npos);
    bool figuresRead = false;
    // The line now shows a month, so its text is read again and not compared with today's. One
    // label with that accessible name is enough.
    for (QLabel* label : chart->parentWidget()->findChildren<QLabel*>())
        figuresRead = figuresRead || QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString() ==
                                         Text(kCtlUsageFigures);
    EXPECT_TRUE(figuresRead);
}

TEST_F(UsageDialogTest, OkSavesThePlanOfTheChosenLinkAndTheDialogShowsItNextTime)
{
    CountLoopback(1000, 5000);
    Load();
    // The three fields are set to values other than the stored defaults, so each one shows whether
    // it was saved.
    WinSendMsg(Control(kCtlUsageStart), SPBM_SETCURRENTVALUE, MPFROMLONG(14), 0);
    WinSetWindowText(Control(kCtlUsageAllowance), "20 GB");
    WinSendMsg(Control(kCtlUsageReceivedOnly), BM_CLICK, 0, 0);
    Command(kCtlOk);
    EXPECT_TRUE(Dismissed());
    const usage::InterfaceUsage stored = Stored("lo");
    EXPECT_EQ(stored.monthStartDay, 14);
    // GB is decimal: 20 times 10^9, not 20 times 2^30.
    EXPECT_EQ(stored.allowance, 20'000'000'000ULL);
    EXPECT_TRUE(stored.receivedOnly);

    // OK has dismissed the first dialog, and its window is destroyed before Load takes over the
    // handle. TearDown then deals with the second one.
    WinDestroyWindow(dialog);
    Load();
    LONG day = 0;
    // A buffer length of 0 asks for the number as a LONG and not as text, and SPBQ_DONOTUPDATE
    // leaves the field as it is.
    WinSendMsg(Control(kCtlUsageStart), SPBM_QUERYVALUE, MPFROMP(&day), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    EXPECT_EQ(day, 14);
    // The unit comes back as it was typed, because 20 GB is the short exact form of the stored
    // bytes.
    EXPECT_EQ(Text(kCtlUsageAllowance), "20 GB");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(Control(kCtlUsageReceivedOnly), BM_QUERYCHECK, 0, 0)), 1);
    // An empty field is no allowance; Apply saves and keeps the dialog open.
    WinSetWindowText(Control(kCtlUsageAllowance), "");
    Command(kCtlUsageApply);
    EXPECT_FALSE(Dismissed());
    EXPECT_EQ(Text(kCtlUsageMessage), "Saved for lo.");
    // Clearing the field must remove the stored 20 GB and not leave it in place.
    EXPECT_EQ(Stored("lo").allowance, std::nullopt);
}

struct RefusedCase {
    const char* name;
    const char* start;     // typed into the month start's field
    const char* allowance; // typed into the allowance's field
    ULONG focused;         // the field that takes the focus
    const char* said;      // the start of what the dialog says
};

class RefusedInput : public UsageDialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInput, KeepsTheDialogOpenSaysWhyAndStoresNothing)
{
    CountLoopback(1000, 5000);
    Load();
    // Set as text and not with SPBM_SETCURRENTVALUE, so that the field can hold input outside its
    // range or nothing at all.
    WinSetWindowText(Control(kCtlUsageStart), GetParam().start);
    WinSetWindowText(Control(kCtlUsageAllowance), GetParam().allowance);
    Command(kCtlOk);
    EXPECT_FALSE(Dismissed());
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(Text(kCtlUsageMessage).rfind(GetParam().said, 0), 0u) << Text(kCtlUsageMessage);
    QApplication::processEvents();
    // The field is recognised by its accessible name. If nothing has the focus, the empty string
    // makes the comparison fail and no null pointer is followed.
    EXPECT_EQ(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->accessibleName().toStdString()
                                                     : std::string(),
              GetParam().focused == kCtlUsageStart ? "Month starts on day" : "Allowance a month");
    // One bad field holds back the other as well: with "29" and "20 GiB" the good allowance is not
    // stored either.
    const usage::InterfaceUsage stored = Stored("lo");
    EXPECT_EQ(stored.monthStartDay, 1);
    EXPECT_EQ(stored.allowance, std::nullopt);
    // Cancel has to close the dialog although the refused text is still in the field.
    Command(kCtlCancel);
    EXPECT_TRUE(Dismissed());
}

// 29 is the first day refused, since February may end on the 28th. In each case one field is good,
// so the message and the focus must point to the other.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedInput,
    ::testing::Values(RefusedCase{"dayAfterThe28th", "29", "20 GiB", kCtlUsageStart, "The month starts on a day"},
                      RefusedCase{"noDay", "", "20 GiB", kCtlUsageStart, "The month starts on a day"},
                      RefusedCase{"words", "14", "twenty", kCtlUsageAllowance, "The allowance is a number"},
                      RefusedCase{"unknownUnit", "14", "20 XB", kCtlUsageAllowance, "The allowance is a number"}),
    [](const auto& test) { return test.param.name; });

TEST_F(UsageDialogTest, WithoutAStoreItSaysSoAndOffersNothingToEdit)
{
    // Nothing was counted beforehand, so there is no store file when the dialog opens.
    Load();
    EXPECT_EQ(Text(kCtlUsageMessage).rfind("Nothing has been counted yet", 0), 0u) << Text(kCtlUsageMessage);
    for (const ULONG id : {kCtlUsageLinks, kCtlUsageDays, kCtlUsageStart, kCtlUsageAllowance, kCtlUsageApply})
        EXPECT_FALSE(WinIsWindowEnabled(Control(id))) << id;
    // Opening the dialog reads and must not create an empty store as a side effect.
    EXPECT_FALSE(std::filesystem::exists(UsageStoreFile()));
    // With nothing to edit there is nothing to save, so OK simply closes the dialog.
    Command(kCtlOk);
    EXPECT_TRUE(Dismissed());
}

TEST_F(UsageDialogTest, AStoreThatCannotBeReadIsSaidWithItsPath)
{
    // The file exists but lacks the header of an SQLite database, so this is a failed read and not
    // the missing store of the test above.
    WriteFile(UsageStoreFile(), std::string(4096, 'x'));
    Load();
    EXPECT_EQ(Text(kCtlUsageMessage).rfind("The usage store cannot be read: ", 0), 0u) << Text(kCtlUsageMessage);
    // The path is in the message so that the user can find the file concerned.
    EXPECT_NE(Text(kCtlUsageMessage).find(UsageStoreFile().string()), std::string::npos) << Text(kCtlUsageMessage);
    EXPECT_FALSE(WinIsWindowEnabled(Control(kCtlUsageLinks)));
}

} // namespace

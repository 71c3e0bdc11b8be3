// The monitor window as a screen reader reads it (Qt offscreen): the frame is named by its
// title, and the client's accessible children are the rows' texts as the last paint showed
// them, one sentence a row, following the cycles.
#include "dialogs/resources.h"
#include "monitor/interface_table.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/client_window.h"
#include "window/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A slot's texts as a cycle leaves them, the figures padded as the table pads them.
void WriteSlot(std::size_t slot, const char* line, const char* in, const char* out, const char* rate)
{
    const TableTextsLock lock = LockTableTexts();
    InterfaceSlot& target = interfaceTable[slot];
    std::snprintf(target.lineText, sizeof target.lineText, "%s", line);
    std::snprintf(target.inOctetsText, sizeof target.inOctetsText, "%s", in);
    std::snprintf(target.outOctetsText, sizeof target.outOctetsText, "%s", out);
    std::snprintf(target.rateText, sizeof target.rateText, "%s", rate);
    target.shown = 1;
    MarkSlotChanged(slot);
}

class AccessibleRows : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        StartMainThread();
        WriteSlot(1, "Ethernet 10.0.1.1 MTU=1500", "5272000000", "1258291", "  257024b/s, Max  256.00Kb/s");
        WriteSlot(9, "Loopback 127.0.0.1 MTU=65536", "4096", "4096", "       0b/s, Max    0.00Kb/s");
        shownCount = 2;
        CreateMainWindow();
        Cycle();
    }
    void TearDown() override
    {
        EndMainThread();
        TempDirTest::TearDown();
    }

    // The end of a monitor cycle: the relayout it sends, the repaint it posts, and the paint
    // the display then runs.
    static void Cycle()
    {
        WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
        WinSendMsg(hwndFrame, UM_REPAINT, 0, 0);
        for (InterfaceSlot& slot : interfaceTable)
            slot.changed = 0;
        QApplication::processEvents();
    }

    static std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        QAccessibleInterface* client = QAccessible::queryAccessibleInterface(ClientWidget());
        for (int i = 0; client != nullptr && i < client->childCount(); ++i) {
            EXPECT_EQ(client->child(i)->role(), QAccessible::StaticText);
            EXPECT_EQ(client->child(i)->parent(), client);
            EXPECT_EQ(client->indexOfChild(client->child(i)), i);
            names.push_back(client->child(i)->text(QAccessible::Name).toStdString());
        }
        return names;
    }
};

TEST_F(AccessibleRows, TheWindowIsNamedByItsTitleAndEachRowByItsTexts)
{
    EXPECT_EQ(RowNames(), (std::vector<std::string>{
                              "Ethernet 10.0.1.1 MTU=1500, received 5272000000, sent 1258291, 257024b/s, Max 256.00Kb/s",
                              "Loopback 127.0.0.1 MTU=65536, received 4096, sent 4096, 0b/s, Max 0.00Kb/s"}));

    SetTitleText(LockTableTexts(), "Modem", 57600);
    Cycle();
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(ClientWidget()->window());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), "I/Face Modem 57600 bps");
}

TEST_F(AccessibleRows, RatesEachWayAreSpokenInWords)
{
    WriteSlot(1, "Ethernet 10.0.1.1 MTU=1500", "5.00 GiB", "1.20 MiB", "\x19" "244 KiB/s \x18" "950 KiB/s");
    Cycle();
    EXPECT_EQ(RowNames().at(0),
              "Ethernet 10.0.1.1 MTU=1500, received 5.00 GiB, sent 1.20 MiB, receiving 244 KiB/s, sending 950 KiB/s");
}

TEST_F(AccessibleRows, FollowTheRowsFromCycleToCycle)
{
    const std::string loopback = "Loopback 127.0.0.1 MTU=65536, received 8192, sent 4096, 4096b/s, Max 4.00Kb/s";
    WriteSlot(9, "Loopback 127.0.0.1 MTU=65536", "8192", "4096", "    4096b/s, Max    4.00Kb/s");
    Cycle();
    EXPECT_EQ(RowNames().at(1), loopback);

    // A row that goes takes its item along; the ones after it move up.
    interfaceTable[1].shown = 0;
    MarkSlotChanged(1);
    shownCount = 1;
    Cycle();
    EXPECT_EQ(RowNames(), std::vector<std::string>{loopback});

    // With nothing shown, the one row is the no-connection line without figures.
    {
        const TableTextsLock lock = LockTableTexts();
        SetNoConnectionTexts(lock);
        interfaceTable[9].shown = 0;
    }
    MarkSlotChanged(0);
    shownCount = 0;
    Cycle();
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Inactive - No active IP I/F found"});
}

} // namespace

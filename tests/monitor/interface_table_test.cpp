#include "monitor/interface_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

template <std::size_t N>
std::string Text(const std::array<char, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    EXPECT_NE(end, field.end()) << "text without its NUL";
    return std::string(field.begin(), end);
}

} // namespace

TEST(InterfaceTable, StartsWithTheNoConnectionTexts)
{
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(forceRelayout, 1);
    EXPECT_EQ(monitorRunning, 1);
    const auto lock = LockTableTexts();
    EXPECT_EQ(Text(CopyTitleText(lock)), "Tarnwick");
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        const SlotTexts texts = CopySlotTexts(lock, slot);
        EXPECT_EQ(Text(texts.line), slot == 0 ? "Inactive - No active IP I/F found" : "") << slot;
        EXPECT_EQ(Text(texts.inOctets), "") << slot;
        EXPECT_EQ(Text(texts.outOctets), "") << slot;
        EXPECT_EQ(Text(texts.rate), "") << slot;
        EXPECT_EQ(interfaceTable[slot].shown, 0);
        EXPECT_EQ(interfaceTable[slot].changed, 0);
    }
}

// One write through the formatting functions, and the text it leaves in its field.
struct FormatCase {
    const char* name;
    std::function<void(const TableTextsLock&)> write;
    std::function<std::string(const TableTextsLock&)> read;
    std::string expected;

    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class InterfaceTableFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(InterfaceTableFormat, FillsTheFieldWithinItsWidth)
{
    const auto lock = LockTableTexts();
    GetParam().write(lock);
    EXPECT_EQ(GetParam().read(lock), GetParam().expected);
}

namespace {
constexpr std::size_t kSlot = 7;
std::string Line(const TableTextsLock& l) { return Text(CopySlotTexts(l, kSlot).line); }
std::string In(const TableTextsLock& l) { return Text(CopySlotTexts(l, kSlot).inOctets); }
std::string Out(const TableTextsLock& l) { return Text(CopySlotTexts(l, kSlot).outOctets); }
std::string Rate(const TableTextsLock& l) { return Text(CopySlotTexts(l, kSlot).rate); }
std::string Title(const TableTextsLock& l) { return Text(CopyTitleText(l)); }
std::string FirstSlot(const TableTextsLock& l)
{
    const SlotTexts t = CopySlotTexts(l, 0);
    return Text(t.line) + "|" + Text(t.inOctets) + "|" + Text(t.outOctets) + "|" + Text(t.rate);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Texts, InterfaceTableFormat,
    ::testing::Values(
        FormatCase{"Line", [](const auto& l) { SetLineText(l, kSlot, "Dialup", {10, 0, 0, 1}, 1500); }, Line,
                   "Dialup 10.0.0.1 MTU=1500"},
        FormatCase{"LongestLineFits",
                   [](const auto& l) { SetLineText(l, kSlot, "0x00000083", {255, 255, 255, 255}, 65535); }, Line,
                   "0x00000083 255.255.255.255 MTU=65535"},
        FormatCase{"LineWithOverlongKindIsCut",
                   [](const auto& l) { SetLineText(l, kSlot, "An interface kind far too long", {1, 2, 3, 4}, 9); },
                   Line, "An interface kind far too long 1.2.3.4 "},
        FormatCase{"LargestCountersFit", [](const auto& l) { SetOctetTexts(l, kSlot, 18446744073709551615u, 0); },
                   In, "18446744073709551615"},
        FormatCase{"SentCounterPast2To32IsWhole", [](const auto& l) { SetOctetTexts(l, kSlot, 0, 5270110390u); }, Out,
                   "5270110390"},
        FormatCase{"ReceivedCounterPast2To40IsWhole",
                   [](const auto& l) { SetOctetTexts(l, kSlot, 1234567890123u, 0); }, In, "1234567890123"},
        FormatCase{"SentCounter", [](const auto& l) { SetOctetTexts(l, kSlot, 0, 123456); }, Out, "123456"},
        FormatCase{"Rate", [](const auto& l) { SetRateText(l, kSlot, 1234.4, 2048); }, Rate,
                   "    1234b/s, Max 2.00Kb/s"},
        // Halves are rounded to the even neighbour, as printf does with exact binary values.
        FormatCase{"HalvesRoundToEven", [](const auto& l) { SetRateText(l, kSlot, 2.5, 384); }, Rate,
                   "       2b/s, Max 0.38Kb/s"},
        FormatCase{"NegativeRateAfterWrapFits", [](const auto& l) { SetRateText(l, kSlot, -4294967295.0, 0); },
                   Rate, "-4294967295b/s, Max 0.00Kb/s"},
        FormatCase{"GigabyteBurstIsWhole", [](const auto& l) { SetRateText(l, kSlot, 999990000, 999990000); },
                   Rate, " 999990000b/s, Max 976552.73Kb/s"},
        FormatCase{"NegativeRateWithHugeMaximumIsWhole",
                   [](const auto& l) { SetRateText(l, kSlot, -4294967295.0, 1e12); }, Rate,
                   "-4294967295b/s, Max 976562500.00Kb/s"},
        FormatCase{"HugeRateIsCut", [](const auto& l) { SetRateText(l, kSlot, 1e30, 1e30); }, Rate,
                   " 1000000000000000019884624838656b/s, Max 976562"},
        FormatCase{"Title", [](const auto& l) { SetTitleText(l, "ppp0", 115200); }, Title, "I/Face ppp0 115200 bps"},
        FormatCase{"LongTitleIsCut",
                   [](const auto& l) { SetTitleText(l, "A modem description of well over forty letters", 4294967295u); },
                   Title, "I/Face A modem description of well over forty letters 429496"},
        FormatCase{"NoDialupTitle", [](const auto& l) { SetNoDialupTitle(l); }, Title, "No dialup IP connection"},
        FormatCase{"NoConnectionClearsSlotZero",
                   [](const auto& l) {
                       SetLineText(l, 0, "Ethernet", {192, 168, 1, 2}, 1500);
                       SetOctetTexts(l, 0, 1, 2);
                       SetRateText(l, 0, 3, 4);
                       SetNoConnectionTexts(l);
                   },
                   FirstSlot, "Inactive - No active IP I/F found|||"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InterfaceTable, ChangedMarkerIsTheSlotNumberPlusOne)
{
    for (const std::size_t slot : {std::size_t{0}, std::size_t{1}, kMaxInterfaces - 1}) {
        MarkSlotChanged(slot);
        EXPECT_EQ(interfaceTable[slot].changed, static_cast<LONG>(slot + 1));
    }
    EXPECT_THROW(MarkSlotChanged(kMaxInterfaces), std::out_of_range);
}

TEST(InterfaceTable, SlotBeyondTheTableIsRefused)
{
    const auto lock = LockTableTexts();
    EXPECT_THROW(SetOctetTexts(lock, kMaxInterfaces, 1, 2), std::out_of_range);
    EXPECT_THROW(CopySlotTexts(lock, kMaxInterfaces), std::out_of_range);
}

// The MonitorThread rewrites a slot and the title while the main thread paints from them: every
// copy a reader takes must be one whole write, never a mix of two.
TEST(InterfaceTable, ReaderNeverSeesAHalfWrittenSlot)
{
    constexpr int kRounds = 20000;
    constexpr std::size_t kSlot = 3;
    const auto write = [](int round) {
        const auto lock = LockTableTexts();
        const BYTE octet = static_cast<BYTE>(round % 2 == 0 ? 111 : 222);
        SetLineText(lock, kSlot, round % 2 == 0 ? "Dialup" : "Loopback", {octet, octet, octet, octet}, round);
        SetOctetTexts(lock, kSlot, static_cast<ULONG>(round), static_cast<ULONG>(round));
        SetRateText(lock, kSlot, round, round);
        SetTitleText(lock, round % 2 == 0 ? "even" : "odd", static_cast<ULONG>(round));
    };
    write(0);
    std::thread writer([&] {
        for (int round = 1; round < kRounds; ++round)
            write(round);
    });

    int torn = 0;
    for (int read = 0; read < kRounds; ++read) {
        const auto lock = LockTableTexts();
        const SlotTexts texts = CopySlotTexts(lock, kSlot);
        const std::string title = Text(CopyTitleText(lock));
        const std::string round = Text(texts.inOctets);
        const int n = std::stoi(round);
        const std::string octet = n % 2 == 0 ? "111" : "222";
        const std::string expectedLine = std::string(n % 2 == 0 ? "Dialup " : "Loopback ") + octet + "." + octet +
                                         "." + octet + "." + octet + " MTU=" + round;
        const std::string expectedTitle = std::string("I/Face ") + (n % 2 == 0 ? "even " : "odd ") + round + " bps";
        torn += Text(texts.line) != expectedLine || Text(texts.outOctets) != round || title != expectedTitle;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

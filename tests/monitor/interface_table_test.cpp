/*
 * Checks the texts and markers of the shared interface table, from their starting state through
 * formatting, slot bounds and use by two threads. The text functions take the lock object that
 * LockTableTexts returns, so a test that holds it across a write and the read after it sees its
 * own write. Setters format into fixed-width char arrays, and the copy functions return those
 * arrays for Text to turn into strings. The table is global and the tests do not reset it, so the
 * starting-state test must run before the ones that write.
 */
#include "monitor/interface_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Stops at the first NUL. EXPECT_NE records a failure without leaving the function, so a field
// with no NUL yields its whole array and nothing past it is read.
template <std::size_t N>
std::string Text(const std::array<char, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    EXPECT_NE(end, field.end()) << "text without its NUL";
    return std::string(field.begin(), end);
}

} // namespace

// Needs a table that nothing has written: slot 0 alone carries a line, and a marker left by
// MarkSlotChanged would fail the check for 0.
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
    // Gets the same lock as read, so both run within one hold of it.
    std::function<void(const TableTextsLock&)> write;
    std::function<std::string(const TableTextsLock&)> read;
    std::string expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case name when a case
    // fails.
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
// Joins the four fields with bars, so a single comparison shows which of them still holds text: a
// cleared slot ends in three bare bars.
std::string FirstSlot(const TableTextsLock& l)
{
    const SlotTexts t = CopySlotTexts(l, 0);
    return Text(t.line) + "|" + Text(t.inOctets) + "|" + Text(t.outOctets) + "|" + Text(t.rate);
}
} // namespace

// Byte figures scale by 1024 and bit figures by 1000 after multiplying by 8: 257024 bytes give 251
// KiB, while 257500 bytes are 2060000 bits and give 2.06 Mbit. The unit steps up before 1024 is
// reached, so 1000 bytes read 0.977 KiB. Text too long for its field loses its end: the overlong
// kind leaves no room for the MTU part, and the huge rate stops inside its second unit. A title
// speed of 0 drops the bps part altogether.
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
        // Counters are bytes, scaled like the rates; the longest figure fits the field.
        FormatCase{"LargestCountersFit",
                   [](const auto& l) { SetOctetTexts(l, kSlot, std::numeric_limits<std::uint64_t>::max(), 0); }, In,
                   "16.0 EiB"},
        FormatCase{"ReceivedCounterPast2To32", [](const auto& l) { SetOctetTexts(l, kSlot, 5272069816u, 0); }, In,
                   "4.91 GiB"},
        FormatCase{"ReceivedCounterPast2To40", [](const auto& l) { SetOctetTexts(l, kSlot, 1234567890123u, 0); }, In,
                   "1.12 TiB"},
        FormatCase{"LongestCounterFits", [](const auto& l) { SetOctetTexts(l, kSlot, 0, 1000); }, Out, "0.977 KiB"},
        FormatCase{"SentCounter", [](const auto& l) { SetOctetTexts(l, kSlot, 0, 123456); }, Out, "121 KiB"},
        FormatCase{"NoRate", [](const auto& l) { SetRateText(l, kSlot, 0, 0, FigureUnit::Bytes); }, Rate,
                   "0 B/s, Max 0 B/s"},
        FormatCase{"Rate", [](const auto& l) { SetRateText(l, kSlot, 257024, 262144, FigureUnit::Bytes); }, Rate,
                   "251 KiB/s, Max 256 KiB/s"},
        FormatCase{"RateInBits", [](const auto& l) { SetRateText(l, kSlot, 257500, 262500, FigureUnit::Bits); },
                   Rate, "2.06 Mbit/s, Max 2.10 Mbit/s"},
        FormatCase{"GigabyteBurstIsWhole",
                   [](const auto& l) { SetRateText(l, kSlot, 999990000, 999990000, FigureUnit::Bytes); }, Rate,
                   "954 MiB/s, Max 954 MiB/s"},
        FormatCase{"LongestByteRateIsWhole",
                   [](const auto& l) { SetRateText(l, kSlot, 1000, 1000, FigureUnit::Bytes); }, Rate,
                   "0.977 KiB/s, Max 0.977 KiB/s"},
        FormatCase{"LongestBitRateIsWhole",
                   [](const auto& l) { SetRateText(l, kSlot, 12487.5, 12487.5, FigureUnit::Bits); }, Rate,
                   "99.9 kbit/s, Max 99.9 kbit/s"},
        FormatCase{"HugeRateIsCut", [](const auto& l) { SetRateText(l, kSlot, 1e30, 1e30, FigureUnit::Bytes); },
                   Rate, "8.67e+11 EiB/s, Max 8.67e+11 Ei"},
        FormatCase{"Title", [](const auto& l) { SetTitleText(l, "ppp0", 115200); }, Title, "I/Face ppp0 115200 bps"},
        FormatCase{"TitleWithoutSpeed", [](const auto& l) { SetTitleText(l, "ppp0", 0); }, Title, "I/Face ppp0"},
        FormatCase{"LongTitleIsCut",
                   [](const auto& l) { SetTitleText(l, "A modem description of well over forty letters", 4294967294u); },
                   Title, "I/Face A modem description of well over forty letters 429496"},
        FormatCase{"NoDialupTitle", [](const auto& l) { SetNoDialupTitle(l); }, Title, "No dialup IP connection"},
        FormatCase{"NoConnectionClearsSlotZero",
                   [](const auto& l) {
                       // Fills all four fields of slot 0 first, so the empty ones expected below
                       // can only come from SetNoConnectionTexts.
                       SetLineText(l, 0, "Ethernet", {192, 168, 1, 2}, 1500);
                       SetOctetTexts(l, 0, 1, 2);
                       SetRateText(l, 0, 3, 4, FigureUnit::Bytes);
                       SetNoConnectionTexts(l);
                   },
                   FirstSlot, "Inactive - No active IP I/F found|||"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InterfaceTable, ChangedMarkerIsTheSlotNumberPlusOne)
{
    // The marker is one above the slot number, so that slot 0 when marked differs from the 0 of an
    // unmarked slot.
    for (const std::size_t slot : {std::size_t{0}, std::size_t{1}, kMaxInterfaces - 1}) {
        MarkSlotChanged(slot);
        EXPECT_EQ(interfaceTable[slot].changed, static_cast<LONG>(slot + 1));
    }
    // kMaxInterfaces is one past the last slot, the smallest index that must throw.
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
    // Each field derives from the round, and the lock is held across all four setters, so a reader
    // can work out the expected texts from the round alone.
    const auto write = [](int round) {
        const auto lock = LockTableTexts();
        const BYTE octet = static_cast<BYTE>(round % 2 == 0 ? 111 : 222);
        SetLineText(lock, kSlot, round % 2 == 0 ? "Dialup" : "Loopback", {octet, octet, octet, octet}, round);
        SetOctetTexts(lock, kSlot, static_cast<ULONG>(round), static_cast<ULONG>(round));
        SetRateText(lock, kSlot, round, round, FigureUnit::Bytes);
        // Adds 1 because a speed of 0 would leave the bps part out of round 0's title, which the
        // reader expects.
        SetTitleText(lock, round % 2 == 0 ? "even" : "odd", static_cast<ULONG>(round + 1));
    };
    // Fills the slot before the reader starts; an empty line would make std::stoi throw.
    write(0);
    std::thread writer([&] {
        for (int round = 1; round < kRounds; ++round)
            write(round);
    });

    int torn = 0;
    for (int read = 0; read < kRounds; ++read) {
        // One hold covers both copies, so the slot and the title must come from the same round.
        const auto lock = LockTableTexts();
        const SlotTexts texts = CopySlotTexts(lock, kSlot);
        const std::string title = Text(CopyTitleText(lock));
        // The line ends with the round as its MTU.
        const std::string line = Text(texts.line);
        const std::string round = line.substr(line.rfind('=') + 1);
        const int n = std::stoi(round);
        const std::string octet = n % 2 == 0 ? "111" : "222";
        const std::string expectedLine = std::string(n % 2 == 0 ? "Dialup " : "Loopback ") + octet + "." + octet +
                                         "." + octet + "." + octet + " MTU=" + round;
        const std::string expectedTitle =
            std::string("I/Face ") + (n % 2 == 0 ? "even " : "odd ") + std::to_string(n + 1) + " bps";
        const std::string counter = ScaledFigure(n, FigureUnit::Bytes).data();
        // Adds at most 1 per read, however many of the fields disagree.
        torn += line != expectedLine || Text(texts.inOctets) != counter || Text(texts.outOctets) != counter ||
                title != expectedTitle;
    }
    // The thread uses the write lambda by reference, so it must end before this function returns.
    writer.join();
    EXPECT_EQ(torn, 0);
}

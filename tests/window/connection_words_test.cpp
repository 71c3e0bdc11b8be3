// What the notices of a connection's coming and going say, and the connection's length as the
// notices and the row's tip write it.
#include "window/connection_words.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks the title and sentence made from a connection change, and the length of time on its own.
// Each table row builds its change through one helper and runs as a test named after the row; the
// length is then tried on both sides of the points where its units switch.
struct WordsCase {
    const char* name;
    ConnectionChange change;
    NoticeWords expected;

    friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

ConnectionChange Change(bool up, const std::string& name, std::int64_t seconds = 0, bool atLeast = false,
                        std::uint64_t received = 0, std::uint64_t sent = 0)
{
    ConnectionChange change{.up = up, .address = {10, 64, 0, 251}, .seconds = seconds, .atLeast = atLeast,
                            .received = received, .sent = sent};
    // copy() adds no terminating null and does not check the room in the destination, so the name
    // must fit the field.
    name.copy(change.name.data(), name.size());
    return change;
}

// 3720 s is 62 minutes, hence 1 h 02 min, and 1'268'000 / 2^20 is 1.209, hence 1.21 MiB. The last
// row sets atLeast, which puts "at least" before the length.
const WordsCase kWordsCases[] = {
    {"Up", Change(true, "ppp0"), {"ppp0 connected", "ppp0 is up with the address 10.64.0.251."}},
    {"DownWithinAMinute", Change(false, "ppp0", 59, false, 0, 999),
     {"ppp0 disconnected", "ppp0 was up 0 min and received 0 B, sent 999 B."}},
    {"DownAfterHours", Change(false, "office", 3720, false, 1'268'000, 90'112),
     {"office disconnected", "office was up 1 h 02 min and received 1.21 MiB, sent 88.0 KiB."}},
    {"DownAfterDaysUpBeforeTheProgramLooked", Change(false, "wwan0", 3 * 86'400 + 4 * 3600 + 59, true,
                                                     5'368'709'120, 1'073'741'824),
     {"wwan0 disconnected", "wwan0 was up at least 3 d 04 h and received 5.00 GiB, sent 1.00 GiB."}},
};

class ConnectionWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ConnectionWords, SayTheLinkAndWhatCameOfIt)
{
    EXPECT_EQ(ConnectionNoticeWords(GetParam().change), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Notices, ConnectionWords, ::testing::ValuesIn(kWordsCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ConnectionLength, CountsWholeMinutesThenHoursThenDays)
{
    EXPECT_EQ(ConnectionLength(-5), "0 min") << "a wall clock set back";
    EXPECT_EQ(ConnectionLength(3599), "59 min");
    EXPECT_EQ(ConnectionLength(3600), "1 h 00 min");
    // What is left over is dropped, not rounded up: the last 59 seconds do not make this a day.
    EXPECT_EQ(ConnectionLength(86'399), "23 h 59 min");
    // From a full day on, hours take the place of minutes as the two-digit second part.
    EXPECT_EQ(ConnectionLength(86'400), "1 d 00 h");
    EXPECT_EQ(ConnectionLength(12 * 86'400 + 11 * 3600), "12 d 11 h");
}

} // namespace

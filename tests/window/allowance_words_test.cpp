// How the allowance is worded: its figure, the day its months start on, and the notices.
#include "window/allowance_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Checks the wording of a link's allowance from its parts up to the whole. The figure, the day's
// ordinal and the percentage are each tried on values around their edges; then full notices are
// compared, title and sentence together. Plain values go straight to the functions, with no store,
// bus or window set up.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

struct FigureCase {
    std::uint64_t bytes;
    const char* words;
};

TEST(AllowanceWords, AFigureIsWholeWhereThePlanMadeItWhole)
{
    // A figure that is not whole keeps three significant digits: 20'000'000'000 / 2^30 is 18.63,
    // written 18.6. 1000 bytes already read as 0.977 KiB. The plain int shifts stay below 2^31; 1
    // TiB needs the 64-bit operand.
    const FigureCase cases[] = {{20 * kGiB, "20 GiB"},        {500 << 20, "500 MiB"},
                                {1024, "1 KiB"},              {std::uint64_t{1} << 40, "1 TiB"},
                                {1536 << 20, "1.50 GiB"},     {1000, "0.977 KiB"},
                                {20'000'000'000, "18.6 GiB"}, {0, "0 B"}};
    for (const FigureCase& c : cases)
        EXPECT_EQ(AllowanceFigure(c.bytes), c.words) << c.bytes;
}

TEST(AllowanceWords, DaysAreEnglishOrdinals)
{
    // 11 to 13 take "th" despite their last digit; 21 to 23 follow it again.
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {14, "14th"},
                                                 {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {28, "28th"}};
    for (const auto& [day, words] : cases)
        EXPECT_EQ(DayOrdinal(day), words) << day;
}

TEST(AllowanceWords, ThePercentageIsRoundedDownSoAllOfItIsAHundred)
{
    EXPECT_EQ(UsedPercent(799, 1000), 79u);
    EXPECT_EQ(UsedPercent(999, 1000), 99u);
    EXPECT_EQ(UsedPercent(1000, 1000), 100u);
    EXPECT_EQ(UsedPercent(2500, 1000), 250u);
    // Multiplying the used bytes by 100 first would wrap here.
    EXPECT_EQ(UsedPercent(~std::uint64_t{0}, ~std::uint64_t{0}), 100u) << "no product overflows";
    // An allowance of zero counts as used up, with no division by it.
    EXPECT_EQ(UsedPercent(5, 0), 100u);
}

struct NoticeCase {
    const char* name;
    usage::AllowanceNotice notice;
    NoticeWords words;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }
};

class AllowanceNoticeWordsTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(AllowanceNoticeWordsTest, SayWhichLinkHowMuchAndWhenTheMonthResets)
{
    // 520 MiB of 500 MiB is 104 %, yet the notice for 100 says "all" and gives the real figure.
    EXPECT_EQ(AllowanceNoticeWords(GetParam().notice), GetParam().words);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Notices, AllowanceNoticeWordsTest,
    ::testing::Values(
        NoticeCase{"FourFifths", {"wlan0", 80, 20 * kGiB, 16 * kGiB + kGiB / 50, false, 14},
                   {"wlan0: 80 % of the allowance used",
                    "wlan0 has used 80 % of its 20 GiB allowance this month (16.0 GiB); the month resets on the 14th."}},
        NoticeCase{"AllOfIt", {"ppp0", 100, 500 << 20, 520 << 20, false, 1},
                   {"ppp0: allowance used up",
                    "ppp0 has used all of its 500 MiB allowance this month (520 MiB); the month resets on the 1st."}},
        NoticeCase{"ReceivedBytesAlone", {"wwan0", 80, 10 * kGiB, 8 * kGiB, true, 22},
                   {"wwan0: 80 % of the allowance used",
                    "wwan0 has used 80 % of its 10 GiB allowance of received bytes this month (8.00 GiB received); "
                    "the month resets on the 22nd."}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

} // namespace

// Where a write's bytes go: the local hour of its moment, by the time zone in effect, across
// daylight-saving changes and a change of zone; days gathered from the hours, and hours
// folded into days once they are 90 days old.
#include "platform/usage.h"

#include "platform/usage/usage_store.h"
#include "support/temp_dir.h"
#include "usage_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace usage_test;
using platform::HourTotal;
using platform::StoreOutcome;
using platform::UsageStore;

// "2026-10-25" for days since 1970-01-01.
std::string DateText(std::int64_t day)
{
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text.data();
}

// An hour as a clock on the wall showed it: "2026-10-25 02:00 +02:00".
std::string HourText(const HourTotal& hour)
{
    const std::int64_t day = hour.hour >= 0 ? hour.hour / 24 : (hour.hour - 23) / 24;
    const int minutes = hour.utcOffset / 60;
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%s %02lld:00 %c%02d:%02d", DateText(day).c_str(),
                  static_cast<long long>(hour.hour - day * 24), minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60);
    return text.data();
}

struct CountedHour {
    std::string hour;
    std::uint64_t received;
    bool operator==(const CountedHour&) const = default;
    friend void PrintTo(const CountedHour& h, std::ostream* os) { *os << h.hour << ": " << h.received; }
};

class UsageHours : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        UsageStore::Opening opening = UsageStore::OpenForWriting(UsageStoreFile());
        ASSERT_TRUE(opening.store.has_value()) << opening.reason;
        store_ = std::move(opening.store);
        if (const char* zone = std::getenv("TZ"))
            zoneBefore_ = zone;
    }
    void TearDown() override
    {
        if (zoneBefore_)
            ::setenv("TZ", zoneBefore_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        TempDirTest::TearDown();
    }

    static bool UseZone(const char* zone)
    {
        if (!std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone))
            return false;
        ::setenv("TZ", zone, 1);
        return true;
    }

    // Counts another `received` bytes on "eth0" at the UTC moment given ("2026-10-25 00:30"),
    // local time's offset then coming from the zone in effect.
    void CountAt(std::int64_t utcSeconds, std::uint64_t received)
    {
        counted_ += received;
        ++reading_;
        const platform::CountedLink link{{"eth0", "eth0", 6, counted_, 0}, 2};
        ASSERT_EQ(store_->Write("boot", {&link, 1}, Sampled(reading_), {utcSeconds, usage::LocalUtcOffset(utcSeconds)})
                      .outcome,
                  StoreOutcome::Done);
    }

    std::vector<CountedHour> Hours()
    {
        std::vector<CountedHour> hours;
        for (const HourTotal& hour : store_->Hours("eth0"))
            hours.push_back({HourText(hour), hour.received});
        return hours;
    }

    std::vector<std::pair<std::string, std::uint64_t>> Days()
    {
        std::string reason;
        const auto links = store_->Read(-1'000'000, 1'000'000, reason);
        std::vector<std::pair<std::string, std::uint64_t>> days;
        if (!links || links->empty())
            return days;
        for (const usage::DayTotal& day : links->front().days)
            days.emplace_back(DateText(day.day), day.received);
        return days;
    }

    std::optional<UsageStore> store_;

private:
    std::optional<std::string> zoneBefore_;
    std::uint64_t counted_ = 1000;
    std::int64_t reading_ = 0;
};

// Seconds since 1970 of a UTC date and time.
constexpr std::int64_t Utc(int year, unsigned month, unsigned day, int hour, int minute)
{
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return date.time_since_epoch().count() * 86400 + hour * 3600 + minute * 60;
}

TEST_F(UsageHours, TheNightClocksGoBackHasTwoHoursOfTwoOClock)
{
    if (!UseZone("Europe/Berlin"))
        GTEST_SKIP() << "no time zone data for Europe/Berlin";
    CountAt(Utc(2026, 10, 24, 23, 50), 0); // counting begins at 01:50 summer time
    CountAt(Utc(2026, 10, 25, 0, 30), 10);  // 02:30 summer time
    CountAt(Utc(2026, 10, 25, 0, 59), 1);   // 02:59 summer time
    CountAt(Utc(2026, 10, 25, 1, 30), 20);  // 02:30 winter time
    CountAt(Utc(2026, 10, 25, 2, 10), 40);  // 03:10 winter time
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"2026-10-25 02:00 +02:00", 11},
                                                 {"2026-10-25 02:00 +01:00", 20},
                                                 {"2026-10-25 03:00 +01:00", 40}}));
    EXPECT_EQ(Days(), (std::vector<std::pair<std::string, std::uint64_t>>{{"2026-10-25", 71}}));
}

TEST_F(UsageHours, TheNightClocksGoForwardHasNoTwoOClock)
{
    if (!UseZone("Europe/Berlin"))
        GTEST_SKIP() << "no time zone data for Europe/Berlin";
    CountAt(Utc(2027, 3, 27, 23, 0), 0); // 00:00 winter time
    CountAt(Utc(2027, 3, 28, 0, 59), 5); // 01:59 winter time
    CountAt(Utc(2027, 3, 28, 1, 0), 7);  // 03:00 summer time
    CountAt(Utc(2027, 3, 28, 21, 59), 9); // 23:59 summer time
    CountAt(Utc(2027, 3, 28, 22, 0), 3);  // 00:00 the next day
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"2027-03-28 01:00 +01:00", 5},
                                                 {"2027-03-28 03:00 +02:00", 7},
                                                 {"2027-03-28 23:00 +02:00", 9},
                                                 {"2027-03-29 00:00 +02:00", 3}}));
    EXPECT_EQ(Days(), (std::vector<std::pair<std::string, std::uint64_t>>{{"2027-03-28", 21}, {"2027-03-29", 3}}));
}

// Bytes stay in the local hour they were counted in when the user takes the machine to another
// zone, and an hour of a zone half an hour off starts on that zone's hour.
TEST_F(UsageHours, ATimeZoneChangeKeepsTheHoursCountedBefore)
{
    if (!UseZone("Europe/Berlin") || !std::filesystem::exists("/usr/share/zoneinfo/America/New_York") ||
        !std::filesystem::exists("/usr/share/zoneinfo/Asia/Kolkata"))
        GTEST_SKIP() << "no time zone data for Berlin, New York and Kolkata";
    CountAt(Utc(2027, 1, 3, 12, 0), 0);
    CountAt(Utc(2027, 1, 3, 13, 20), 100); // 14:20 in Berlin
    ::setenv("TZ", "America/New_York", 1);
    CountAt(Utc(2027, 1, 3, 13, 40), 30); // 08:40 in New York, the same UTC hour
    CountAt(Utc(2027, 1, 4, 2, 0), 8);    // 21:00 on the 3rd in New York
    ::setenv("TZ", "Asia/Kolkata", 1);
    CountAt(Utc(2027, 1, 4, 2, 20), 2); // 07:50 on the 4th in Kolkata
    // 08:00 in New York began when 14:00 in Berlin did; 07:00 in Kolkata before 21:00 in New York.
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"2027-01-03 08:00 -05:00", 30},
                                                 {"2027-01-03 14:00 +01:00", 100},
                                                 {"2027-01-04 07:00 +05:30", 2},
                                                 {"2027-01-03 21:00 -05:00", 8}}));
    EXPECT_EQ(Days(), (std::vector<std::pair<std::string, std::uint64_t>>{{"2027-01-03", 138}, {"2027-01-04", 2}}));
}

TEST_F(UsageHours, HoursOlderThanNinetyDaysAreFoldedIntoTheirDays)
{
    ::setenv("TZ", "UTC", 1);
    CountAt(Utc(2027, 1, 3, 10, 0), 0);
    CountAt(Utc(2027, 1, 3, 10, 30), 100);
    CountAt(Utc(2027, 1, 3, 23, 30), 50);
    CountAt(Utc(2027, 1, 4, 0, 30), 7);
    // 90 days after the 3rd: the 3rd is kept by hour still.
    CountAt(Utc(2027, 4, 3, 12, 0), 1);
    EXPECT_EQ(Hours().size(), 4u);
    // A day later, the 3rd goes into its day, and the 4th stays by hour.
    CountAt(Utc(2027, 4, 4, 12, 0), 2);
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"2027-01-04 00:00 +00:00", 7},
                                                 {"2027-04-03 12:00 +00:00", 1},
                                                 {"2027-04-04 12:00 +00:00", 2}}));
    // The clock set back by months: the bytes go to the hour it shows, and its day is what was
    // folded and that hour together, before the next fold and after it.
    CountAt(Utc(2027, 1, 3, 18, 0), 4);
    const std::vector<std::pair<std::string, std::uint64_t>> days{
        {"2027-01-03", 154}, {"2027-01-04", 7}, {"2027-04-03", 1}, {"2027-04-04", 2}};
    EXPECT_EQ(Days(), days);
    EXPECT_EQ(Hours().front(), (CountedHour{"2027-01-03 18:00 +00:00", 4}));
    CountAt(Utc(2027, 4, 5, 12, 0), 3);
    std::vector<std::pair<std::string, std::uint64_t>> later = days;
    later.emplace_back("2027-04-05", 3);
    EXPECT_EQ(Days(), later);
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"2027-04-03 12:00 +00:00", 1},
                                                 {"2027-04-04 12:00 +00:00", 2},
                                                 {"2027-04-05 12:00 +00:00", 3}}));
}

TEST_F(UsageHours, AClockBeforeNineteenSeventyCountsOnItsOwnDay)
{
    if (!UseZone("America/New_York"))
        GTEST_SKIP() << "no time zone data for America/New_York";
    CountAt(10, 0);
    CountAt(20, 9); // 1969-12-31 19:00 in New York
    EXPECT_EQ(Hours(), (std::vector<CountedHour>{{"1969-12-31 19:00 -05:00", 9}}));
    EXPECT_EQ(Days(), (std::vector<std::pair<std::string, std::uint64_t>>{{"1969-12-31", 9}}));
}

} // namespace

// `tarnwick --usage` and `--usage=json`: the table and the JSON of today, yesterday, this month
// and last month per interface, and the answers without a store or a display.
#include "app/startup.h"
#include "app/usage_report.h"
#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"
#include "platform/usage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 5 January 2027 in days since 1970-01-01: 1 January is day 20819, and four more make 20823.
constexpr std::int64_t kJanuaryFifth = 20823;

// Two links as the store gives them on 5 Jan 2027: a dial-up link with an alias that JSON must
// escape, months from the 14th and an allowance, counted since 3 Jan; and a Wi-Fi link whose
// kernel name is no UTF-8, without an alias, counted since 30 Dec in New York.
usage::UsageReport TwoLinks()
{
    usage::UsageReport report;
    report.outcome = usage::ReadOutcome::Read;
    // The instant is 13:03 UTC on 3 January, and its offset of 3600 seconds makes it 14:03 local
    // time. The day rows are 3 and 5 January; the 4th is left out on purpose, so the report has to
    // fill it with zeros. The allowance is 20 GiB.
    report.interfaces.push_back({"ppp0",
                                 "Office \"dial-up\" \\ line\t",
                                 28,
                                 {1'798'981'380, 3600},
                                 14,
                                 21'474'836'480,
                                 false,
                                 {{20821, 5000, 500}, {20823, 1'300'000'000, 92'274'688}}});
    // The literal is split after \xff because a hex escape takes every hex digit that follows, and
    // the "a" of "an0" would become part of it. The alias equals the name, which the reports treat
    // as having none: null in the JSON, no quoted text in the table.
    report.interfaces.push_back({"wl\xff" "an0",
                                 "wl\xff" "an0",
                                 71,
                                 {1'798'641'000, -18000},
                                 1,
                                 std::nullopt,
                                 false,
                                 {{20817, 10, 20}, {20818, 30, 40}, {20822, 1000, 2000}}});
    return report;
}

// Compares the whole document, so key order, indentation and the final line break are fixed too.
// Days run from the one counting began on to today, with zeros where no row exists, and months
// from the one holding that first day. For ppp0 the single month from 14 December adds both rows:
// 5000 + 1300000000 = 1300005000 received.
TEST(UsageReport, JsonGivesEachLinkItsDaysAndMonthsWithItsStringsEscaped)
{
    EXPECT_EQ(UsageJson(TwoLinks(), kJanuaryFifth),
              R"({"interfaces": [
    {
      "name": "ppp0",
      "alias": "Office \"dial-up\" \\ line\u0009",
      "kind": "Dialup",
      "since": "2027-01-03T14:03:00+01:00",
      "days": [
        {"date": "2027-01-03", "received": 5000, "sent": 500},
        {"date": "2027-01-04", "received": 0, "sent": 0},
        {"date": "2027-01-05", "received": 1300000000, "sent": 92274688}
      ],
      "months": [
        {"start": "2026-12-14", "end": "2027-01-13", "received": 1300005000, "sent": 92275188, "allowance": 21474836480}
      ]
    },
    {
      "name": "wl\ufffdan0",
      "alias": null,
      "kind": "Wi-Fi",
      "since": "2026-12-30T09:30:00-05:00",
      "days": [
        {"date": "2026-12-30", "received": 10, "sent": 20},
        {"date": "2026-12-31", "received": 30, "sent": 40},
        {"date": "2027-01-01", "received": 0, "sent": 0},
        {"date": "2027-01-02", "received": 0, "sent": 0},
        {"date": "2027-01-03", "received": 0, "sent": 0},
        {"date": "2027-01-04", "received": 1000, "sent": 2000},
        {"date": "2027-01-05", "received": 0, "sent": 0}
      ],
      "months": [
        {"start": "2026-12-01", "end": "2026-12-31", "received": 40, "sent": 60, "allowance": null},
        {"start": "2027-01-01", "end": "2027-01-31", "received": 1000, "sent": 2000, "allowance": null}
      ]
    }
  ]}
)");
}

TEST(UsageReport, JsonWithoutLinksIsAnEmptyList)
{
    usage::UsageReport report;
    report.outcome = usage::ReadOutcome::Read;
    // A report that was read but holds no links is still a complete JSON document, whereas the
    // table has a sentence for it.
    EXPECT_EQ(UsageJson(report, kJanuaryFifth), "{\"interfaces\": []}\n");
    EXPECT_EQ(UsageTable(report, kJanuaryFifth), "No interface has been counted yet.\n");
}

struct JsonStringCase {
    const char* name;
    std::string alias;
    // The JSON string as it must be written, its surrounding quotes included.
    std::string expected;
    // GoogleTest finds this by its name and prints the case's name for the parameter, not the
    // bytes of the struct.
    friend void PrintTo(const JsonStringCase& c, std::ostream* os) { *os << c.name; }
};

class UsageJsonStrings : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(UsageJsonStrings, AreValidJsonOfTheSameText)
{
    usage::UsageReport report;
    report.outcome = usage::ReadOutcome::Read;
    // The name differs from each alias in the cases, since an alias equal to the name would be
    // written as null. No day rows are needed, as only the alias line is looked at.
    report.interfaces.push_back({"eth0", GetParam().alias, 6, {1'798'981'380, 0}, 1, std::nullopt, false, {}});
    const std::string json = UsageJson(report, 20821);
    // The comma and line break belong to the search, so extra text after the closing quote fails
    // the test as well.
    const std::string line = "\"alias\": " + GetParam().expected + ",\n";
    EXPECT_NE(json.find(line), std::string::npos) << json;
}

INSTANTIATE_TEST_SUITE_P(
    Aliases, UsageJsonStrings,
    ::testing::Values(JsonStringCase{"Plain", "Uplink", "\"Uplink\""},
                      JsonStringCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      JsonStringCase{"ControlCharacters", "a\nb\x01", "\"a\\u000ab\\u0001\""},
                      JsonStringCase{"Utf8", "B\xc3\xbcro \xe2\x86\x93 \xf0\x9f\x93\xb6", "\"B\xc3\xbcro \xe2\x86\x93 \xf0\x9f\x93\xb6\""},
                      JsonStringCase{"CutCharacter", "ab\xe2\x86", "\"ab\\ufffd\\ufffd\""},
                      JsonStringCase{"OverlongSlash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
                      JsonStringCase{"Surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}),
    [](const auto& test) { return std::string(test.param.name); });

// Unlike the JSON, the table prints alias and name as they are, with quotes, tab and the \xff byte
// unescaped. Last month is "-" for ppp0, because 14 November to 13 December ended before its
// counting began on 3 January; the other link began on 30 December, so its December has figures.
// Amounts have three digits once scaled: 92274688 bytes are 88.0 MiB, and 1000 bytes already show
// as 0.977 KiB.
TEST(UsageReport, TableGivesTodayYesterdayAndBothMonthsScaled)
{
    EXPECT_EQ(UsageTable(TwoLinks(), kJanuaryFifth),
              "ppp0 \"Office \"dial-up\" \\ line\t\" (Dialup), counted since 3 Jan 2027 14:03\n"
              "               received    sent        total\n"
              "  today        1.21 GiB    88.0 MiB    1.30 GiB\n"
              "  yesterday    0 B         0 B         0 B\n"
              "  this month   1.21 GiB    88.0 MiB    1.30 GiB    14 Dec - 13 Jan\n"
              "  last month   -           -           -           14 Nov - 13 Dec\n"
              "\n"
              "wl\xff" "an0 (Wi-Fi), counted since 30 Dec 2026 09:30\n"
              "               received    sent        total\n"
              "  today        0 B         0 B         0 B\n"
              "  yesterday    0.977 KiB   1.95 KiB    2.93 KiB\n"
              "  this month   0.977 KiB   1.95 KiB    2.93 KiB    1 Jan - 31 Jan\n"
              "  last month   40 B        60 B        100 B       1 Dec - 31 Dec\n");
}

class UsageRequest : public TempDirTest {
protected:
    // What the report writes in format as of now, on standard output and standard error, and
    // its status.
    struct Answer {
        // A value the tests never expect, so a status that was not filled in cannot pass for a
        // result.
        int status = -1;
        std::string out;
        std::string err;
    };
    Answer Run(UsageFormat format, usage::WallMoment now)
    {
        const std::filesystem::path out = Dir() / "out";
        const std::filesystem::path err = Dir() / "err";
        std::FILE* outFile = std::fopen(out.c_str(), "w");
        std::FILE* errFile = std::fopen(err.c_str(), "w");
        Answer answer;
        answer.status = WriteUsageReport(format, now, outFile, errFile);
        // Closing flushes what was written; the files are read only after that, or the text could
        // still be in the stream's buffer.
        std::fclose(outFile);
        std::fclose(errFile);
        answer.out = ReadFile(out);
        answer.err = ReadFile(err);
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return answer;
    }
};

// Both formats give the same plain sentence on standard error and leave standard output empty, so
// whoever reads the JSON gets no half document.
TEST_F(UsageRequest, WithoutAStoreSaysSoAndEndsWithOne)
{
    for (const UsageFormat format : {UsageFormat::Table, UsageFormat::Json}) {
        const Answer answer = Run(format, {1'798'981'380, 3600});
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, "tarnwick: nothing has been counted yet: there is no usage store " +
                                  UsageStoreFile().string() + "\n");
    }
}

TEST_F(UsageRequest, AStoreThatCannotBeReadIsSaidAndEndsWithOne)
{
    // Bytes that do not begin with SQLite's file header, so the file exists but is no database.
    WriteFile(UsageStoreFile(), std::string(4096, '\x02'));
    const Answer answer = Run(UsageFormat::Table, {1'798'981'380, 3600});
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.out, "");
    // Only the beginning is compared; the reason that follows the colon is left open.
    EXPECT_EQ(answer.err.find("tarnwick: the usage store " + UsageStoreFile().string() + " cannot be read: "), 0u)
        << answer.err;
}

// The buckets end to end: bytes counted across the night clocks go back in Berlin, into a month
// that starts on the 14th with an allowance, read back by the report.
TEST_F(UsageRequest, MonthsFromTheFourteenthHoldTheNightTheClocksGoBack)
{
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "no time zone data for Europe/Berlin";
    ::setenv("TZ", "Europe/Berlin", 1);
    // The counters are running totals, so a bucket gets the difference between two readings. Sent
    // is half of received, which lets the expected figures be worked out from one number. The
    // offset is looked up for each instant, as it changes from two hours to one during the test.
    const auto count = [](std::int64_t utc, std::uint64_t received, std::int64_t second) {
        const usage::LinkCounters links[] = {{"lo", "lo", 24, received, received / 2}};
        return usage::RecordUsage(links, std::chrono::seconds(second), {utc, usage::LocalUtcOffset(utc)});
    };
    // 2026-10-13 23:30 local, counting begins; then 02:30 summer time, 02:30 winter time on the
    // 25th, and 23:30 on 13 November, the last day of the month from the 14th.
    ASSERT_EQ(count(1'791'927'000, 1000, 1), usage::WriteOutcome::Written);
    // The two readings of 25 October are an hour apart in UTC but both at 02:30 local time. They
    // add 600 and 400 to the same day, hence the 1000 received and 500 sent expected below.
    ASSERT_EQ(count(1'792'888'200, 1600, 2), usage::WriteOutcome::Written);
    ASSERT_EQ(count(1'792'891'800, 2000, 3), usage::WriteOutcome::Written);
    ASSERT_EQ(count(1'794'609'000, 2100, 4), usage::WriteOutcome::Written);
    // The plan is set after all the counting, yet the expected months start on the 14th: days are
    // stored singly and put into months when the report is made.
    ASSERT_EQ(usage::SetUsagePlan("lo", {14, 20 * (std::uint64_t{1} << 30), false}), usage::WriteOutcome::Written);
    // The report is made at the moment of the last reading, 23:30 in winter time, so 13 November
    // is its last day.
    const Answer answer = Run(UsageFormat::Json, {1'794'609'000, 3600});
    ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(answer.status, 0) << answer.err;
    EXPECT_NE(answer.out.find("\"since\": \"2026-10-13T23:30:00+02:00\""), std::string::npos) << answer.out;
    EXPECT_NE(answer.out.find("{\"date\": \"2026-10-25\", \"received\": 1000, \"sent\": 500}"), std::string::npos)
        << answer.out;
    EXPECT_NE(answer.out.find("{\"date\": \"2026-11-13\", \"received\": 100, \"sent\": 50}"), std::string::npos)
        << answer.out;
    // 1000 bytes from 25 October and 100 from 13 November make 1100. Both ends of the month are
    // included, so the 13th still counts here.
    EXPECT_NE(answer.out.find("{\"start\": \"2026-10-14\", \"end\": \"2026-11-13\", \"received\": 1100, \"sent\": 550, "
                              "\"allowance\": 21474836480}"),
              std::string::npos)
        << answer.out;
    // The first reading, 1000 bytes on 13 October, only sets the starting point. Its month is
    // therefore listed, since counting began in it, but with zeros.
    EXPECT_NE(answer.out.find("{\"start\": \"2026-09-14\", \"end\": \"2026-10-13\", \"received\": 0, \"sent\": 0, "
                              "\"allowance\": 21474836480}"),
              std::string::npos)
        << answer.out;
}

// The whole program asked for the report: no display is opened and no box shown, while another
// copy holds the store's write lock.
TEST_F(UsageRequest, IsAnsweredWithoutADisplayWhileAnotherCopyWrites)
{
    const usage::LinkCounters links[] = {{"lo", "lo", 24, 100, 10}};
    // Creates the store with one link. It must be committed before the other connection takes the
    // lock, as this call writes too.
    ASSERT_EQ(usage::RecordUsage(links, std::chrono::seconds(1), {usage::WallSeconds(), 0}), usage::WriteOutcome::Written);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(UsageStoreFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the update stays uncommitted. SQLite does
    // not show it to other connections, so the report has to come from the state committed before.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE interfaces SET description = 'busy'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const std::filesystem::path out = Dir() / "out";
    const auto run = [&out] {
        // Any attempt to open a display would end with status 8, any box would say so here.
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("DISPLAY");
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "BOX[%s]\n", r.text.c_str());
            return MBID_OK;
        });
        // The death test captures standard error only, so standard output goes to a file the
        // parent can read. Status 3 tells a failed redirection apart from the 0 that is expected.
        if (std::freopen(out.c_str(), "w", stdout) == nullptr)
            std::_Exit(3);
        // The request stands behind another option, so it has to be found among the arguments and
        // not just in first place.
        const char* argv[] = {"tarnwick", "/lan", "--usage"};
        // std::exit flushes the redirected standard output, so the table is complete in the file
        // when the parent reads it.
        std::exit(TarnwickMain(3, argv));
    };
    // The program runs in a child process while the parent keeps its transaction open. The pattern
    // "^$" demands an empty standard error, so a box or an error message fails the test even with
    // status 0.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^$");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::string table = ReadFile(out);
    EXPECT_EQ(table.find("lo (Loopback), counted since "), 0u) << table;
    // The single reading of 100 bytes is only the starting point for later differences, so today
    // is still 0 B.
    EXPECT_NE(table.find("\n  today        0 B         0 B         0 B\n"), std::string::npos) << table;
}

} // namespace

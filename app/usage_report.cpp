/*
 * Turns the stored byte counts of the interfaces into a text table or a JSON document.
 * WriteUsageReport reads the store once and hands the result to UsageTable or UsageJson, which
 * build the whole text link by link before anything is written. Both take their spans from
 * PeriodsOf, so the two formats agree on where a month begins and on what was not counted yet.
 * Days are local day numbers since 1970-01-01, and a DayRange includes both its first and its last
 * day.
 */
#include "app/usage_report.h"

#include "monitor/interface_kind.h"
#include "monitor/scaled_figure.h"
#include "state/usage_periods.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Last month can start up to 62 days before today (the day before a start on the 28th, after
// a month of 31 days); the store is read from there.
constexpr std::int64_t kDaysRead = 62;

// What the report says of one link; a span that ended before counting began is nullopt.
struct LinkPeriods {
    std::int64_t firstCounted = 0; // the local day counting began
    std::optional<ByteTotals> today;
    std::optional<ByteTotals> yesterday;
    DayRange thisMonth;
    // Not optional, unlike the earlier spans: the month that holds today has not ended before
    // counting began.
    ByteTotals thisMonthTotals;
    DayRange lastMonth;
    std::optional<ByteTotals> lastMonthTotals;
};

LinkPeriods PeriodsOf(const usage::InterfaceUsage& link, std::int64_t today)
{
    const std::int64_t first = usage::LocalDay(link.since);
    const auto countedIn = [&](const DayRange& range) -> std::optional<ByteTotals> {
        // Only a span that ended before the first counted day has no figure. With counting begun
        // on day 20000, the range 19999 to 19999 gives nullopt, while a month from 19980 to 20010
        // gives the total of its counted part.
        if (range.last < first)
            return std::nullopt;
        return TotalOf(link.days, range);
    };
    // The values follow the order of the fields in LinkPeriods. The four months' fields start
    // empty because last month can be worked out only from this month's range.
    LinkPeriods periods{first, countedIn({today, today}), countedIn({today - 1, today - 1}), {}, {}, {}, {}};
    periods.thisMonth = MonthHolding(today, link.monthStartDay);
    periods.thisMonthTotals = TotalOf(link.days, periods.thisMonth);
    periods.lastMonth = MonthBefore(periods.thisMonth, link.monthStartDay);
    periods.lastMonthTotals = countedIn(periods.lastMonth);
    return periods;
}

std::string KindWord(std::int16_t type)
{
    TypeText typeText{};
    // The returned string is a copy of its own, so it does not depend on typeText, which ends with
    // this call.
    return KindLabel(type, typeText);
}

// A link with no alias was described by its name.
std::optional<std::string_view> AliasOf(const usage::InterfaceUsage& link)
{
    if (link.description.empty() || link.description == link.name)
        return std::nullopt;
    // The view points into link, which must outlive it.
    return link.description;
}

std::string Figure(std::uint64_t bytes)
{
    return ScaledFigure(static_cast<double>(bytes), FigureUnit::Bytes).data();
}

// "2027-01-03".
std::string IsoDate(std::int64_t day)
{
    const CivilDate date = DateOf(day);
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", date.year, date.month, date.day);
    return text.data();
}

// The local time of a moment: "14:03", or with seconds and the offset as ISO 8601 writes them,
// "14:03:00+01:00".
std::string LocalTime(usage::WallMoment at, bool iso)
{
    const std::int64_t local = at.utcSeconds + at.utcOffset;
    // Taking away the whole local days leaves the seconds since local midnight. For 46980 seconds
    // UTC and an offset of 3600, local is 50580 on day 0, which the divisions below turn into
    // 14:03:00.
    const std::int64_t second = local - usage::LocalDay(at) * 86400;
    std::array<char, 32> text{};
    if (!iso) {
        std::snprintf(text.data(), text.size(), "%02d:%02d", static_cast<int>(second / 3600),
                      static_cast<int>(second / 60 % 60));
        return text.data();
    }
    // The sign is written apart, so the divisions work on the magnitude: -12600 seconds are 210
    // minutes, written as "-03:30".
    const int offsetMinutes = (at.utcOffset < 0 ? -at.utcOffset : at.utcOffset) / 60;
    std::snprintf(text.data(), text.size(), "%02d:%02d:%02d%c%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60), at.utcOffset < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text.data();
}

// A JSON string: quoted, with quotes, backslashes and control characters escaped, and every byte
// that is not part of a whole UTF-8 character (a name is the kernel's bytes) as U+FFFD.
std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    // The loop has no step of its own; each branch moves i past the bytes it used.
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then pass for a
        // control character.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
            ++i;
            continue;
        }
        // The length of the character the byte starts, and the least code point that needs it.
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3
                                                   : (byte & 0xF8) == 0xF0 ? 4 : 0;
        // Keeps the payload bits of the first byte; the loop below adds six from each following
        // byte. 0xC3 0xA9 starts as 3 and becomes 0xE9.
        char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // The length check comes before the loop, which would otherwise read past the end on a
        // character cut short.
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values above the Unicode range. 0xC0 0x80 decodes
        // to 0, less than the 0x80 that two bytes require. A length of 0 has already made whole
        // false, so its table entry is not consulted.
        whole = whole && code >= kLeast.at(length) && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (whole) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\ufffd";
            // Skips one byte only, so a good character right after a broken start is kept: 0xC3
            // followed by 'A' gives U+FFFD and then 'A'.
            ++i;
        }
    }
    return out + "\"";
}

std::string TotalsJson(const ByteTotals& totals)
{
    return "\"received\": " + std::to_string(totals.received) + ", \"sent\": " + std::to_string(totals.sent);
}

std::string MonthJson(const DayRange& month, const ByteTotals& totals, const usage::InterfaceUsage& link)
{
    return "{\"start\": \"" + IsoDate(month.first) + "\", \"end\": \"" + IsoDate(month.last) + "\", " +
           TotalsJson(totals) +
           ", \"allowance\": " + (link.allowance ? std::to_string(*link.allowance) : std::string("null")) + "}";
}

// The items one after the other, each on a line of its own at the indent, or [] for none.
std::string JsonList(const std::vector<std::string>& items, std::string_view indent)
{
    if (items.empty())
        return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "\n" : ",\n") + std::string(indent) + "  " + items[i];
    return out + "\n" + std::string(indent) + "]";
}

std::string LinkJson(const usage::InterfaceUsage& link, std::int64_t today)
{
    const LinkPeriods periods = PeriodsOf(link, today);
    const std::optional<std::string_view> alias = AliasOf(link);
    // Every day counted since the start of last month, oldest first: today is the last.
    std::vector<std::string> days;
    // Starts at the later of the two days, so days before counting began are left out instead of
    // appearing as zeros.
    for (std::int64_t day = std::max(periods.firstCounted, periods.lastMonth.first); day <= today; ++day)
        days.push_back("{\"date\": \"" + IsoDate(day) + "\", " + TotalsJson(TotalOf(link.days, {day, day})) + "}");
    std::vector<std::string> months;
    // A last month that ended before counting began has no entry at all, where the table shows
    // dashes.
    if (periods.lastMonthTotals)
        months.push_back(MonthJson(periods.lastMonth, *periods.lastMonthTotals, link));
    months.push_back(MonthJson(periods.thisMonth, periods.thisMonthTotals, link));
    // The indents written here fit the depth at which UsageJson places a link: its list indent of
    // 2 plus 2 puts the braces at 4 and the fields at 6.
    return "{\n      \"name\": " + JsonString(link.name) +
           ",\n      \"alias\": " + (alias ? JsonString(*alias) : std::string("null")) +
           ",\n      \"kind\": " + JsonString(KindWord(link.type)) + ",\n      \"since\": \"" +
           IsoDate(periods.firstCounted) + "T" + LocalTime(link.since, true) + "\",\n      \"days\": " +
           JsonList(days, "      ") + ",\n      \"months\": " + JsonList(months, "      ") + "\n    }";
}

std::string TableLine(const char* span, const std::optional<ByteTotals>& totals, const std::string& after = {})
{
    // Takes a function that picks the number, so that a missing total is tested in one place and
    // gives "-" in all three columns.
    const auto figure = [&totals](auto bytes) { return totals ? Figure(bytes(*totals)) : std::string("-"); };
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(), "  %-12s %-11s %-11s %-11s%s", span,
                  figure([](const ByteTotals& t) { return t.received; }).c_str(),
                  figure([](const ByteTotals& t) { return t.sent; }).c_str(),
                  figure([](const ByteTotals& t) { return t.received + t.sent; }).c_str(), after.c_str());
    std::string text = line.data();
    // Removes the padding of the last column when nothing follows it.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
}

std::string MonthSpan(const DayRange& month)
{
    const CivilDate first = DateOf(month.first);
    const CivilDate last = DateOf(month.last);
    return " " + std::to_string(first.day) + " " + MonthName(first.month) + " - " + std::to_string(last.day) + " " +
           MonthName(last.month);
}

std::string LinkTable(const usage::InterfaceUsage& link, std::int64_t today)
{
    const LinkPeriods periods = PeriodsOf(link, today);
    const std::optional<std::string_view> alias = AliasOf(link);
    std::string out = link.name + (alias ? " \"" + std::string(*alias) + "\"" : std::string()) + " (" +
                      KindWord(link.type) + "), counted since " + DayWords(periods.firstCounted) + " " +
                      LocalTime(link.since, false) + "\n";
    // The gaps match TableLine's format: 2 + 12 + 1 puts "received" after 15 characters, and the
    // next columns follow at steps of 12. Change both together.
    out += "               received    sent        total\n";
    out += TableLine("today", periods.today);
    out += TableLine("yesterday", periods.yesterday);
    out += TableLine("this month", periods.thisMonthTotals, MonthSpan(periods.thisMonth));
    out += TableLine("last month", periods.lastMonthTotals, MonthSpan(periods.lastMonth));
    return out;
}

} // namespace

std::string UsageTable(const usage::UsageReport& report, std::int64_t today)
{
    if (report.interfaces.empty())
        return "No interface has been counted yet.\n";
    std::string out;
    for (const usage::InterfaceUsage& link : report.interfaces)
        out += (out.empty() ? "" : "\n") + LinkTable(link, today);
    return out;
}

std::string UsageJson(const usage::UsageReport& report, std::int64_t today)
{
    std::vector<std::string> links;
    for (const usage::InterfaceUsage& link : report.interfaces)
        links.push_back(LinkJson(link, today));
    return "{\"interfaces\": " + JsonList(links, "  ") + "}\n";
}

int WriteUsageReport(UsageFormat format, usage::WallMoment now, std::FILE* out, std::FILE* err)
{
    const std::int64_t today = usage::LocalDay(now);
    const usage::UsageReport report = usage::ReadUsage(today - kDaysRead, today);
    // On failure out stays untouched, so a script reading it gets no half document.
    if (report.outcome != usage::ReadOutcome::Read) {
        std::fprintf(err, "tarnwick: %s\n", report.problem.c_str());
        return 1;
    }
    const std::string text = format == UsageFormat::Json ? UsageJson(report, today) : UsageTable(report, today);
    std::fputs(text.c_str(), out);
    return 0;
}

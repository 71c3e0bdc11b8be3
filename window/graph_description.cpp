/*
 * Builds one sentence from a history summary: the time span, then average and peak for received
 * and for sent. The pieces are appended in turn to the caller's string, which is emptied first. A
 * summary without samples or without a positive span gets a fixed text instead, before any
 * division by the span.
 */
#include "window/graph_description.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

void AppendNumber(std::string& text, long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion has room.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text.append(digits.data(), end);
}

// "45 s", "4 min 10 s", "2 h 5 min".
void AppendSpan(std::string& text, double seconds)
{
    // Rounding comes before the split, so 59.6 s reads "1 min" and not "60 s".
    const auto whole = static_cast<long long>(std::llround(seconds));
    const std::array<std::pair<long long, const char*>, 3> parts = {
        std::pair{whole / 3600, " h"}, {whole / 60 % 60, " min"}, {whole % 60, " s"}};
    // The largest part that is not 0 and, when it is not 0, the next one; a span under a
    // minute is its seconds.
    std::size_t from = 0;
    // The search stops at the seconds even when they are 0, so an empty span still reads "0 s".
    while (from < 2 && parts[from].first == 0)
        ++from;
    for (std::size_t i = from; i < std::min<std::size_t>(from + 2, parts.size()); ++i) {
        // 3,605 s read "1 h": the minutes are 0 and skipped, and the seconds lie beyond the two
        // parts looked at.
        if (parts[i].first == 0 && i > from)
            continue;
        if (i > from)
            text += ' ';
        AppendNumber(text, parts[i].first);
        text += parts[i].second;
    }
}

void AppendRate(std::string& text, FigureUnit unit, double bytesPerSecond)
{
    text += ScaledFigure(bytesPerSecond, unit).data();
    text += "/s";
}

} // namespace

void DescribeSummary(std::string& description, const HistorySummary& s, FigureUnit unit)
{
    description.clear();
    // The negated comparison also turns away a span that is not a number.
    if (s.samples == 0 || !(s.seconds > 0)) {
        description = "graph: no samples yet";
        return;
    }
    description += "graph of the last ";
    AppendSpan(description, s.seconds);
    description += ": received average ";
    AppendRate(description, unit, s.bytesIn / s.seconds);
    description += ", peak ";
    AppendRate(description, unit, s.peakIn);
    description += "; sent average ";
    AppendRate(description, unit, s.bytesOut / s.seconds);
    description += ", peak ";
    AppendRate(description, unit, s.peakOut);
}

#include "monitor/interface_table.h"
#include "platform/pmwin.h"
#include "window/graph_strip.h"
#include "window/rows.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Each row as a screen reader speaks it; main thread only. Kept between paints so that their
// room is reused and a paint that changes nothing allocates nothing.
std::array<std::string, kMaxInterfaces> spokenRows;
std::array<std::string, kMaxInterfaces> describedRows;

// The figures are padded with blanks to line up on the screen, which means nothing to a
// listener: the words of a text are appended one blank apart.
void AppendWords(std::string& sentence, std::string_view text)
{
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
         start = text.find_first_not_of(' ', start)) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (!sentence.empty() && sentence.back() != ' ')
            sentence += ' ';
        sentence.append(text.substr(start, end - start));
        start = end;
    }
}

void SpeakRow(std::string& sentence, const SlotTexts& texts, bool withFigures)
{
    sentence.clear();
    AppendWords(sentence, texts.line.data());
    if (!withFigures)
        return;
    sentence += ", received ";
    AppendWords(sentence, texts.inOctets.data());
    sentence += ", sent ";
    AppendWords(sentence, texts.outOctets.data());
    sentence += ", ";
    // The arrows of rates each way are spoken as the words they stand for.
    const std::string_view rate = texts.rate.data();
    const std::size_t sent = rate.find('\x18');
    if (rate.starts_with('\x19') && sent != std::string_view::npos) {
        sentence += "receiving ";
        AppendWords(sentence, rate.substr(1, sent - 1));
        sentence += ", sending ";
        AppendWords(sentence, rate.substr(sent + 1));
        return;
    }
    AppendWords(sentence, rate);
}

} // namespace

void PublishRowTexts(HWND client, const TableRows& rows)
{
    std::array<PCSZ, kMaxInterfaces> texts{};
    std::array<PCSZ, kMaxInterfaces> descriptions{};
    for (std::size_t i = 0; i < rows.count; ++i) {
        SpeakRow(spokenRows[i], rows.texts[i], rows.shown != 0);
        texts[i] = spokenRows[i].c_str();
        DescribeStrip(describedRows[i], rows, i);
        descriptions[i] = describedRows[i].c_str();
    }
    WinSetAccessibleTexts(client, static_cast<ULONG>(rows.count), texts.data());
    WinSetAccessibleDescriptions(client, static_cast<ULONG>(rows.count), descriptions.data());
}

#include "dialogs/title_walk.h"

#include "platform/byte_order.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::ptrdiff_t kClassOffset = 4;
constexpr BYTE kLowestTitleByte = 9;
constexpr std::ptrdiff_t kSpeechStep = 16;
constexpr std::string_view kSpeechObject = "SpeechObject";

// Positions are signed, so a step back past the record's start is seen instead of wrapping.
using Position = std::ptrdiff_t;

std::optional<Position> BackToNul(std::span<const BYTE> record, Position p)
{
    while (p >= 0 && record[static_cast<std::size_t>(p)] != 0)
        --p;
    return p >= 0 ? std::optional<Position>(p) : std::nullopt;
}

std::string_view StringAt(std::span<const BYTE> record, Position start)
{
    const auto begin = record.begin() + start;
    const auto end = std::find(begin, record.end(), BYTE{0});
    return {reinterpret_cast<const char*>(record.data()) + start, static_cast<std::size_t>(end - begin)};
}

// Compared as the C locale does, so the result does not depend on the user's language.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::optional<std::string_view> FindRecordTitle(std::span<const BYTE> record)
{
    const auto size = static_cast<Position>(record.size());
    if (size <= kClassOffset)
        return std::nullopt;
    const auto classEnd = std::find(record.begin() + kClassOffset, record.end(), BYTE{0});
    const Position widthAt = (classEnd - record.begin()) + 1;
    if (widthAt + 2 > size)
        return std::nullopt;
    const Position width = LoadLe<USHORT>(record.data() + widthAt);

    // Bytes below 9 are passed over two at a time, from the last byte of the searched part.
    Position p = kClassOffset + width - 1;
    if (p >= size)
        return std::nullopt;
    while (record[static_cast<std::size_t>(p)] < kLowestTitleByte) {
        p -= 2;
        if (p < 0)
            return std::nullopt;
    }
    const std::optional<Position> candidateNul = BackToNul(record, p);
    if (!candidateNul)
        return std::nullopt;
    const Position candidate = *candidateNul + 1;
    if (!EqualsIgnoringCase(StringAt(record, candidate), kSpeechObject))
        return StringAt(record, candidate);

    // A speech object keeps its title in the string that holds the byte sixteen in front.
    if (candidate - kSpeechStep < 0)
        return std::nullopt;
    const std::optional<Position> titleNul = BackToNul(record, candidate - kSpeechStep);
    if (!titleNul)
        return std::nullopt;
    return StringAt(record, *titleNul + 1);
}

// The defaults of the display seam that answer something: without a display, text is laid
// out in fixed cells, colours are the classic light scheme and a bitmap is a handle without
// pixels.
#include "platform/core/display_driver.h"

#include <algorithm>
#include <cstring>
#include <ranges>

namespace platform {

namespace {

constexpr LONG kCellWidth = 8;
constexpr LONG kCellAscent = 12;
constexpr LONG kCellDescent = 4;

// Code points in UTF-8: every byte that does not continue a sequence starts one.
LONG CharacterCount(const std::string& utf8)
{
    return static_cast<LONG>(std::ranges::count_if(
        utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

LONG DisplayDriver::TextWidth(const std::string& /*font*/, const std::string& utf8)
{
    return CharacterCount(utf8) * kCellWidth;
}

std::vector<LONG> DisplayDriver::CharAdvances(const std::string& /*font*/, const std::string& utf8)
{
    return std::vector<LONG>(static_cast<size_t>(CharacterCount(utf8)), kCellWidth);
}

TextBox DisplayDriver::TextBoxOf(const std::string& font, const std::string& utf8)
{
    const LONG advance = TextWidth(font, utf8);
    return TextBox{0, advance, kCellAscent, -kCellDescent, advance};
}

FONTMETRICS DisplayDriver::FontMetrics(const std::string& font)
{
    FONTMETRICS fm{};
    const size_t dot = font.find('.');
    const std::string face = dot == std::string::npos ? std::string() : font.substr(dot + 1);
    std::strncpy(fm.szFamilyname, face.c_str(), sizeof fm.szFamilyname - 1);
    std::strncpy(fm.szFacename, face.c_str(), sizeof fm.szFacename - 1);
    fm.lEmHeight = kCellAscent + kCellDescent;
    fm.lXHeight = kCellAscent * 2 / 3;
    fm.lMaxAscender = kCellAscent;
    fm.lMaxDescender = kCellDescent;
    fm.lLowerCaseAscent = fm.lXHeight;
    fm.lLowerCaseDescent = kCellDescent;
    fm.lAveCharWidth = kCellWidth;
    fm.lMaxCharInc = kCellWidth;
    fm.lEmInc = kCellWidth;
    fm.lMaxBaselineExt = kCellAscent + kCellDescent;
    return fm;
}

ULONG DisplayDriver::SystemColour(LONG index)
{
    switch (index) {
    case SYSCLR_ENTRYFIELD:
        return 0xFFFFFF;
    case SYSCLR_WINDOW:
        return 0xCCCCCC;
    default:
        return 0x000000;
    }
}

std::shared_ptr<const DisplayImage> DisplayDriver::DecodeImage(XpmImage /*image*/, LONG /*cx*/,
                                                               LONG /*cy*/)
{
    return std::make_shared<const DisplayImage>();
}

} // namespace platform

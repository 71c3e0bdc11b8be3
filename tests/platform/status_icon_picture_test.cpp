// The status icon's picture: each lamp lit or dark, at every size a panel asks for and at twice
// it for a scaled screen, with whole-pixel edges so the lamps stay sharp.
#include "platform/qt/status_icon_picture.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr ULONG kBlue = 0x4A90E2;
constexpr ULONG kOrange = 0xF5A623;

struct LampCase {
    const char* name;
    bool receivedLit;
    bool sentLit;
};

constexpr LampCase kLampCases[] = {
    {"BothDark", false, false},
    {"ReceivedLit", true, false},
    {"SentLit", false, true},
    {"BothLit", true, true},
};

// Panel sizes, and the 48-pixel icon on a screen scaled by two.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 96};

ULONG Pixel(const QImage& picture, QPoint at)
{
    return static_cast<ULONG>(picture.pixel(at) & 0xFFFFFF);
}

int Alpha(const QImage& picture, QPoint at)
{
    return qAlpha(picture.pixel(at));
}

// The largest difference of any channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

class Lamps : public testing::TestWithParam<std::tuple<LampCase, int>> {};

TEST_P(Lamps, EachLampShowsItsOwnStateInItsColourOnTheBody)
{
    const auto& [lampCase, size] = GetParam();
    const desktop::StatusLamps lamps{lampCase.receivedLit ? kBlue : desktop::kStatusLampDark,
                                     lampCase.sentLit ? kOrange : desktop::kStatusLampDark};
    const QImage picture = platform::LampsPicture(lamps, size);
    ASSERT_EQ(picture.size(), QSize(size, size));
    const platform::LampsLayout layout = platform::LampsLayoutFor(size);

    // The middle of each lamp is wholly covered: its own colour, opaque, never a blend.
    EXPECT_EQ(Pixel(picture, layout.received.center()), lamps.received);
    EXPECT_EQ(Alpha(picture, layout.received.center()), 255);
    EXPECT_EQ(Pixel(picture, layout.sent.center()), lamps.sent);
    EXPECT_EQ(Alpha(picture, layout.sent.center()), 255);
    // Between the lamps, the body.
    const QPoint between((layout.received.right() + layout.sent.left()) / 2 + 1, layout.body.center().y());
    EXPECT_EQ(Pixel(picture, between), desktop::kStatusIconBody);
    // Above and below the body the panel shows through.
    EXPECT_EQ(Alpha(picture, {size / 2, 0}), 0);
    EXPECT_EQ(Alpha(picture, {size / 2, size - 1}), 0);
}

INSTANTIATE_TEST_SUITE_P(StatesAndSizes, Lamps, testing::Combine(testing::ValuesIn(kLampCases), testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<Lamps::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) + "At" +
                                    std::to_string(std::get<1>(param.param));
                         });

class LampGeometry : public testing::TestWithParam<int> {};

// Sharpness and legibility at every size: the lamps apart, inside the body, of one size each.
TEST_P(LampGeometry, LampsStandApartInsideTheBodyAndFillTheSamePixels)
{
    const int size = GetParam();
    const platform::LampsLayout layout = platform::LampsLayoutFor(size);
    EXPECT_TRUE(QRect(0, 0, size, size).contains(layout.body));
    EXPECT_TRUE(layout.body.contains(layout.received));
    EXPECT_TRUE(layout.body.contains(layout.sent));
    EXPECT_GE(layout.sent.left() - layout.received.right(), 2) << "lamps that touch read as one";
    EXPECT_EQ(layout.received.size(), layout.sent.size());
    EXPECT_GE(layout.received.width(), size / 4);
    // The picture is symmetrical, so neither lamp looks larger on a panel: mirrored, no pixel
    // moves by more than the rasteriser's rounding of an edge's coverage.
    const QImage picture = platform::LampsPicture({kBlue, kBlue}, size);
    EXPECT_LE(LargestDifference(picture, picture.mirrored(true, false)), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LampGeometry, testing::ValuesIn(kSizes));

} // namespace

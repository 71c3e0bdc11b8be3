// The modem pictures: their sizes and colours as Qt reads the XPM sources, and the bitmaps and
// icon as the platform loads them.
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"

#include "platform/pmerr.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_bitmaps.h"
#include "platform/resources.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

bool IsLitRed(QRgb c)
{
    return qRed(c) >= 150 && qGreen(c) <= 80 && qBlue(c) <= 80;
}

// Grey means the three channels lie within 16 of each other: 120, 128, 136 just passes. Black and
// white pass too, so the callers add their own brightness limits.
bool IsGrey(QRgb c)
{
    const auto [low, high] = std::minmax({qRed(c), qGreen(c), qBlue(c)});
    return high - low <= 16;
}

// Testing red alone is enough, because IsGrey already keeps green and blue within 16 of it.
bool IsDarkGrey(QRgb c)
{
    return IsGrey(c) && qRed(c) <= 160;
}

// The limits leave gaps to both neighbours: 161 to 179 is neither dark nor light, and 235 stays
// below the 240 where IsWhite begins.
bool IsLightGrey(QRgb c)
{
    return IsGrey(c) && qRed(c) >= 180 && qRed(c) <= 235;
}

bool IsWhite(QRgb c)
{
    return qRed(c) >= 240 && qGreen(c) >= 240 && qBlue(c) >= 240;
}

// A 4-connected group of pixels.
struct Blob {
    std::vector<QPoint> points;
    QRect bounds;
};

// Flood fill with an explicit stack instead of recursion. The scan runs row by row, so the blobs
// come out in the order of their topmost pixels, not from left to right; callers that care about
// sides must compare the bounds.
std::vector<Blob> Blobs(QSize size, const std::function<bool(QPoint)>& member)
{
    std::vector<Blob> blobs;
    std::vector<bool> seen(static_cast<size_t>(size.width() * size.height()));
    // Row-major position: in an image 40 wide, the point (3, 2) has index 2 * 40 + 3 = 83.
    const auto index = [&](QPoint p) { return static_cast<size_t>(p.y() * size.width() + p.x()); };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QPoint start(x, y);
            if (seen[index(start)] || !member(start))
                continue;
            Blob blob;
            std::vector<QPoint> todo = {start};
            // A pixel is marked when it is pushed, not when it is popped; otherwise one with two
            // neighbours in the blob would be pushed and counted twice.
            seen[index(start)] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                blob.points.push_back(p);
                // The bounds start as a null rectangle, and uniting that with the first pixel's
                // square gives just the square.
                blob.bounds |= QRect(p, QSize(1, 1));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    // The bounds test has to come first: the index of a point at x = -1 would name
                    // the last pixel of the row above, or lie outside the vector.
                    if (QRect(QPoint(), size).contains(q) && !seen[index(q)] && member(q)) {
                        seen[index(q)] = true;
                        todo.push_back(q);
                    }
                }
            }
            blobs.push_back(std::move(blob));
        }
    return blobs;
}

// Two lamps side by side: two blobs, the first wholly left of the second, on common rows.
void ExpectSideBySide(const std::vector<Blob>& lamps)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller that goes
    // on to index the blobs must check their number itself.
    ASSERT_EQ(lamps.size(), 2u);
    const auto [left, right] = std::minmax(lamps[0].bounds, lamps[1].bounds,
                                           [](QRect a, QRect b) { return a.left() < b.left(); });
    // QRect::right() is the last column inside the rectangle, so the strict comparison means that
    // the lamps share no column.
    EXPECT_LT(left.right(), right.left());
    EXPECT_TRUE(left.top() <= right.bottom() && right.top() <= left.bottom())
        << "lamps on different rows";
}

std::vector<QImage> Decoded(const ImageResource& resource)
{
    // An XPM that Qt cannot read yields a null image, which stays in the list for the caller to
    // assert on.
    std::vector<QImage> images;
    for (const XpmImage& xpm : resource.images)
        images.emplace_back(xpm.data());
    return images;
}

// The values of an XPM image's first line: width, height, colours, characters per pixel and
// the hot spot when it has one.
std::vector<int> XpmHeader(const XpmImage& xpm)
{
    // Reading stops at the first word that is not a number or at the end of the line: "32 32 16 1
    // 16 16" gives six values, a header without a hot spot four.
    std::istringstream in(xpm[0]);
    std::vector<int> values;
    for (int value = 0; in >> value;)
        values.push_back(value);
    return values;
}

// These tests read the XPM sources straight into QImage, so they need the registered resources but
// no message queue.
class ModemImages : public ::testing::Test {
protected:
    void SetUp() override { RegisterProgramResources(); }
};

TEST_F(ModemImages, EachBitmapHoldsA16AndA256ColourImage)
{
    for (const ULONG id : {kBmpLampsLit, kBmpLampsDark, kBmpLeftLampLit}) {
        SCOPED_TRACE(id);
        const ImageResource* bitmap = platform::FindBitmapResource(id);
        ASSERT_NE(bitmap, nullptr);
        std::set<std::tuple<int, int, int>> sizes; // width, height, most colours
        for (const QImage& image : Decoded(*bitmap)) {
            ASSERT_FALSE(image.isNull());
            EXPECT_FALSE(image.hasAlphaChannel()) << "a bitmap fills its whole square";
            // The width tells which of the two images this is: the one 40 wide is held to 16
            // colours, any other to 256. The set compared below then demands both sizes, in
            // whatever order the resource lists them.
            const int mostColours = image.width() == 40 ? 16 : 256;
            EXPECT_LE(image.colorCount(), mostColours) << image.width();
            sizes.emplace(image.width(), image.height(), mostColours);
        }
        EXPECT_EQ(sizes, (std::set<std::tuple<int, int, int>>{{40, 40, 16}, {50, 50, 256}}));
    }
}

TEST_F(ModemImages, IconHasFiveTransparentImagesCentredOnTheirHotSpot)
{
    const ImageResource* icon = platform::FindIconResource(kProgramIcon);
    ASSERT_NE(icon, nullptr);
    // Width and whether the image needs more than 16 colours.
    std::multiset<std::pair<int, bool>> kinds;
    // Each image adds one entry to the multiset, so the final comparison also fixes their number
    // at five, with 40 appearing once per colour depth.
    for (const XpmImage& xpm : icon->images) {
        const QImage image(xpm.data());
        ASSERT_FALSE(image.isNull());
        SCOPED_TRACE(image.width());
        EXPECT_EQ(image.width(), image.height());
        EXPECT_LE(image.colorCount(), 256);
        kinds.emplace(image.width(), image.colorCount() > 16);
        const std::vector<int> header = XpmHeader(xpm);
        // Values 4 and 5 are the hot spot, so the header must have six before they are read. An
        // image 32 wide has to name 16, 16.
        ASSERT_EQ(header.size(), 6u) << xpm[0];
        EXPECT_EQ(header[4], image.width() / 2);
        EXPECT_EQ(header[5], image.height() / 2);
        const int last = image.width() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255)
            << "the modem covers the hot spot";
        // Transparent pixels are left out whatever colour they carry, so only visible red can form
        // a lamp.
        ExpectSideBySide(Blobs(image.size(), [&](QPoint p) {
            const QRgb c = image.pixel(p);
            return qAlpha(c) == 255 && IsLitRed(c);
        }));
    }
    EXPECT_EQ(kinds, (std::multiset<std::pair<int, bool>>{
                         {16, false}, {20, false}, {32, false}, {40, false}, {40, true}}));
}

class PlatformBitmaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        // Pixmaps need a running Qt application, which must exist once the two calls above have
        // returned. When this fails the test body is skipped, but TearDown still runs.
        ASSERT_NE(qApp, nullptr);
        RegisterProgramResources();
    }
    void TearDown() override
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Loads a bitmap and returns its pixels as a copy, so the handle can be deleted before the
    // test looks at them. A zero cx or cy keeps the image's own size in that direction. RGB32
    // gives every result the same opaque format, so pixels from different bitmaps compare by
    // colour alone.
    QImage Load(ULONG id, LONG cx = 0, LONG cy = 0)
    {
        const HBITMAP hbm = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, id, cx, cy);
        EXPECT_NE(hbm, NULLHANDLE) << id;
        const QImage image = platform::BitmapPixmap(hbm).toImage();
        GpiDeleteBitmap(hbm);
        return image.convertToFormat(QImage::Format_RGB32);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_F(PlatformBitmaps, TakeTheLargerImageOnDisplaysAtLeast1024Wide)
{
    const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    RecordProperty("screen_width", static_cast<int>(screenWidth));
    // The expected size follows the display the test runs on: exactly 1024 already takes the image
    // 50 wide, 1023 the one 40 wide.
    const int side = screenWidth >= 1024 ? 50 : 40;
    for (const ULONG id : {kBmpLampsLit, kBmpLampsDark, kBmpLeftLampLit})
        EXPECT_EQ(Load(id).size(), QSize(side, side)) << id << " on a screen " << screenWidth;
}

TEST_F(PlatformBitmaps, DifferOnlyInTheirLampsLitRedOrDarkGrey)
{
    const QImage lit = Load(kBmpLampsLit);
    const QImage dark = Load(kBmpLampsDark);
    const QImage leftLit = Load(kBmpLeftLampLit);
    ASSERT_EQ(lit.size(), dark.size());
    ASSERT_EQ(lit.size(), leftLit.size());
    const int last = lit.width() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        EXPECT_TRUE(IsLightGrey(lit.pixel(corner))) << "background at " << corner.x() << ","
                                                    << corner.y();

    // The lamps are found as the pixels in which the lit and dark pictures differ, so no position
    // is written into the test and any other difference would show up as an extra blob.
    const std::vector<Blob> lamps =
        Blobs(lit.size(), [&](QPoint p) { return lit.pixel(p) != dark.pixel(p); });
    ExpectSideBySide(lamps);
    if (lamps.size() != 2)
        return;
    // The blobs are ordered by their top rows, so either lamp can come first.
    const bool firstIsLeft = lamps[0].bounds.left() < lamps[1].bounds.left();
    const Blob& left = lamps[firstIsLeft ? 0 : 1];
    const Blob& right = lamps[firstIsLeft ? 1 : 0];
    std::set<std::pair<int, int>> lampPixels;
    for (const Blob* lamp : {&left, &right}) {
        for (const QPoint p : lamp->points) {
            lampPixels.emplace(p.x(), p.y());
            EXPECT_TRUE(IsLitRed(lit.pixel(p)));
            EXPECT_TRUE(IsDarkGrey(dark.pixel(p)));
            // With only the left lamp lit, its pixels must match the lit picture and those of the
            // right lamp the dark one.
            EXPECT_EQ(leftLit.pixel(p), (lamp == &left ? lit : dark).pixel(p));
        }
        // Each lamp sits on the white front panel.
        const QRect ring = lamp->bounds.adjusted(-1, -1, 1, 1);
        // Walks the frame one pixel wide around the lamp's bounding box. Points inside the box are
        // skipped, including corners that a round lamp leaves free.
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            for (int x = ring.left(); x <= ring.right(); ++x) {
                if (!lamp->bounds.contains(x, y)) {
                    EXPECT_TRUE(IsWhite(lit.pixel(x, y)) && IsWhite(dark.pixel(x, y)))
                        << x << "," << y;
                }
            }
        }
    }
    // Outside the lamps the lit and dark pictures already agree, so comparing with one of them
    // covers both. ASSERT stops at the first mismatch instead of reporting up to 2500 pixels.
    for (int y = 0; y < lit.height(); ++y) {
        for (int x = 0; x < lit.width(); ++x) {
            if (!lampPixels.contains({x, y})) {
                ASSERT_EQ(leftLit.pixel(x, y), lit.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PlatformBitmaps, ScaleToARequestedSize)
{
    EXPECT_EQ(Load(kBmpLampsLit, 30, 20).size(), QSize(30, 20));
    const QSize own = Load(kBmpLampsLit).size();
    // Only the width is stretched here: an image of 50 x 50 becomes 60 x 50, not 60 x 60.
    EXPECT_EQ(Load(kBmpLampsLit, 60, 0).size(), QSize(60, own.height()));
}

struct LoadFailure {
    ULONG id;
    LONG cx, cy;
    USHORT error;
};

// GoogleTest finds this overload by the argument's namespace and uses it to print the parameter,
// which would otherwise appear as raw bytes.
void PrintTo(const LoadFailure& c, std::ostream* os)
{
    *os << "bitmap_" << c.id << "_at_" << c.cx << "x" << c.cy;
}

class PlatformBitmapFailures : public PlatformBitmaps,
                               public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(PlatformBitmapFailures, GiveNoHandleAndAnErrorId)
{
    const LoadFailure& c = GetParam();
    EXPECT_EQ(GpiLoadBitmap(NULLHANDLE, NULLHANDLE, c.id, c.cx, c.cy), NULLHANDLE);
    // The last error carries the severity as well as the code, so the whole id is compared.
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, c.error));
}

// The icon's ID is refused like an unknown one, since icons are not looked up as bitmaps; a
// negative width or height is refused each on its own.
INSTANTIATE_TEST_SUITE_P(All, PlatformBitmapFailures,
                         ::testing::Values(LoadFailure{4711, 0, 0, PMERR_RESOURCE_NOT_FOUND},
                                           LoadFailure{kProgramIcon, 0, 0, PMERR_RESOURCE_NOT_FOUND},
                                           LoadFailure{kBmpLampsLit, -1, 0, PMERR_PARAMETER_OUT_OF_RANGE},
                                           LoadFailure{kBmpLampsLit, 0, -5, PMERR_PARAMETER_OUT_OF_RANGE}));

TEST_F(PlatformBitmaps, DeletedBitmapIsStale)
{
    const HBITMAP hbm = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kBmpLampsDark, 0, 0);
    ASSERT_NE(hbm, NULLHANDLE);
    EXPECT_FALSE(platform::BitmapPixmap(hbm).isNull());
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    // Looking up a deleted handle gives a null pixmap, and deleting it again fails with an error
    // id.
    EXPECT_TRUE(platform::BitmapPixmap(hbm).isNull());
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
    EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HBITMAP));
    // The next bitmap may take the freed slot, but never the old handle.
    const HBITMAP next = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kBmpLampsDark, 0, 0);
    EXPECT_NE(next, hbm);
    EXPECT_TRUE(platform::BitmapPixmap(hbm).isNull());
    EXPECT_TRUE(GpiDeleteBitmap(next));
}

TEST_F(PlatformBitmaps, ProgramIconOffersEverySizeInItsDeepestImage)
{
    const QIcon icon = platform::ProgramIcon(kProgramIcon);
    std::vector<int> sides;
    for (const QSize size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sides.push_back(size.width());
    }
    std::ranges::sort(sides);
    // The icon holds five images but offers four sizes, because the two images 40 wide share one
    // entry.
    EXPECT_EQ(sides, (std::vector{16, 20, 32, 40}));
    const QImage large = icon.pixmap(40, 40).toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            colours.insert(large.pixel(x, y));
    // The other image of this size has at most 16 colours, so a higher count can only come from
    // the deeper one.
    EXPECT_GT(colours.size(), 16u) << "the 256-colour image stands for 40 x 40";
    EXPECT_TRUE(platform::ProgramIcon(kBmpLampsLit).isNull());
}

} // namespace

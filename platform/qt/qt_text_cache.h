// Fonts by their names, and texts laid out in them, kept between paints. A row's line and most
// of its figures are the same from one paint to the next, and laying a text out (shaping it
// into glyphs) costs far more than drawing the glyphs.
#pragma once

#include "platform/qt/order.h"

#include "platform/pmtypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStaticText>

#include <string>
#include <unordered_map>

namespace platform {

class TextCache {
public:
    struct Laid {
        QStaticText glyphs;
        LONG advance = 0;
        // The columns the glyphs ink, from the left end of the baseline: the first and one
        // past the last, widened to whole pixels.
        LONG inkLeft = 0;
        LONG inkRight = 0;
    };

    const QFont& Font(const std::string& name) { return Entry(name).font; }
    const QFontMetrics& Metrics(const std::string& name) { return Entry(name).metrics; }
    // The text laid out in the font; valid until the next call.
    const Laid& Text(const std::string& font, const std::string& utf8);
    void Clear()
    {
        last_ = nullptr;
        fonts_.clear();
    }

private:
    // Texts come in two generations: when the newer one is full it becomes the older and the
    // older is dropped, so texts still in use survive while figures gone by are forgotten.
    static constexpr std::size_t kGeneration = 256;
    struct FontEntry {
        explicit FontEntry(const QFont& f) : font(f), metrics(f), exactMetrics(f) {}
        QFont font;
        QFontMetrics metrics;
        QFontMetricsF exactMetrics;
        std::unordered_map<std::string, Laid> newer;
        std::unordered_map<std::string, Laid> older;
    };
    FontEntry& Entry(const std::string& name);

    std::unordered_map<std::string, FontEntry> fonts_;
    // The font asked for last: a paint asks for one font over and over. The map's elements
    // stay where they are as it grows.
    const std::string* lastName_ = nullptr;
    FontEntry* last_ = nullptr;
};

} // namespace platform

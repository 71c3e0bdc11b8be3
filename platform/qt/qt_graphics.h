// The part of the Qt display that draws, measures, decodes bitmaps and tracks rectangles:
// gpi_qt.cpp paints with the QPainter of the paint in progress and measures with QFontMetrics,
// bitmaps_qt.cpp decodes XPM into QImage, track_rect_qt.cpp runs the rubber band.
#pragma once

#include "platform/qt/order.h"

#include "platform/core/display_driver.h"
#include "platform/qt/qt_text_cache.h"

#include <mutex>
#include <string>

class QPainter;

namespace platform {

class QtGraphics : public DisplayDriver {
public:
    bool BeginPaint(const PresentationSpace& ps, RECTL& update) override;
    void FillRect(const PresentationSpace& ps, const RECTL& rect, ULONG rgb) override;
    LONG RectVisible(const PresentationSpace& ps, const RECTL& rect) override;
    void DrawLine(const PresentationSpace& ps, POINTL from, POINTL to, ULONG rgb) override;
    void DrawText(const PresentationSpace& ps, POINTL at, ULONG rgb, const std::string& utf8) override;

    LONG TextWidth(const std::string& font, const std::string& utf8) override;
    std::vector<LONG> CharAdvances(const std::string& font, const std::string& utf8) override;
    TextBox TextBoxOf(const std::string& font, const std::string& utf8) override;
    FONTMETRICS FontMetrics(const std::string& font) override;
    ULONG SystemColour(LONG index) override;

    std::shared_ptr<const DisplayImage> DecodeImage(XpmImage image, LONG cx, LONG cy) override;

    bool TrackRect(TRACKINFO& info) override;

protected:
    // Fonts and laid-out texts belong to the application's font database; they go before it.
    void ForgetTexts();

private:
    std::mutex textsMutex_;
    TextCache texts_;
    // The painter whose font was set last, and the font's name: a space that changes its
    // character size mid-paint has the painter take the new font, and only then.
    const QPainter* fontPainter_ = nullptr;
    std::string painterFont_;
};

} // namespace platform

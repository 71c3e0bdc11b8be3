/*
 * Finds a font's entry by name, then the text's layout within it, and lays a text out only when
 * neither generation supplies it. A layout found in the older generation moves to the newer, so it
 * outlives the next turnover.
 */
#include "platform/qt/qt_text_cache.h"

#include "platform/qt/qt_font.h"

#include <cmath>
#include <utility>

namespace platform {

TextCache::FontEntry& TextCache::Entry(const std::string& name)
{
    if (last_ != nullptr && *lastName_ == name)
        return *last_;
    auto found = fonts_.find(name);
    if (found == fonts_.end())
        found = fonts_.try_emplace(name, FontFromName(name)).first;
    lastName_ = &found->first;
    last_ = &found->second;
    return found->second;
}

const TextCache::Laid& TextCache::Text(const std::string& font, const std::string& utf8)
{
    FontEntry& entry = Entry(font);
    if (const auto found = entry.newer.find(utf8); found != entry.newer.end())
        return found->second;
    // Reached only when newer lacks the text: the 257th distinct one retires the 256 before it, so
    // a font holds at most 512 layouts.
    if (entry.newer.size() >= kGeneration) {
        entry.older = std::exchange(entry.newer, {});
        entry.newer.reserve(kGeneration);
    }
    // The emptied entry left behind is not read again: newer answers first until a turnover
    // replaces older.
    if (auto old = entry.older.find(utf8); old != entry.older.end())
        return entry.newer.emplace(utf8, std::move(old->second)).first->second;
    const QString text = QString::fromStdString(utf8);
    // The ink is measured in fractions of a pixel, as the glyphs are placed, so a glyph that
    // antialiases into the next column counts that column.
    const QRectF ink = entry.exactMetrics.boundingRect(text);
    Laid laid{QStaticText(text), entry.metrics.horizontalAdvance(text), static_cast<LONG>(std::floor(ink.left())),
              static_cast<LONG>(std::ceil(ink.right()))};
    laid.glyphs.setTextFormat(Qt::PlainText);
    laid.glyphs.prepare(QTransform(), entry.font);
    return entry.newer.emplace(utf8, std::move(laid)).first->second;
}

} // namespace platform

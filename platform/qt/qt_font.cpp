#include "platform/qt/qt_font.h"

#include "platform/base/codepage.h"

#include <QApplication>

#include <charconv>

namespace platform {

QFont FontFromName(std::string_view name)
{
    const size_t dot = name.find('.');
    int points = 0;
    if (dot == std::string_view::npos ||
        std::from_chars(name.data(), name.data() + dot, points).ec != std::errc{} || points <= 0)
        return QApplication::font();
    const std::string_view face = name.substr(dot + 1);
    QFont font;
    if (face == "System VIO" || face == "System Monospaced") {
        // Named families first: fontconfig's generic "monospace" alias can resolve to a
        // family that is not installed, and Qt then loses the fixed pitch.
        font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "monospace"});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (face == "Helv" || face == "Helvetica") {
        font.setFamilies({"Liberation Sans", "Helvetica", "Arial", "DejaVu Sans", "sans-serif"});
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(QString::fromStdString(Cp850ToUtf8(face)));
    }
    font.setPointSize(points);
    return font;
}

} // namespace platform

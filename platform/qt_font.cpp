/*
 * Turns a "size.Face" font name into a QFont, mapping a few known faces to host families with a
 * style hint as fallback.
 */
#include "platform/qt_font.h"

#include "platform/codepage.h"

#include <QApplication>

#include <charconv>

namespace platform {

QFont FontFromName(std::string_view name)
{
    const size_t dot = name.find('.');
    int points = 0;
    // "10.Helv" gives 10 points and the face "Helv"; a name with no dot, no leading number or a
    // size below 1 gets the application's font.
    if (dot == std::string_view::npos ||
        std::from_chars(name.data(), name.data() + dot, points).ec != std::errc{} || points <= 0)
        return QApplication::font();
    const std::string_view face = name.substr(dot + 1);
    QFont font;
    if (face == "System VIO" || face == "System Monospaced") {
        font.setFamily("monospace");
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (face == "Helv" || face == "Helvetica") {
        font.setFamily("Helvetica");
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(QString::fromStdString(Cp850ToUtf8(face)));
    }
    font.setPointSize(points);
    return font;
}

} // namespace platform

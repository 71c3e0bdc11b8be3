/*
 * Converts between code page 850 and QString by way of UTF-8.
 */
#include "platform/qt/qt_text.h"

#include "platform/base/codepage.h"

namespace platform {

QString FromCp850(std::string_view cp850)
{
    return QString::fromStdString(Cp850ToUtf8(cp850));
}

std::string ToCp850(const QString& text)
{
    return Utf8ToCp850(text.toStdString());
}

QString MnemonicText(std::string_view cp850)
{
    QString out;
    // Works character by character, so "~Cut & Paste" becomes "&Cut && Paste".
    for (const QChar c : FromCp850(cp850))
        out += c == '~' ? QStringLiteral("&") : c == '&' ? QStringLiteral("&&") : QString(c);
    return out;
}

} // namespace platform

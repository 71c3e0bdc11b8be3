// The program's code page 850 texts where they meet Qt.
#pragma once

#include "platform/qt/order.h"

#include <QString>

#include <string>
#include <string_view>

namespace platform {

QString FromCp850(std::string_view cp850);
std::string ToCp850(const QString& text);

// "~" marks the mnemonic; Qt spells it "&" and a literal "&" as "&&".
QString MnemonicText(std::string_view cp850);

} // namespace platform

// Assistive technology's view of the windows that draw their own contents: such a window's
// accessible children are the texts the program gave it (WinSetAccessibleTexts), read from
// the window's record whenever a screen reader asks. Main thread only, as all of Qt.
#pragma once

#include "platform/qt/order.h"

#include <cstddef>
#include <vector>

class QWidget;

namespace platform {

// Lets Qt's accessibility find the frames and the texts of the windows that draw themselves.
// Called for each application made: Qt forgets its factories when an application ends.
void InstallWindowAccessibility();

// Qt's accessibility may ask about a widget while its QWidget part is being made, and keeps
// the plain widget's interface it made then; a window's widget, once made, drops whatever
// was kept, so that the next question finds the window's own.
void TakeOverAccessibility(QWidget& widget);

// Tells a listening screen reader which of the window's texts took new words and which came or
// went; nothing at all while no reader listens.
void AnnounceAccessibleTexts(QWidget& widget, const std::vector<std::size_t>& renamed, std::size_t previousCount);
// Tells a reader that the descriptions at the indexes in changed read otherwise now.
void AnnounceAccessibleDescriptions(QWidget& widget, const std::vector<std::size_t>& changed);

} // namespace platform

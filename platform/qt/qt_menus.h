// Menus on Qt: a menu resource becomes a QMenuBar inside its frame or a pop-up QMenu.
#pragma once

#include "platform/qt/order.h"

#include "platform/pmtypes.h"

#include <QWidget>

#include <memory>

namespace platform {

struct WindowRecord;

// Builds the menu of a menu window: a menu bar when parent is given, else a pop-up menu.
std::unique_ptr<QWidget> BuildMenu(const WindowRecord& menu, QWidget* parent);

// Shows the item's check mark and enabled state from its attributes.
void ShowItemAttribute(QWidget& menu, SHORT item, ULONG attribute);

} // namespace platform

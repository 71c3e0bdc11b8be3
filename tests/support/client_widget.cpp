/*
 * Searches the visible top-level widgets, menus left out, and returns the first child that accepts
 * drops, or null if none does.
 */
#include "support/client_widget.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

QWidget* ClientWidget()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top))
            for (QWidget* child : top->findChildren<QWidget*>())
                if (child->acceptDrops())
                    return child;
    return nullptr;
}

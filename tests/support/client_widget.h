// The monitor window's client as Qt shows it, for the tests that read its pixels or its
// accessibility: the one child widget of a shown top-level window that takes drops. Declared
// without Qt's headers, which must come after the program's (Qt's keyword macros).
#pragma once

class QWidget;

QWidget* ClientWidget();

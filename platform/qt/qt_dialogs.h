// Dialogs on Qt: a dialog is a top-level window modal to its owner's window, its controls are
// Qt widgets inside it. The widgets show the state the window core keeps and hand the user's
// input back to the core as the control messages a program would send.
#pragma once

#include "platform/qt/order.h"

#include "platform/pmtypes.h"

#include <QWidget>

#include <memory>
#include <string>

namespace platform {

struct WindowRecord;

// owner is the top-level widget of the dialog's owner, or null for the desktop.
std::unique_ptr<QWidget> BuildDialogWidget(const WindowRecord& dialog, QWidget* owner);
std::unique_ptr<QWidget> BuildControlWidget(const WindowRecord& control, QWidget& dialog);

// Puts a dialog (by its inside: the frame's decoration lies around it) or a control where its
// record says, for the SWP_* flags given.
void PlaceDialogWidget(QWidget& widget, const WindowRecord& window, ULONG fl);

// Shows a control's text, contents and colours from its record.
void ShowControl(QWidget& widget, const WindowRecord& control);

// Gives each list and spin button of the dialog the text of its label as its accessible name.
void NameControlsByTheirLabels(QWidget& dialog);

// Sets the widget's font from the window's PP_FONTNAMESIZE, when it has one.
void ShowFontParam(QWidget& widget, const WindowRecord& window);

// The average character width and the character height of a font "size.Face".
POINTL DialogCharBox(const std::string& font);

// The width a control of the class needs to show a text whole in a font "size.Face".
LONG DialogControlTextWidth(const std::string& windowClass, const std::string& font, const std::string& utf8);

// A control's widget: which window it shows and how it shows it.
class ControlView {
public:
    explicit ControlView(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~ControlView() = default;
    HWND Handle() const { return hwnd_; }
    virtual void Show(const WindowRecord& control) = 0;

private:
    const HWND hwnd_;
};

} // namespace platform

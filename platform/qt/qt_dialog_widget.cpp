// The dialog's own window: placement by its inside, the keys no control took, and Close.
#include "platform/controls/dialog_data.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

Qt::WindowFlags DialogWindowFlags(ULONG frameFlags)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frameFlags & FCF_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

// The control a focused widget belongs to (a list's viewport, a spin button's field ...).
HWND ControlOf(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (const auto* view = dynamic_cast<ControlView*>(widget))
            return view->Handle();
    return NULLHANDLE;
}

bool CanTakeFocus(const WindowRecord& control)
{
    return control.className != WC_STATIC && (control.style & WS_VISIBLE) &&
           !(control.style & WS_DISABLED);
}

class DialogWidget final : public QWidget {
public:
    DialogWidget(const WindowRecord& dialog, QWidget* owner)
        : QWidget(nullptr, DialogWindowFlags(dialog.frameFlags)), hwnd_(dialog.hwnd)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(FromCp850(dialog.text));
        ShowFontParam(*this, dialog);
        // Modal to the program's windows; the window manager keeps it above its owner.
        setWindowModality(Qt::ApplicationModal);
        if (owner) {
            winId();
            owner->winId();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
    }

    void Place(const WindowRecord& dialog, ULONG fl)
    {
        const RECTL inside = FrameClientRect(dialog.frameFlags, dialog.pos.cx, dialog.pos.cy);
        QSize size = this->size();
        placing_ = true;
        if (fl & SWP_SIZE) {
            size = QSize(inside.xRight - inside.xLeft, inside.yTop - inside.yBottom);
            setFixedSize(size);
        }
        setGeometry(QRect(ToQt(dialog.pos.x + inside.xLeft, dialog.pos.y + inside.yTop), size));
        placing_ = false;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            SendKey(VK_ESC);
            return;
        case Qt::Key_Return:
            SendKey(VK_NEWLINE);
            return;
        case Qt::Key_Enter:
            SendKey(VK_ENTER);
            return;
        case Qt::Key_Up:
        case Qt::Key_Left:
            MoveWithinGroup(-1);
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            MoveWithinGroup(1);
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    // Closing is the dialog's decision: WM_CLOSE, which the default dialog handling turns into
    // DID_CANCEL where the dialog has a system menu.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        WinPostMsg(hwnd_, WM_CLOSE, 0, 0);
    }

    // Every control stands in its place by the time the dialog is shown.
    void showEvent(QShowEvent* event) override
    {
        NameControlsByTheirLabels(*this);
        QWidget::showEvent(event);
    }

    void moveEvent(QMoveEvent* /*event*/) override { Report(); }
    void resizeEvent(QResizeEvent* /*event*/) override { Report(); }

private:
    void SendKey(USHORT key)
    {
        WinSendMsg(hwnd_, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, key));
    }

    void Report()
    {
        if (isVisible() && !placing_)
            ReportOuterGeometry(hwnd_, *this);
    }

    // The arrow keys move the focus among the controls of one group, the controls from one
    // marked WS_GROUP up to the next, round in a circle.
    void MoveWithinGroup(int step)
    {
        const std::shared_ptr<WindowRecord> dialog = FindWindow(hwnd_);
        const HWND focus = ControlOf(QApplication::focusWidget());
        if (!dialog || focus == NULLHANDLE)
            return;
        std::vector<std::shared_ptr<WindowRecord>> group;
        bool found = false;
        for (const HWND child : dialog->children) {
            const std::shared_ptr<WindowRecord> control = FindWindow(child);
            if (!control)
                continue;
            if ((control->style & WS_GROUP) && !group.empty()) {
                if (found)
                    break;
                group.clear();
            }
            found = found || child == focus;
            group.push_back(control);
        }
        std::erase_if(group, [&](const auto& c) { return c->hwnd != focus && !CanTakeFocus(*c); });
        const auto at = std::ranges::find(group, focus, &WindowRecord::hwnd);
        if (!found || at == group.end() || group.size() < 2)
            return;
        const auto size = static_cast<std::ptrdiff_t>(group.size());
        const std::ptrdiff_t next = ((at - group.begin()) + step + size) % size;
        WinSetFocus(HWND_DESKTOP, group[static_cast<size_t>(next)]->hwnd);
    }

    const HWND hwnd_;
    bool placing_ = false;
};

} // namespace

std::unique_ptr<QWidget> BuildDialogWidget(const WindowRecord& dialog, QWidget* owner)
{
    return std::make_unique<DialogWidget>(dialog, owner);
}

void PlaceDialogWidget(QWidget& widget, const WindowRecord& window, ULONG fl)
{
    if (auto* dialog = dynamic_cast<DialogWidget*>(&widget)) {
        dialog->Place(window, fl);
        return;
    }
    // A control counts from the dialog's inside, origin bottom left.
    const std::shared_ptr<WindowRecord> dialog = FindWindow(window.parent);
    const QWidget* parent = widget.parentWidget();
    if (!dialog || !parent)
        return;
    const RECTL insets = FrameInsets(dialog->frameFlags);
    const LONG bottom = window.pos.y - insets.yBottom;
    widget.setGeometry(QRect(window.pos.x - insets.xLeft, parent->height() - bottom - window.pos.cy,
                             window.pos.cx, window.pos.cy));
}

} // namespace platform

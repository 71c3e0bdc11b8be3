// The dialog controls as Qt widgets. Each shows its record; what the user does comes back to
// the core as the control's own messages (BM_CLICK, LM_SELECTITEM, SPBM_SPINUP ...), so the
// core decides and tells the owner exactly as when a program sends them.
#include "platform/controls/dialog_data.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_bitmaps.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_text.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::optional<QColor> ColourParam(const WindowRecord& window, ULONG id)
{
    const auto it = window.presParams.find(id);
    if (it == window.presParams.end() || it->second.size() < sizeof(ULONG))
        return std::nullopt;
    ULONG rgb = 0;
    std::memcpy(&rgb, it->second.data(), sizeof rgb);
    return QColor::fromRgb(rgb & 0xFFFFFF);
}

// The control's own colours in RGB; without them it takes the dialog's palette.
void ShowColours(QWidget& widget, const WindowRecord& control)
{
    const std::optional<QColor> fore = ColourParam(control, PP_FOREGROUNDCOLOR);
    const std::optional<QColor> back = ColourParam(control, PP_BACKGROUNDCOLOR);
    widget.setAutoFillBackground(back.has_value());
    if (!fore && !back) {
        widget.setPalette(QPalette());
        return;
    }
    QPalette palette = widget.palette();
    if (fore)
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, *fore);
    if (back)
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, *back);
    widget.setPalette(palette);
}

Qt::Alignment TextAlignment(ULONG style)
{
    Qt::Alignment alignment = (style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    alignment |= (style & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return alignment;
}

// Static text shows its text as it is, a tilde a tilde, unless it is a label with a mnemonic.
class StaticText final : public QLabel, public ControlView {
public:
    StaticText(const WindowRecord& control, QWidget& dialog)
        : QLabel(&dialog), ControlView(control.hwnd), mnemonic_((control.style & DT_MNEMONIC) != 0)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(TextAlignment(control.style));
    }
    void Show(const WindowRecord& control) override
    {
        setText(mnemonic_ ? MnemonicText(control.text) : FromCp850(control.text));
    }
    bool Leads() const { return mnemonic_; }
    // The text as it reads, without the mark of its mnemonic.
    QString Spoken() const
    {
        if (!mnemonic_)
            return text();
        QString spoken;
        const QString shown = text();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i] != '&' || ++i < shown.size())
                spoken += shown[i];
        return spoken;
    }

private:
    const bool mnemonic_;
};

class GroupBox final : public QGroupBox, public ControlView {
public:
    GroupBox(const WindowRecord& control, QWidget& dialog) : QGroupBox(&dialog), ControlView(control.hwnd)
    {
        setFocusPolicy(Qt::NoFocus);
    }
    void Show(const WindowRecord& control) override { setTitle(FromCp850(control.text)); }
};

// A bitmap fitted into the control, its proportions kept.
class BitmapStatic final : public QLabel, public ControlView {
public:
    BitmapStatic(const WindowRecord& control, QWidget& dialog) : QLabel(&dialog), ControlView(control.hwnd)
    {
        setAlignment(Qt::AlignCenter);
    }
    void Show(const WindowRecord& control) override
    {
        const StaticState* state = DialogDataOf<StaticState>(control);
        image_ = state ? BitmapPixmap(state->shown) : QPixmap();
        Fit();
    }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override { Fit(); }

private:
    void Fit()
    {
        const bool fits = image_.width() <= width() && image_.height() <= height();
        setPixmap(image_.isNull() || fits ? image_
                                          : image_.scaled(size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
    }

    QPixmap image_;
};

// Qt presses a button by its mnemonic a tenth of a second late, to show it down meanwhile; a
// Close or a press of OK in that time then came first, and the press was lost with the dialog.
// Pressed at once, its command is queued in the order the user acted.
template <typename Button>
class PressedAtOnce : public Button {
public:
    using Button::Button;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            this->click();
            return true;
        }
        return Button::event(event);
    }
};

class PushButton final : public PressedAtOnce<QPushButton>, public ControlView {
public:
    PushButton(const WindowRecord& control, QWidget& dialog)
        : PressedAtOnce<QPushButton>(&dialog), ControlView(control.hwnd)
    {
        // Enter presses the button that has the focus, else the dialog's default button.
        setAutoDefault(true);
        setDefault((control.style & BS_DEFAULT) != 0);
        connect(this, &QPushButton::clicked, [hwnd = control.hwnd] { WinSendMsg(hwnd, BM_CLICK, 0, 0); });
    }
    void Show(const WindowRecord& control) override { setText(MnemonicText(control.text)); }
};

class CheckBox final : public PressedAtOnce<QCheckBox>, public ControlView {
public:
    CheckBox(const WindowRecord& control, QWidget& dialog)
        : PressedAtOnce<QCheckBox>(&dialog), ControlView(control.hwnd)
    {
        connect(this, &QCheckBox::toggled,
                [hwnd = control.hwnd](bool checked) { WinSendMsg(hwnd, BM_SETCHECK, MPFROMLONG(checked ? 1 : 0), 0); });
    }
    void Show(const WindowRecord& control) override
    {
        setText(MnemonicText(control.text));
        const ButtonState* state = DialogDataOf<ButtonState>(control);
        const QSignalBlocker blocker(this);
        setChecked(state != nullptr && state->checked);
    }
};

// The field shows the window text; what the user types becomes the window text.
class EntryField final : public QLineEdit, public ControlView {
public:
    EntryField(const WindowRecord& control, QWidget& dialog) : QLineEdit(&dialog), ControlView(control.hwnd)
    {
        // A password echo also keeps the text from the clipboard and from assistive technology.
        if ((control.style & ES_UNREADABLE) != 0)
            setEchoMode(QLineEdit::Password);
        connect(this, &QLineEdit::textEdited,
                [hwnd = control.hwnd](const QString& text) { WinSetWindowText(hwnd, ToCp850(text).c_str()); });
    }
    void Show(const WindowRecord& control) override
    {
        if (const QString text = FromCp850(control.text); this->text() != text)
            setText(text);
    }
};

// Messages come in bursts (a dialog fills a list item by item before it is shown), so the
// list does not follow each one: it catches up with its record once per turn of the event
// loop, replacing only the rows that differ. A burst of n changes then costs the view one pass
// over the rows and one layout, where following each message cost a rebuild and a layout of
// the whole list apiece. Input catches up first, so the user always acts on the rows the
// record holds.
class ListBox final : public QListWidget, public ControlView {
public:
    ListBox(const WindowRecord& control, QWidget& dialog)
        : QListWidget(&dialog), ControlView(control.hwnd), checks_((control.style & LS_CHECKITEMS) != 0)
    {
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Only the user's turns of a box come here: the rows catch up with the record silently.
        connect(this, &QListWidget::itemChanged, [this](QListWidgetItem* changed) {
            if (checks_)
                WinSendMsg(Handle(), LM_SETITEMCHECK, MPFROMSHORT(static_cast<USHORT>(row(changed))),
                           MPFROMLONG(changed->checkState() == Qt::Checked ? 1 : 0));
        });
        connect(this, &QListWidget::itemSelectionChanged, [this] {
            const QList<QListWidgetItem*> chosen = selectedItems();
            if (chosen.isEmpty())
                WinSendMsg(Handle(), LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE);
            else
                WinSendMsg(Handle(), LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(row(chosen.front()))),
                           TRUE);
        });
        connect(this, &QListWidget::doubleClicked, [this] { WinSendMsg(Handle(), WM_BUTTON1DBLCLK, 0, 0); });
    }

    void Show(const WindowRecord& /*control*/) override
    {
        if (!std::exchange(behind_, true))
            QMetaObject::invokeMethod(this, &ListBox::CatchUp, Qt::QueuedConnection);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->isInputEvent())
            CatchUp();
        return QListWidget::event(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->isInputEvent())
            CatchUp();
        return QListWidget::viewportEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            QListWidget::keyPressEvent(event);
            return;
        }
        WinSendMsg(Handle(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                   MPFROM2SHORT(0, key == Qt::Key_Enter ? VK_ENTER : VK_NEWLINE));
        event->accept();
    }

private:
    void CatchUp()
    {
        if (!std::exchange(behind_, false))
            return;
        const std::shared_ptr<WindowRecord> control = FindWindow(Handle());
        const ListState* list = control ? DialogDataOf<ListState>(*control) : nullptr;
        if (!list)
            return;
        const QSignalBlocker blocker(this);
        ShowItems(list->items);
        if (checks_)
            ShowChecks(list->checked);
        setCurrentRow(list->cursor, QItemSelectionModel::NoUpdate);
        clearSelection();
        if (QListWidgetItem* selected = item(list->selected))
            selected->setSelected(true);
        if (QListWidgetItem* top = item(list->top))
            scrollToItem(top, QAbstractItemView::PositionAtTop);
    }

    // The rows before the first difference and after the last one stay as they are.
    void ShowItems(const std::vector<std::string>& items)
    {
        const auto common = static_cast<std::ptrdiff_t>(std::min(items.size(), shown_.size()));
        const std::ptrdiff_t before =
            std::mismatch(items.begin(), items.begin() + common, shown_.begin()).first - items.begin();
        const std::ptrdiff_t after =
            std::mismatch(items.rbegin(), items.rbegin() + (common - before), shown_.rbegin()).first -
            items.rbegin();
        const auto gone = static_cast<int>(std::ssize(shown_) - before - after);
        const auto row = static_cast<int>(before);
        if (gone > 0)
            model()->removeRows(row, gone);
        QStringList added;
        for (auto it = items.begin() + before; it != items.end() - after; ++it)
            added << FromCp850(*it);
        if (!added.isEmpty())
            insertItems(row, added);
        shown_ = items;
    }

    // A checkable row is read out with its state and turned over by Space, as a check box is.
    void ShowChecks(const std::vector<bool>& checked)
    {
        for (int i = 0; i < count(); ++i) {
            QListWidgetItem* shown = item(i);
            shown->setFlags(shown->flags() | Qt::ItemIsUserCheckable);
            shown->setCheckState(checked[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        }
    }

    const bool checks_;
    std::vector<std::string> shown_; // the items as the rows show them
    bool behind_ = false;            // the record changed since the rows last caught up
};

// The field shows the window text, which typing changes; the arrows ask the core to step.
class SpinButton final : public QAbstractSpinBox, public ControlView {
public:
    SpinButton(const WindowRecord& control, QWidget& dialog)
        : QAbstractSpinBox(&dialog), ControlView(control.hwnd),
          numeric_((control.style & SPBS_NUMERICONLY) != 0)
    {
        setAlignment((control.style & SPBS_JUSTRIGHT) ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
        setAccelerated((control.style & SPBS_FASTSPIN) != 0);
        connect(lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            WinSetWindowText(Handle(), ToCp850(text).c_str());
        });
    }

    void Show(const WindowRecord& control) override
    {
        const QString text = FromCp850(control.text);
        if (lineEdit()->text() != text)
            lineEdit()->setText(text);
        update();
    }

    void stepBy(int steps) override
    {
        WinSendMsg(Handle(), steps > 0 ? SPBM_SPINUP : SPBM_SPINDOWN,
                   MPFROMLONG(static_cast<ULONG>(std::abs(steps))), 0);
    }

    // Numeric spin buttons take digits (and a sign) only; whether the number is a value is
    // the core's question when the value is asked for.
    QValidator::State validate(QString& input, int& /*pos*/) const override
    {
        if (!numeric_)
            return QValidator::Acceptable;
        for (qsizetype i = 0; i < input.size(); ++i)
            if (!input[i].isDigit() && !(i == 0 && input[i] == '-'))
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }

protected:
    StepEnabled stepEnabled() const override
    {
        const std::shared_ptr<WindowRecord> control = FindWindow(Handle());
        const SpinState* spin = control ? DialogDataOf<SpinState>(*control) : nullptr;
        StepEnabled enabled = StepNone;
        if (spin && spin->value < spin->upper)
            enabled |= StepUpEnabled;
        if (spin && spin->value > spin->lower)
            enabled |= StepDownEnabled;
        return enabled;
    }

private:
    const bool numeric_;
};

std::unique_ptr<QWidget> NewControlWidget(const WindowRecord& control, QWidget& dialog)
{
    const std::string& cls = control.className;
    if (cls == WC_BUTTON && (control.style & BS_AUTOCHECKBOX))
        return std::make_unique<CheckBox>(control, dialog);
    if (cls == WC_BUTTON)
        return std::make_unique<PushButton>(control, dialog);
    if (cls == WC_ENTRYFIELD)
        return std::make_unique<EntryField>(control, dialog);
    if (cls == WC_LISTBOX)
        return std::make_unique<ListBox>(control, dialog);
    if (cls == WC_SPINBUTTON)
        return std::make_unique<SpinButton>(control, dialog);
    if (control.style & SS_BITMAP)
        return std::make_unique<BitmapStatic>(control, dialog);
    if (control.style & SS_GROUPBOX)
        return std::make_unique<GroupBox>(control, dialog);
    return std::make_unique<StaticText>(control, dialog);
}

} // namespace

std::unique_ptr<QWidget> BuildControlWidget(const WindowRecord& control, QWidget& dialog)
{
    std::unique_ptr<QWidget> widget = NewControlWidget(control, dialog);
    if (control.className == WC_STATIC)
        widget->setFocusPolicy(Qt::NoFocus);
    else
        widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    ShowControl(*widget, control);
    return widget;
}

void ShowControl(QWidget& widget, const WindowRecord& control)
{
    if (auto* view = dynamic_cast<ControlView*>(&widget))
        view->Show(control);
    ShowColours(widget, control);
    ShowFontParam(widget, control);
}

// A list, a spin button or an entry field has no text of its own. Assistive technology names it
// by the label a sighted user reads before it: the nearest static text that starts above its
// middle and left of its middle, which is the label over a list and the one beside a field.
// A label with a mnemonic leads to the control that follows it, which takes the focus.
void NameControlsByTheirLabels(QWidget& dialog)
{
    std::vector<const StaticText*> labels;
    std::vector<QWidget*> unnamed;
    StaticText* leading = nullptr;
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (leading != nullptr && widget != nullptr && widget->focusPolicy() != Qt::NoFocus) {
            leading->setBuddy(widget);
            leading = nullptr;
        }
        if (auto* label = dynamic_cast<StaticText*>(child); label && label->Leads())
            leading = label;
        if (const auto* label = dynamic_cast<const StaticText*>(child); label && !label->text().isEmpty())
            labels.push_back(label);
        else if (dynamic_cast<ListBox*>(child) || dynamic_cast<SpinButton*>(child) || dynamic_cast<EntryField*>(child))
            unnamed.push_back(static_cast<QWidget*>(child));
    }
    for (QWidget* control : unnamed) {
        const QRect at = control->geometry();
        const auto distance = [&](const StaticText* label) {
            return (label->geometry().topLeft() - at.topLeft()).manhattanLength();
        };
        const StaticText* nearest = nullptr;
        for (const StaticText* label : labels)
            if (label->geometry().top() < at.center().y() && label->geometry().left() < at.center().x() &&
                (nearest == nullptr || distance(label) < distance(nearest)))
                nearest = label;
        control->setAccessibleName(nearest != nullptr ? nearest->Spoken() : QString());
    }
}

void ShowFontParam(QWidget& widget, const WindowRecord& window)
{
    const auto it = window.presParams.find(PP_FONTNAMESIZE);
    if (it != window.presParams.end())
        widget.setFont(FontFromName(
            std::string(it->second.begin(), std::find(it->second.begin(), it->second.end(), 0))));
}

POINTL DialogCharBox(const std::string& font)
{
    const QFontMetrics metrics(FontFromName(font));
    return POINTL{metrics.averageCharWidth(), metrics.height()};
}

LONG DialogControlTextWidth(const std::string& windowClass, const std::string& font, const std::string& utf8)
{
    const QFontMetrics metrics(FontFromName(font));
    const QString text = QString::fromStdString(utf8).remove(QLatin1Char('~'));
    const int room = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
    if (windowClass != WC_BUTTON)
        return room;
    // The bevel, the margins and the default button's ring of the style's push button. The
    // text is left out of the question: some styles give a labelled button a minimum width,
    // which a button sized by its template does not need.
    QStyleOptionButton option;
    option.features = QStyleOptionButton::AutoDefaultButton;
    option.fontMetrics = metrics;
    return QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(room, metrics.height())).width();
}

} // namespace platform

// A window that draws its own contents is one picture to Qt. Its accessible interface gives it
// one child per text the program published, a line of static text named by that text, so a
// screen reader reads the window as it reads any list of labels. Frames are windows named by
// their titles.
#include "platform/qt/qt_accessible.h"

#include "platform/core/window_core.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

std::size_t TextCount(HWND hwnd)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    return window ? window->accessibleTexts.size() : 0;
}

QString TextAt(HWND hwnd, std::vector<std::string> WindowRecord::*texts, std::size_t index)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window || index >= ((*window).*texts).size())
        return QString();
    return FromCp850(((*window).*texts)[index]);
}

// Where the index-th text stands on the screen. The program alone knows where it draws; the
// texts follow one another down the window, so each is given an equal band of it in order,
// which is what a reader's highlight and pointer review need.
QRect BandOf(const QWidget& widget, std::size_t index, std::size_t count)
{
    const QRect area(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    const auto bands = static_cast<int>(std::max<std::size_t>(count, 1));
    const auto top = [&](int band) { return area.top() + area.height() * band / bands; };
    const auto k = static_cast<int>(index);
    return QRect(QPoint(area.left(), top(k)), QPoint(area.right(), top(k + 1) - 1));
}

// One published text. It has no object of its own; the window's interface makes it when a
// reader first asks and gives it up when the text goes or the window does.
class TextItem final : public QAccessibleInterface {
public:
    TextItem(WindowWidget& widget, std::size_t index) : widget_(&widget), hwnd_(widget.Handle()), index_(index) {}

    bool isValid() const override { return !widget_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return TextAt(hwnd_, &WindowRecord::accessibleTexts, index_);
        case QAccessible::Description:
            return TextAt(hwnd_, &WindowRecord::accessibleDescriptions, index_);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QRect rect() const override { return widget_ ? BandOf(*widget_, index_, TextCount(hwnd_)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    const QPointer<WindowWidget> widget_;
    const HWND hwnd_;
    const std::size_t index_;
};

class PaintedWindow final : public QAccessibleWidget {
public:
    explicit PaintedWindow(WindowWidget& widget)
        : QAccessibleWidget(&widget, QAccessible::Client), widget_(widget), hwnd_(widget.Handle())
    {
    }
    ~PaintedWindow() override { DropItemsFrom(0); }
    PaintedWindow(const PaintedWindow&) = delete;
    PaintedWindow& operator=(const PaintedWindow&) = delete;

    int childCount() const override { return static_cast<int>(TextCount(hwnd_)); }

    QAccessibleInterface* child(int index) const override
    {
        const std::size_t count = TextCount(hwnd_);
        DropItemsFrom(count);
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            return nullptr;
        return Item(static_cast<std::size_t>(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (QAccessible::accessibleInterface(items_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* item = child(i); item->rect().contains(x, y))
                return item;
        return nullptr;
    }

    void Announce(const std::vector<std::size_t>& renamed, std::size_t previousCount)
    {
        const std::size_t count = TextCount(hwnd_);
        // Items that went are announced while they can still be asked about, then given up.
        while (items_.size() > count) {
            QAccessibleEvent gone(QAccessible::accessibleInterface(items_.back()), QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&gone);
            DropItemsFrom(items_.size() - 1);
        }
        for (const std::size_t i : renamed) {
            QAccessibleEvent event(Item(i), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        for (std::size_t i = previousCount; i < count; ++i) {
            QAccessibleEvent event(Item(i), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&event);
        }
    }

    void AnnounceDescriptions(const std::vector<std::size_t>& changed)
    {
        const std::size_t count = TextCount(hwnd_);
        for (const std::size_t i : changed)
            if (i < count) {
                QAccessibleEvent event(Item(i), QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
    }

private:
    // The cache of Qt's accessibility owns what is registered with it, as a parent owns its
    // children; an interface without an object of its own is given up by its id.
    QAccessibleInterface* Item(std::size_t index) const
    {
        while (items_.size() <= index)
            items_.push_back(QAccessible::registerAccessibleInterface(new TextItem(widget_, items_.size())));
        return QAccessible::accessibleInterface(items_[index]);
    }

    void DropItemsFrom(std::size_t count) const
    {
        while (items_.size() > count) {
            QAccessible::deleteAccessibleInterface(items_.back());
            items_.pop_back();
        }
    }

    WindowWidget& widget_;
    const HWND hwnd_;
    mutable std::vector<QAccessible::Id> items_;
};

// A frame is a window to a screen reader, named by its title; the windows inside it draw
// themselves.
QAccessibleInterface* WindowFactory(const QString& /*className*/, QObject* object)
{
    auto* widget = dynamic_cast<WindowWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return new PaintedWindow(*widget);
}

// Nothing is announced while no reader listens.
template <typename Announce>
void AnnounceTo(QWidget& widget, Announce announce)
{
    if (!QAccessible::isActive())
        return;
    if (auto* painted = dynamic_cast<PaintedWindow*>(QAccessible::queryAccessibleInterface(&widget)))
        announce(*painted);
}

} // namespace

void AnnounceAccessibleDescriptions(QWidget& widget, const std::vector<std::size_t>& changed)
{
    AnnounceTo(widget, [&](PaintedWindow& painted) { painted.AnnounceDescriptions(changed); });
}

void InstallWindowAccessibility()
{
    QAccessible::installFactory(WindowFactory);
}

void TakeOverAccessibility(QWidget& widget)
{
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

void AnnounceAccessibleTexts(QWidget& widget, const std::vector<std::size_t>& renamed, std::size_t previousCount)
{
    AnnounceTo(widget, [&](PaintedWindow& painted) { painted.Announce(renamed, previousCount); });
}

} // namespace platform

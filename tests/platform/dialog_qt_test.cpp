// Dialogs on the Qt display (offscreen): the dialog window and its control widgets, the user's
// keys and clicks as the dialog procedure sees them, and the modal loop's service.
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/resources.h"
#include "support/dialog_fixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<MRESULT> lastSendResult{0}; // written by the other thread

// Keeps only commands, control notifications, closes and user messages, so a test can compare the
// whole of seen without painting or focus messages getting in between.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND || msg == WM_CONTROL || msg == WM_CLOSE || msg >= WM_USER)
        seen.push_back({msg, mp1, mp2});
    // User messages are answered here with three times mp1 and do not reach the default procedure.
    // A sender can thus tell that its own message was served: 14 comes back as 42.
    if (msg >= WM_USER)
        return LONGFROMMP(mp1) * 3;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The test dialog, loaded over a main window, and its Qt widget.
class QtDialog : public DialogFixture {
protected:
    QtDialog() : DialogFixture(RecordingProc) {}

    void SetUp() override
    {
        // A fatal failure in a called function ends just that function. The wrapper ends this
        // SetUp too, so nothing below runs on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(DialogFixture::SetUp());
        ASSERT_NE(qApp, nullptr);
        frame = Frame(WS_VISIBLE, FCF_TITLEBAR, "Main", client);
        ASSERT_NE(frame, NULLHANDLE);
        // The position and size are fixed because the centring test computes from them: the middle
        // lies at x 300 + 200 = 500 and y 200 + 150 = 350.
        WinSetWindowPos(frame, HWND_TOP, 300, 200, 400, 300, SWP_MOVE | SWP_SIZE);
        dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kDialog, nullptr);
        ASSERT_NE(dialog, NULLHANDLE);
        // The Qt widget is found by its title, so the text here must equal the caption in the
        // dialog resource.
        widget = TopLevel("Test dialog");
        ASSERT_NE(widget, nullptr);
    }

    // Searches the application's top-level widgets and gives the first with exactly this title, or
    // null when there is none. Callers have to check the result before using it.
    static QWidget* TopLevel(const QString& title)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == title)
                return w;
        return nullptr;
    }

    // Runs the dialog modally while the user's actions take place inside its loop.
    ULONG Run(std::function<void()> user)
    {
        // A timer of zero length fires once events are processed, which here happens inside
        // WinProcessDlg. The actions must end by dismissing the dialog, or the call below does not
        // return. Because Run blocks until then, callers can capture their locals by reference.
        QTimer::singleShot(0, std::move(user));
        return WinProcessDlg(dialog);
    }

    // Looks through the dialog's descendants at any depth and gives one widget of type W, or null.
    // The dialog has more than one QLabel, so a test that wants a particular label has to go
    // through findChildren instead.
    template <typename W>
    W* Find() const
    {
        return widget->findChild<W*>();
    }

    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HWND dialog = NULLHANDLE;
    // Belongs to the platform layer, not to the fixture. It stays usable after WinProcessDlg
    // returns, since dismissing a dialog hides it without destroying it.
    QWidget* widget = nullptr;
};

// The window manager draws from these: a dialog of a fixed size whose title bar offers no
// minimise or maximise button.
TEST_F(QtDialog, AsksTheWindowManagerForADialogWithoutMinimiseOrMaximise)
{
    const Qt::WindowFlags flags = widget->windowFlags();
    // The window type is a value spread over several bits that share the Window bit, so it is
    // masked out and compared whole rather than tested as a single flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "without it Qt asks for every button";
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
}

TEST_F(QtDialog, IsAModalTopLevelWindowCentredOnItsOwnerWithItsControlsInside)
{
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->isModal());
    ASSERT_NE(widget->windowHandle(), nullptr);
    // The dialog was loaded with the client window as its owner, yet the native parent must be the
    // top-level window around that client, as only that one is known to the window manager.
    EXPECT_EQ(widget->windowHandle()->transientParent(), TopLevel("Main")->windowHandle());
    SWP pos{};
    ASSERT_TRUE(WinQueryWindowPos(dialog, &pos));
    // Both sides are in the display's own coordinates. The tolerance of 1 absorbs the halving of
    // an odd width or height.
    EXPECT_NEAR(pos.x + pos.cx / 2, 300 + 400 / 2, 1);
    EXPECT_NEAR(pos.y + pos.cy / 2, 200 + 300 / 2, 1);

    // The OK button stands 4 units from the inside's bottom: its bottom edge lies there.
    SWP ok{};
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, kOk), &ok));
    auto* button = Find<QPushButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&OK");
    EXPECT_TRUE(button->isDefault());
    EXPECT_EQ(button->size(), QSize(ok.cx, ok.cy));
    // Qt counts y downwards from the top, so the gap below the button is the height less the
    // button's lower edge: 200 - (160 + 30) would be 10. The checks ask for a gap smaller than the
    // button instead of an exact number of pixels.
    const int fromBottom = widget->height() - (button->y() + button->height());
    EXPECT_GT(fromBottom, 0);
    EXPECT_LT(fromBottom, ok.cy);

    auto* label = Find<QLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Version");
    EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    // No events are processed between this call and the check, so the label has to take the new
    // text at once, converted from the code page to Unicode.
    WinSetDlgItemText(dialog, kLabel, "Tarnwick 1.03 \x81");
    EXPECT_EQ(label->text(), QString::fromUtf8("Tarnwick 1.03 \u00fc")) << "code page 850";

    auto* spin = Find<QAbstractSpinBox>();
    ASSERT_NE(spin, nullptr);
    // Only the horizontal part is compared; the vertical alignment is left open.
    EXPECT_EQ(spin->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(QtDialog, BitmapControlShowsTheBitmapItIsGiven)
{
    QLabel* picture = nullptr;
    // The text label is a QLabel as well, so the picture is told apart by having a pixmap.
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            picture = label;
    ASSERT_NE(picture, nullptr) << "the control's own copy shows";
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 0), QColor(255, 0, 0));
    const HWND control = WinWindowFromID(dialog, kPicture);
    // The send is answered by the thread that owns the control, which is the one about to enter
    // WinProcessDlg. It therefore completes only when the modal loop serves messages sent from
    // other threads.
    std::thread animation([&] {
        const HAB own = WinInitialize(0);
        // A thread needs a message queue of its own before it can send to a window of another
        // thread.
        const HMQ queue = WinCreateMsgQueue(own, 0);
        lastSendResult = WinSendMsg(control, SM_SETHANDLE, 0, 0);
        // Posted after the send has returned, so the picture is already cleared when this command
        // ends the loop.
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
        WinDestroyMsgQueue(queue);
        WinTerminate(own);
    });
    EXPECT_EQ(WinProcessDlg(dialog), DID_OK);
    // The join comes before the checks, so the other thread has finished by the time its result is
    // read.
    animation.join();
    EXPECT_EQ(lastSendResult, MRESULT{TRUE});
    EXPECT_TRUE(picture->pixmap().isNull()) << "a handle that names no bitmap shows nothing";
}

TEST_F(QtDialog, OtherThreadsSendsToTheMainWindowAreServedWhileTheDialogRuns)
{
    // Written by the other thread and polled by the timer on the dialog's thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread other([&] {
        const HAB own = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(own, 0);
        // The post does not wait and the send does. Together they cover both ways in which another
        // thread can reach the main window while the dialog is modal.
        WinPostMsg(frame, WM_USER + 5, MPFROMLONG(1), 0);
        lastSendResult = WinSendMsg(frame, WM_USER + 6, MPFROMLONG(14), 0);
        done = true;
        WinDestroyMsgQueue(queue);
        WinTerminate(own);
    });
    const ULONG result = Run([&] {
        // The dialog is closed by the user only once the other thread's send came back.
        auto* timer = new QTimer(widget);
        // Until the send has returned, each tick does nothing. If the loop did not serve sends,
        // the dialog would stay open and the test would hang rather than pass by luck.
        QObject::connect(timer, &QTimer::timeout, [&] {
            if (done)
                QTest::keyClick(Find<QPushButton>(), Qt::Key_Space);
        });
        timer->start(5);
    });
    other.join();
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(lastSendResult, 42u);
    // At least three messages are due: the posted one, the sent one and the button's command. Only
    // the last has a fixed place, so just that one is compared in full.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), (Seen{WM_COMMAND, MPFROMSHORT(kOk), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)}));
}

// One action of the user and the value WinProcessDlg must return for it. The text in what is
// printed when the result differs.
struct UserCase {
    const char* what;
    std::function<void(QWidget& dialog)> act;
    ULONG result;
};

class QtDialogUser : public QtDialog, public ::testing::WithParamInterface<UserCase> {};

TEST_P(QtDialogUser, KeysAndCloseReachTheDialogAsItsCommands)
{
    const UserCase& c = GetParam();
    // The action runs inside the modal loop, and the dialog's result is the only thing checked.
    EXPECT_EQ(Run([&] { c.act(*widget); }), c.result) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QtDialogUser,
    ::testing::Values(
        UserCase{"Esc in the list cancels",
                 [](QWidget& d) { QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Escape); },
                 DID_CANCEL},
        UserCase{"Enter in the spin button presses the default button",
                 [](QWidget& d) {
                     // The key goes to the spin box, not to the button, so the dialog itself has
                     // to pass Enter on to its default button.
                     QTest::keyClick(d.findChild<QAbstractSpinBox*>(), Qt::Key_Return);
                 },
                 kOk},
        UserCase{"a click on OK", [](QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton); },
                 kOk},
        UserCase{"Alt+O presses OK before a Close straight after it",
                 [](QWidget& d) {
                     d.activateWindow();
                     // Qt matches an Alt shortcut only in the active window, and activation
                     // arrives through events, so the key has to wait for it.
                     EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                     // The list receives the key; the button gets it through the mnemonic in its
                     // text "&OK".
                     QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_O, Qt::AltModifier);
                     // Follows in the same callback. The expected kOk shows that the first command
                     // decides: if the close won, the result would be DID_CANCEL.
                     d.close();
                 },
                 kOk},
        UserCase{"Close on the title bar cancels", [](QWidget& d) { d.close(); }, DID_CANCEL}),
    [](const ::testing::TestParamInfo<UserCase>& test) { return "case" + std::to_string(test.index); });

TEST_F(QtDialog, ListSelectionAndEnterNotifyTheOwner)
{
    const HWND list = WinWindowFromID(dialog, kList);
    for (const char* text : {"<a>", "<b>", "<c>"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(text));
    QApplication::processEvents(); // the view catches up with the list in the event loop
    auto* view = Find<QListWidget>();
    ASSERT_EQ(view->count(), 3);
    const ULONG result = Run([&] {
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(view->item(1)).center());
        // With the list focused, Enter must notify the owner and leave the dialog open; were it to
        // press OK, the following steps would find no running loop.
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Down);
        // Takes the selection away by message instead of by key. The owner is notified of this
        // too, and the cursor stays on row 2.
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE);
        QTest::keyClick(view, Qt::Key_Escape);
    });
    EXPECT_EQ(result, DID_CANCEL);
    const Seen select{WM_CONTROL, MPFROM2SHORT(kList, LN_SELECT), MPFROMHWND(list)};
    const Seen enter{WM_CONTROL, MPFROM2SHORT(kList, LN_ENTER), MPFROMHWND(list)};
    const Seen cancel{WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)};
    // In order: the click selects row 1, Enter notifies, Down selects row 2, the deselecting
    // message notifies, Esc cancels. Comparing the whole vector also shows that filling the list
    // sent no recorded notification.
    EXPECT_EQ(seen, (std::vector<Seen>{select, enter, select, select, cancel}));
    EXPECT_EQ(view->currentRow(), 2) << "the cursor stays where the user put it";
    EXPECT_TRUE(view->selectedItems().isEmpty());
    EXPECT_EQ(static_cast<SHORT>(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_CURSOR)), 0)), 2);
}

// ---- Long lists and bursts of changes ----

void Insert(HWND list, LONG where, const std::string& text)
{
    // The special positions such as LIT_END are negative and travel as 16 bits, hence the cast.
    // Callers pass temporary strings, so the pointer is good only until the send returns.
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)), MPFROMP(text.c_str()));
}

void Delete(HWND list, LONG index)
{
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(static_cast<USHORT>(index)), 0);
}

void Select(HWND list, LONG index)
{
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), TRUE);
}

// The answer carries 16 bits, and the cast to SHORT restores its sign: 0xFFFF becomes -1, not
// 65535. That makes it comparable with currentRow, which is -1 when there is no current row.
LONG Selection(HWND list, LONG which)
{
    return static_cast<SHORT>(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(which)), 0)));
}

// The items as the list's record holds them.
std::vector<std::string> Items(HWND list)
{
    std::vector<std::string> items;
    const auto count = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)));
    for (LONG index = 0; index < count; ++index) {
        // Cleared for each item, so no text is left over from the one before. The longest text
        // used here, such as "<APP:9999>", is far below 64 characters.
        std::array<char, 64> text{};
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(text.size())),
                   MPFROMP(text.data()));
        items.emplace_back(text.data());
    }
    return items;
}

// The rows as the view shows them.
std::vector<std::string> Rows(const QListWidget& view)
{
    std::vector<std::string> rows;
    for (int row = 0; row < view.count(); ++row)
        rows.push_back(view.item(row)->text().toStdString());
    return rows;
}

// Gives LIT_NONE when nothing is selected, so the result can be compared directly with that of
// Selection.
LONG SelectedRow(const QListWidget& view)
{
    const QList<QListWidgetItem*> selected = view.selectedItems();
    return selected.isEmpty() ? LIT_NONE : view.row(selected.front());
}

// The rows the view's model inserted and removed, and how often it was reset, from the
// counter's making to its end.
class RowCounter {
public:
    explicit RowCounter(const QAbstractItemModel& model)
    {
        // The signal names the first and last row inclusively: a batch from 0 to 9999 counts
        // 10000, and a single row, with first equal to last, counts 1.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        // A reset replaces all rows without reporting them as inserted or removed, so it would
        // escape the two counts above.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { ++resets; });
    }

    long inserted = 0;
    long removed = 0;
    int resets = 0;

private:
    // The receiver of the connections. It is destroyed with the counter and takes them down, so no
    // lambda runs with a dangling this. Declared last, it goes before the counts do.
    QObject context_;
};

// Counts the rows the view measures: laying out the whole list measures every row.
class MeasureCounter final : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        // The real size is passed on, so measuring with this delegate leaves the layout as it was.
        return QStyledItemDelegate::sizeHint(option, index);
    }

    // Mutable because sizeHint is const in Qt's interface.
    mutable long measured = 0;
};

// A dialog fills its lists item by item while it starts. Followed message by message, each
// item rebuilt or laid out the whole list anew, which made opening a long list quadratic: the
// view takes the whole fill as one batch of rows and lays the list out about once.
TEST_F(QtDialog, ALongSortedFillReachesTheViewAsOneBatchOfRowsInItsOrder)
{
    constexpr long kItems = 10'000;
    constexpr LONG kSelected = 4321;
    constexpr LONG kTop = 5000;
    const HWND list = WinWindowFromID(dialog, kList);
    auto* view = Find<QListWidget>();
    ASSERT_NE(view, nullptr);
    MeasureCounter measures;
    view->setItemDelegate(&measures);
    // Attached before the first insert, so the counts cover the entire fill.
    const RowCounter rows(*view->model());
    // Scattered over the list, in both cases of letters.
    for (long i = 0; i < kItems; ++i) {
        // 7919 and 10000 have no common factor, so each number from 0 to 9999 comes up exactly
        // once, in the order 0, 7919, 5838, 3757 and so on.
        const long number = (i * 7919) % kItems;
        // Multiples of 3 get capitals: "<APP:0>", "<app:7919>", "<APP:5838>". A sort that
        // respected case would put the two spellings in separate groups.
        Insert(list, LIT_SORTASCENDING, (number % 3 == 0 ? "<APP:" : "<app:") + std::to_string(number) + ">");
    }
    // Selection and top row are set while the view is still behind. They must survive until the
    // rows arrive and then be applied to the finished list.
    Select(list, kSelected);
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(static_cast<USHORT>(kTop)), 0);
    QApplication::processEvents();

    EXPECT_EQ(rows.inserted, kItems);
    EXPECT_EQ(rows.removed, 0);
    EXPECT_EQ(rows.resets, 0);
    // The bound is 30000 measurements. Laying out the list after every insert would take 1 + 2 +
    // ... + 10000, about 50 million.
    EXPECT_LE(measures.measured, 3 * kItems) << "about one layout of the list, not one per item";
    const std::vector<std::string> shown = Rows(*view);
    EXPECT_EQ(shown, Items(list));
    EXPECT_TRUE(std::ranges::is_sorted(shown, {}, [](const std::string& row) {
        return QString::fromStdString(row).toLower().toStdString();
    })) << "sorted without regard to case";
    EXPECT_EQ(SelectedRow(*view), kSelected);
    EXPECT_EQ(view->currentRow(), kSelected);
    // The rectangle is relative to the viewport, so a top of 0 means the row is the first one
    // visible.
    EXPECT_EQ(view->visualItemRect(view->item(kTop)).top(), 0) << "the top item shows first";

    // One item more, as the user adds it, is one row more.
    Insert(list, LIT_END, "<added>");
    QApplication::processEvents();
    // The counter still includes the fill, so one more row makes 10001; a rebuilt list would add
    // thousands.
    EXPECT_EQ(rows.inserted, kItems + 1);
    EXPECT_EQ(rows.removed, 0);
    EXPECT_EQ(Rows(*view).back(), "<added>");
}

// The user acts on the rows the list holds, even when the view has not caught up yet.
TEST_F(QtDialog, AClickOnAListThatIsBehindSelectsTheItemItShows)
{
    const HWND list = WinWindowFromID(dialog, kList);
    for (const char* text : {"<a>", "<b>", "<c>"})
        Insert(list, LIT_END, text);
    QApplication::processEvents();
    auto* view = Find<QListWidget>();
    ASSERT_NE(view, nullptr);
    // Taken while the view shows a, b, c, so the point lies on the second row, which is "<b>" at
    // this moment.
    const QPoint second = view->visualItemRect(view->item(1)).center();
    // No events are processed after this, so the view still shows the old rows when the click
    // comes. In the list, the second row is now "<a>".
    Insert(list, 0, "<first>");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(SelectedRow(*view), 1);
    EXPECT_EQ(view->item(1)->text().toStdString(), "<a>");
    EXPECT_EQ(Items(list)[static_cast<size_t>(Selection(list, LIT_FIRST))], "<a>");
}

// The name becomes part of the test's name, so it may hold only letters and digits and must differ
// from case to case.
struct BurstCase {
    const char* name{};
    std::vector<std::string> shown{};       // what the view shows before the burst
    std::function<void(HWND list)> burst{}; // messages within one turn of the event loop
    long inserted{};                        // rows the view inserts and removes for them
    long removed{};
};

class QtListBurst : public QtDialog, public ::testing::WithParamInterface<BurstCase> {};

// The expected counts span the rows from the first change to the last. Rows outside that span must
// not be touched, and a change undone within the burst costs nothing.
TEST_P(QtListBurst, TheViewShowsTheListChangingOnlyTheRowsBetweenTheChanges)
{
    const BurstCase& c = GetParam();
    const HWND list = WinWindowFromID(dialog, kList);
    for (const std::string& item : c.shown)
        Insert(list, LIT_END, item);
    QApplication::processEvents();
    auto* view = Find<QListWidget>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Rows(*view), c.shown);
    // Made only after the starting rows have reached the view, so these are not counted.
    const RowCounter rows(*view->model());
    c.burst(list);
    QApplication::processEvents();
    // The list's own record is the yardstick for texts, cursor and selection; the cases state only
    // how many rows may move.
    EXPECT_EQ(Rows(*view), Items(list));
    EXPECT_EQ(view->currentRow(), Selection(list, LIT_CURSOR));
    EXPECT_EQ(SelectedRow(*view), Selection(list, LIT_FIRST));
    EXPECT_EQ(rows.inserted, c.inserted);
    EXPECT_EQ(rows.removed, c.removed);
    EXPECT_EQ(rows.resets, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, QtListBurst,
    ::testing::Values(
        BurstCase{"InsertAtTheFront", {"<a>", "<b>", "<c>"}, [](HWND l) { Insert(l, 0, "<x>"); }, 1, 0},
        BurstCase{"InsertAmongEqualTexts", {"<a>", "<b>", "<b>", "<c>"},
                  [](HWND l) { Insert(l, LIT_SORTASCENDING, "<B>"); }, 1, 0},
        BurstCase{"AppendAnEqualText", {"<a>", "<a>"}, [](HWND l) { Insert(l, LIT_END, "<a>"); }, 1, 0},
        BurstCase{"DeleteOneOfEqualTexts", {"<a>", "<a>", "<a>"}, [](HWND l) { Delete(l, 1); }, 0, 1},
        BurstCase{"DeleteInTheMiddle", {"<a>", "<b>", "<c>", "<d>"}, [](HWND l) { Delete(l, 1); }, 0, 1},
        BurstCase{"DeleteAboveTheSelection", {"<a>", "<b>", "<c>", "<d>"},
                  [](HWND l) {
                      Select(l, 2);
                      // "<c>" moves from row 2 to row 1, and the view's selection has to agree
                      // with the list again although only one row was removed.
                      Delete(l, 0);
                  },
                  0, 1},
        BurstCase{"DeleteTheSelectedLastItem", {"<a>", "<b>"},
                  [](HWND l) {
                      Select(l, 1);
                      // The selected row itself disappears, so the view may not keep an index past
                      // the end.
                      Delete(l, 1);
                  },
                  0, 1},
        BurstCase{"ChangesAtBothEndsReplaceTheRowsBetween", {"<a>", "<b>", "<c>"},
                  [](HWND l) {
                      // The last item goes first, so index 0 still means "<a>" afterwards. "<b>"
                      // stays but lies between the two changes: all three rows are removed and
                      // "<b>" is inserted again, giving 1 and 3.
                      Delete(l, 2);
                      Delete(l, 0);
                  },
                  1, 3},
        BurstCase{"ReplaceEveryItem", {"<a>", "<b>"},
                  [](HWND l) {
                      Delete(l, 0);
                      // Index 0 again, because "<b>" has moved up after the first deletion.
                      Delete(l, 0);
                      Insert(l, LIT_END, "<c>");
                      Insert(l, LIT_END, "<d>");
                  },
                  2, 2},
        BurstCase{"InsertAndDeleteTheSameItem", {"<a>", "<b>"},
                  [](HWND l) {
                      Insert(l, 1, "<x>");
                      // Removes the item just inserted. The list ends as it began, so the view
                      // should see no change of rows.
                      Delete(l, 1);
                  },
                  0, 0},
        BurstCase{"EmptyTheList", {"<a>"}, [](HWND l) { Delete(l, 0); }, 0, 1},
        BurstCase{"SelectionAndTopOnly", {"<a>", "<b>", "<c>"},
                  [](HWND l) {
                      Select(l, 2);
                      WinSendMsg(l, LM_SETTOPINDEX, MPFROMSHORT(1), 0);
                  },
                  0, 0}),
    [](const ::testing::TestParamInfo<BurstCase>& test) { return std::string(test.param.name); });

TEST_F(QtDialog, SpinArrowsStopAtTheLimitsAndTypedTextIsTakenOverOnlyWhenValid)
{
    const HWND spin = WinWindowFromID(dialog, kSpin);
    // The upper limit comes first, then the lower one: the range is 1 to 30.
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(30), MPFROMLONG(1));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(29), 0);
    auto* box = Find<QAbstractSpinBox>();
    // The line edit inside the spin box takes the typed characters, while the arrow keys go to the
    // box.
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "29");
    std::vector<LONG> values;
    const auto query = [&] {
        LONG value = 0;
        // The flag lets the control take over what has been typed if it is a valid value;
        // otherwise the query answers with the last valid one.
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
        values.push_back(value);
    };
    Run([&] {
        QTest::keyClick(box, Qt::Key_Up);
        // The first Up goes from 29 to 30; this one meets the limit and must neither pass it nor
        // wrap round to 1.
        QTest::keyClick(box, Qt::Key_Up);
        query();
        // Selects the old text so that the typed characters replace it instead of being added to
        // it.
        field->selectAll();
        QTest::keyClicks(field, "3x5");
        query();
        field->selectAll();
        QTest::keyClicks(field, "7");
        query();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(values, (std::vector<LONG>{30, 30, 7})) << "35 (the x is refused) is past the limit";
    EXPECT_EQ(field->text(), "7");
}

} // namespace

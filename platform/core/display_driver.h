// The seam between the window core and the host display. The core calls these on the thread
// that owns the window; a backend overrides what its display can do and the defaults do
// nothing, so a host without a display still runs the core.
#pragma once

#include "platform/core/order.h"

#include "platform/core/queue_waker.h"
#include "platform/pmgpi.h"
#include "platform/pmtypes.h"
#include "platform/pmwin.h"
#include "platform/resources.h"
#include "platform/testing/message_box_hook.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct PresentationSpace;
struct WindowRecord;

// Where a text lies about the left end of its baseline, in pixels, x to the right and y
// upward: left and right bound both its advance and every column its glyphs ink, top and
// bottom are the font's ascent and descent, and advance is where the next text would start.
struct TextBox {
    LONG left;
    LONG right;
    LONG top;
    LONG bottom;
    LONG advance;
};

// What a display keeps of a loaded bitmap's picture. A display without pictures keeps this
// empty base; a backend that shows bitmaps derives its own.
class DisplayImage {
public:
    virtual ~DisplayImage() = default;
};

// What opening the display gave: a display, none on this host (windows then exist only in the
// core), or a display the host should have that cannot be reached (the reason was written to
// standard error).
enum class DisplayOpen { Opened, None, Unreachable };

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    // Called on the first thread that creates a message queue.
    virtual DisplayOpen Open() { return DisplayOpen::None; }
    // Called when the display thread gives up its queue.
    virtual void Close() {}
    // The waker for the display thread's queue; serve runs the queue's carried calls.
    virtual std::unique_ptr<QueueWaker> MakeWaker(std::function<void()> /*serve*/)
    {
        return nullptr;
    }

    // false when the window cannot be shown; the creation then fails.
    virtual bool CreateNative(WindowRecord& /*window*/) { return true; }
    virtual void DestroyNative(WindowRecord& /*window*/) {}
    // Applies the record's position, size and state for the SWP_* flags given.
    virtual void ApplyPos(WindowRecord& /*window*/, ULONG /*fl*/, HWND /*behind*/) {}
    virtual void ApplyText(WindowRecord& /*window*/) {}
    // The window's accessible texts changed: those at the indexes in renamed took new words,
    // and their count was previousCount before.
    virtual void ApplyAccessibleTexts(WindowRecord& /*window*/, const std::vector<std::size_t>& /*renamed*/,
                                      std::size_t /*previousCount*/)
    {
    }
    // The descriptions at the indexes in changed took new words.
    virtual void ApplyAccessibleDescriptions(WindowRecord& /*window*/, const std::vector<std::size_t>& /*changed*/) {}
    virtual void ApplyStyle(WindowRecord& /*window*/) {}
    virtual void ApplyKeepAbove(WindowRecord& /*frame*/) {}
    virtual void ApplyPresParam(WindowRecord& /*window*/, ULONG /*id*/) {}
    virtual void Invalidate(WindowRecord& /*window*/, const RECTL* /*rect*/) {}
    // Moves the pixels inside rect by (dx, dy) and invalidates what the move uncovers. A
    // display that keeps no pixels has the whole rectangle drawn anew.
    virtual void Scroll(WindowRecord& window, LONG /*dx*/, LONG /*dy*/, const RECTL& rect) { Invalidate(window, &rect); }
    virtual void Focus(WindowRecord& /*window*/) {}
    virtual void ApplyItemAttribute(WindowRecord& /*menu*/, SHORT /*item*/, ULONG /*attribute*/) {}
    // Shows a pop-up menu at a desktop position; the menu closes by itself after a choice.
    virtual void PopupMenu(WindowRecord& /*menu*/, POINTL /*at*/, ULONG /*fs*/) {}

    // A dialog control's contents (items, selection, value, bitmap) changed.
    virtual void ApplyControl(WindowRecord& /*control*/) {}
    // The average character width and the character height of a font "size.Face", which
    // dialog units are reckoned from. Without a display: a nominal 8-point sans.
    virtual POINTL CharBox(const std::string& /*font*/) { return {6, 13}; }
    // The width a control of the class (WC_*) needs to show its text whole in the font: the
    // text's own room, and a button's bevel around it.
    virtual LONG ControlTextWidth(const std::string& /*windowClass*/, const std::string& font,
                                  const std::string& utf8)
    {
        return TextWidth(font, utf8);
    }
    // The width a frame needs to show its title whole beside the window manager's buttons.
    virtual LONG TitleWidth(const std::string& utf8) { return TextWidth({}, utf8); }

    virtual RECTL DesktopRect() { return {0, 0, 0, 0}; }
    // The monitors' rectangles on the desktop, the primary one first; none without a display.
    virtual std::vector<RECTL> MonitorRects() { return {}; }
    virtual LONG SysValue(LONG /*id*/) { return 0; }
    virtual POINTL PointerPos() { return {0, 0}; }
    virtual ULONG ShowMessageBox(const MessageBoxRequest& /*request*/) { return 0; }
    // The desktop's font and colour dialogs over the owner's window: true with the choice.
    virtual bool ChooseFont(HWND /*owner*/, std::string& /*font*/) { return false; }
    virtual bool ChooseColour(HWND /*owner*/, const std::string& /*title*/, ULONG& /*rgb*/) { return false; }
    // Ends the message box this thread shows, as its Cancel would: the program is ending.
    virtual void EndMessageBox() {}

    // Painting, on the thread that owns ps.window. BeginPaint is true when the display has a
    // paint of that window in progress on this thread; only then do the drawing calls follow,
    // until the paint ends, and the display narrows update (the whole window on entry) to the
    // rectangle the paint must cover. Colours come as 0x00RRGGBB, points in window coordinates.
    virtual bool BeginPaint(const PresentationSpace& /*ps*/, RECTL& /*update*/) { return false; }
    virtual void FillRect(const PresentationSpace& /*ps*/, const RECTL& /*rect*/, ULONG /*rgb*/) {}
    // RVIS_INVISIBLE, RVIS_PARTIAL or RVIS_VISIBLE: how much of rect the paint covers.
    virtual LONG RectVisible(const PresentationSpace& /*ps*/, const RECTL& /*rect*/) { return RVIS_VISIBLE; }
    virtual void DrawLine(const PresentationSpace& /*ps*/, POINTL /*from*/, POINTL /*to*/,
                          ULONG /*rgb*/)
    {
    }
    // Draws UTF-8 text with the left end of its baseline at the point.
    virtual void DrawText(const PresentationSpace& /*ps*/, POINTL /*at*/, ULONG /*rgb*/,
                          const std::string& /*utf8*/)
    {
    }

    // Measuring, on any thread. A font is named "size.Face", or empty for the display's own
    // font. Without a display every character fills one fixed cell, so layout arithmetic on
    // the results still holds.
    virtual LONG TextWidth(const std::string& font, const std::string& utf8);
    // Each character's own advance, in order.
    virtual std::vector<LONG> CharAdvances(const std::string& font, const std::string& utf8);
    // The box a text takes, from the left end of its baseline: glyphs may ink beyond their
    // advance (a bearing, an italic overhang, antialiased edges), so a text's room is its
    // advance or its ink, whichever reaches further.
    virtual TextBox TextBoxOf(const std::string& font, const std::string& utf8);
    virtual FONTMETRICS FontMetrics(const std::string& font);
    // The 0x00RRGGBB colour of CLR_DEFAULT or a SYSCLR_* index, on any thread.
    virtual ULONG SystemColour(LONG index);

    // Decodes one image of a bitmap resource at cx by cy pixels, on any thread; null when the
    // image cannot be read.
    virtual std::shared_ptr<const DisplayImage> DecodeImage(XpmImage image, LONG cx, LONG cy);

    // Lets the user move info.rclTrack, on the display thread inside a modal loop; false when
    // the track was cancelled, with the rectangle as it was. Without a display nobody can
    // move it, so the track ends as a cancelled one.
    virtual bool TrackRect(TRACKINFO& /*info*/) { return false; }
};

// The backend this program was linked with.
DisplayDriver& HostDisplay();

} // namespace platform

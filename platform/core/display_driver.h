// The seam between the window core and the host display. The core calls these on the thread
// that owns the window; a backend overrides what its display can do and the defaults do
// nothing, so a host without a display still runs the core.
#pragma once

#include "platform/base/internal.h"

#include "platform/core/queue_waker.h"
#include "platform/pmtypes.h"
#include "platform/testing/message_box_hook.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

struct WindowRecord;

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    // Called on the first thread that creates a message queue; false when there is no display,
    // and windows then exist only in the core.
    virtual bool Open() { return false; }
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
    virtual void ApplyStyle(WindowRecord& /*window*/) {}
    virtual void ApplyPresParam(WindowRecord& /*window*/, ULONG /*id*/) {}
    virtual void Invalidate(WindowRecord& /*window*/, const RECTL* /*rect*/) {}
    virtual void Focus(WindowRecord& /*window*/) {}
    virtual void ApplyItemAttribute(WindowRecord& /*menu*/, SHORT /*item*/, ULONG /*attribute*/) {}
    // Shows a pop-up menu at a desktop position; the menu closes by itself after a choice.
    virtual void PopupMenu(WindowRecord& /*menu*/, POINTL /*at*/, ULONG /*fs*/) {}

    // A dialog control's contents (items, selection, value, bitmap) changed.
    virtual void ApplyControl(WindowRecord& /*control*/) {}
    // The average character width and the character height of a font "size.Face", which
    // dialog units are reckoned from. Without a display: a nominal 8-point sans.
    virtual POINTL CharBox(const std::string& /*font*/) { return {6, 13}; }

    virtual RECTL DesktopRect() { return {0, 0, 0, 0}; }
    virtual LONG SysValue(LONG /*id*/) { return 0; }
    virtual POINTL PointerPos() { return {0, 0}; }
    virtual ULONG ShowMessageBox(const MessageBoxRequest& /*request*/) { return 0; }
};

// The backend this program was linked with.
DisplayDriver& HostDisplay();

} // namespace platform

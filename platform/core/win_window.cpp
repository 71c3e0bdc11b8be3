// Window classes, creation and destruction, and the default window procedure.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/testing/fault_injection.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Guards the class table, which threads share when they register classes and create windows.
std::mutex classesMutex;
std::map<std::string, WindowClass, std::less<>> classes;

// Hands back a copy, so the caller works without the lock and is unaffected if the class is
// registered again meanwhile.
std::optional<WindowClass> FindClass(std::string_view name)
{
    const std::lock_guard lock(classesMutex);
    const auto it = classes.find(name);
    if (it == classes.end())
        return std::nullopt;
    return it->second;
}

// These two parents are accepted without a window record. A window under either of them is
// top-level to DestroyWindowsOfQueue.
bool IsSpecialParent(HWND hwnd)
{
    return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT;
}

} // namespace

// Builds the record, its handle and its native window, and ties them to the calling thread's
// queue. A failure sets the last error and leaves no entry in the table. WM_CREATE is not sent
// here: the creators of client and child windows follow up with Created, while frames and menus
// get none.
std::shared_ptr<WindowRecord> NewWindow(WindowRecord init)
{
    const std::shared_ptr<MessageQueue> queue = CurrentQueue();
    if (!queue) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return nullptr;
    }
    std::shared_ptr<WindowRecord> parent;
    if (!IsSpecialParent(init.parent)) {
        parent = FindWindow(init.parent);
        // Parent and child must share a queue, hence a thread, because the list of children is
        // changed without a lock.
        if (!parent || parent->queue != queue) {
            SetLastError(PMERR_INVALID_HWND);
            return nullptr;
        }
    }
    auto window = std::make_shared<WindowRecord>(std::move(init));
    window->queue = queue;
    // The handle is assigned before the native window is made, so the display already receives a
    // record that can be looked up.
    window->hwnd = Windows().Add(window);
    if (window->hwnd == NULLHANDLE) {
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
        return nullptr;
    }
    window->pos.hwnd = window->hwnd;
    // Object windows have no native counterpart. If the display cannot make one for another kind,
    // the handle is withdrawn again.
    if (window->kind != WindowKind::Object && !HostDisplay().CreateNative(*window)) {
        Windows().Remove(window->hwnd);
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    // Linked last, so a parent does not list a child whose creation failed.
    if (parent)
        parent->children.push_back(window->hwnd);
    return window;
}

namespace {

// Sends WM_CREATE; a procedure that answers TRUE refuses the creation.
bool Created(WindowRecord& window, void* ctlData)
{
    if (CallWindowProc(window, WM_CREATE, MPFROMP(ctlData), 0) == 0)
        return true;
    // The refusing procedure still gets WM_DESTROY through this call. The error is set afterwards
    // so that nothing in the destruction replaces it.
    WinDestroyWindow(window.hwnd);
    SetLastError(PMERR_INVALID_PARAMETERS);
    return false;
}

// Must run on the window's own thread. The window hears WM_DESTROY first, while its children still
// exist; then the children go, each in the same way, and its own record and native window go last.
BOOL DestroyOnOwnerThread(WindowRecord& window)
{
    // A procedure that destroys its window again while handling WM_DESTROY ends here instead of
    // recursing.
    if (window.destroying)
        return TRUE;
    window.destroying = true;
    CallWindowProc(window, WM_DESTROY, 0, 0);
    // The loop runs over a copy because each destroyed child erases itself from the parent's list.
    // The lookup skips children that an earlier handler has already destroyed.
    for (const HWND child : std::vector<HWND>(window.children))
        if (const std::shared_ptr<WindowRecord> record = FindWindow(child))
            DestroyOnOwnerThread(*record);
    if (const std::shared_ptr<WindowRecord> parent = FindWindow(window.parent))
        std::erase(parent->children, window.hwnd);
    // Out of the table first: whatever the native window reports while it goes away finds no
    // window any more. The table's reference is held until the native window is gone, so the
    // record outlives it whoever else lets go meanwhile.
    const std::shared_ptr<WindowRecord> heldUntilNativeGone = Windows().Remove(window.hwnd);
    HostDisplay().DestroyNative(window);
    return TRUE;
}

} // namespace

HandleTable<WindowRecord>& Windows()
{
    static HandleTable<WindowRecord> windows;
    return windows;
}

std::shared_ptr<WindowRecord> FindWindow(HWND hwnd)
{
    return Windows().Find(hwnd);
}

void DestroyWindowsOfQueue(const MessageQueue& queue)
{
    // Only top-level windows are gathered, since the others go with their parents. The selection
    // holds references, so a window destroyed by an earlier one's handler is still a valid record,
    // and its destroying flag makes the second attempt harmless.
    const auto topLevel = Windows().Select([&](const WindowRecord& w) {
        return w.queue.get() == &queue && IsSpecialParent(w.parent);
    });
    for (const auto& window : topLevel)
        DestroyOnOwnerThread(*window);
}

} // namespace platform

using namespace platform;

// Class styles ask nothing of this layer: the display repaints a resized window whole, which is
// all CS_SIZEREDRAW asks for.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG /*flStyle*/,
                      ULONG /*cbWindowData*/)
{
    // Asked before the other checks, so an injected failure shows whatever the arguments are.
    if (const std::optional<USHORT> code = InjectedFailure("WinRegisterClass")) {
        SetLastError(*code);
        return FALSE;
    }
    if (!IsAnchorOfThisThread(hab)) {
        SetLastError(PMERR_INVALID_HAB);
        return FALSE;
    }
    if (!CurrentQueue()) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    if (!pszClassName || !*pszClassName || !pfnWndProc) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    const std::lock_guard lock(classesMutex);
    // Registering a name again replaces the entry. Existing windows keep the procedure that was
    // copied into their records.
    classes[pszClassName] = WindowClass{pszClassName, pfnWndProc};
    return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND /*hwndInsertBehind*/, ULONG id,
                     void* pCtlData, void* /*pPresParams*/)
{
    const std::optional<WindowClass> cls = FindClass(pszClass ? pszClass : "");
    if (!cls) {
        SetLastError(PMERR_INVALID_CLASS);
        return NULLHANDLE;
    }
    WindowRecord init;
    // A window under HWND_OBJECT becomes an object window, for which NewWindow makes no native
    // one.
    init.kind = hwndParent == HWND_OBJECT ? WindowKind::Object : WindowKind::Child;
    init.className = cls->name;
    init.proc = cls->proc;
    init.parent = hwndParent;
    init.owner = hwndOwner;
    init.id = id;
    init.style = flStyle;
    init.text = pszName ? pszName : "";
    // Height comes before width and y before x: a window at 10, 20 sized 300 by 200 is SWP{0, 200,
    // 300, 20, 10, ...}.
    init.pos = SWP{0, cy, cx, y, x, NULLHANDLE, NULLHANDLE, 0, 0};
    const std::shared_ptr<WindowRecord> window = NewWindow(std::move(init));
    if (!window || !Created(*window, pCtlData))
        return NULLHANDLE;
    return window->hwnd;
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE /*hmod*/,
                        ULONG idResources, HWND* phwndClient)
{
    if (const std::optional<USHORT> code = InjectedFailure("WinCreateStdWindow")) {
        SetLastError(*code);
        return NULLHANDLE;
    }
    // The class is looked up before the frame is built, so an unknown name leaves nothing to undo.
    // Without a class name the frame gets no client.
    std::optional<WindowClass> clientClass;
    if (pszClientClass && *pszClientClass) {
        clientClass = FindClass(pszClientClass);
        if (!clientClass) {
            SetLastError(PMERR_INVALID_CLASS);
            return NULLHANDLE;
        }
    }
    WindowRecord frameInit;
    frameInit.kind = WindowKind::Frame;
    frameInit.className = "#frame";
    frameInit.proc = FrameWindowProc;
    frameInit.parent = hwndParent;
    // Visibility is held back until the client and menu are in place; the call near the end turns
    // it on if the caller asked for it.
    frameInit.style = flStyle & ~WS_VISIBLE;
    frameInit.frameFlags = pflCreateFlags ? *pflCreateFlags : 0;
    frameInit.resources = idResources;
    frameInit.text = pszTitle ? pszTitle : "";
    const std::shared_ptr<WindowRecord> frame = NewWindow(std::move(frameInit));
    if (!frame)
        return NULLHANDLE;

    HWND client = NULLHANDLE;
    if (clientClass) {
        WindowRecord clientInit;
        clientInit.kind = WindowKind::Client;
        clientInit.className = clientClass->name;
        clientInit.proc = clientClass->proc;
        // Being the frame's child as well as its property, the client is destroyed along with it.
        clientInit.parent = frame->hwnd;
        clientInit.owner = frame->hwnd;
        clientInit.id = FID_CLIENT;
        clientInit.style = flStyleClient | WS_VISIBLE;
        const std::shared_ptr<WindowRecord> record = NewWindow(std::move(clientInit));
        if (!record) {
            // The reason for the failure is put aside while the frame is destroyed, because the
            // handlers that run then may set an error of their own.
            const ERRORID error = TakeLastError();
            WinDestroyWindow(frame->hwnd);
            RestoreLastError(error);
            return NULLHANDLE;
        }
        // Created has already destroyed the refusing client, so only the frame is left to remove.
        if (!Created(*record, nullptr)) {
            WinDestroyWindow(frame->hwnd);
            return NULLHANDLE;
        }
        client = record->hwnd;
    }
    // The menu bar comes from the frame's resources; a frame whose menu is missing goes
    // without one.
    if (frame->frameFlags & FCF_MENU)
        NewMenuWindow(idResources, frame->hwnd, frame->hwnd, FID_MENU);
    if (flStyle & WS_VISIBLE)
        WinEnableWindowUpdate(frame->hwnd, TRUE);
    // Written only on success, with NULLHANDLE when there is no client; the failure paths leave
    // the caller's variable as it was.
    if (phwndClient)
        *phwndClient = client;
    return frame->hwnd;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, DestroyOnOwnerThread);
}

BOOL WinIsWindow(HAB /*hab*/, HWND hwnd)
{
    // The desktop and object handles count as windows. For a window of another thread the answer
    // may be outdated by the time the caller uses it.
    return IsSpecialParent(hwnd) || FindWindow(hwnd) ? TRUE : FALSE;
}

// Answers 0 to every message, which Created reads as consent when a procedure passes WM_CREATE on
// to here.
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM /*mp1*/, MPARAM /*mp2*/)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window)
        return 0;
    // Closing ends the message loop and does not destroy the window: WinGetMsg returns FALSE when
    // it takes the WM_QUIT posted here.
    if (msg == WM_CLOSE)
        window->queue->Post(QMSG{NULLHANDLE, WM_QUIT, 0, 0, 0, {0, 0}, 0});
    return 0;
}

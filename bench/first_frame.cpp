// Start to first painted frame: the time from starting a program to the moment its window on
// the X display first shows what it draws. The server is to be started with a black root
// (Xvfb -br), so a window that is mapped but not yet drawn shows one flat colour, the root's
// or its own background; the frame counts as painted once the window holds two colours.
// The program is ended with SIGTERM once its frame is seen, and waited for.
//   first_frame COMMAND [ARG...]          prints the milliseconds, or fails after 10 seconds
//   first_frame --trace COMMAND [ARG...]  prints each frame of the window's first second
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kGiveUpMs = 10'000;

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// What the window shows, as far as it lies on the screen: its size and the number of distinct
// pixels between each pixel and the next, which is 0 for one flat colour. Read from the root,
// since X gives a window's own pixels only while all of it is on the screen.
struct Frame {
    int width = 0;
    int height = 0;
    std::size_t changes = 0;
    std::uint64_t hash = 0;
    bool operator==(const Frame&) const = default;
};

std::optional<Frame> FrameOf(xcb_connection_t* x, xcb_window_t root, xcb_window_t window)
{
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr));
    const ReplyPtr<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr));
    const ReplyPtr<xcb_get_geometry_reply_t> screen(xcb_get_geometry_reply(x, xcb_get_geometry(x, root), nullptr));
    if (!geometry || !at || !screen)
        return std::nullopt;
    const int left = std::max<int>(at->dst_x, 0);
    const int top = std::max<int>(at->dst_y, 0);
    const int right = std::min<int>(at->dst_x + geometry->width, screen->width);
    const int bottom = std::min<int>(at->dst_y + geometry->height, screen->height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    const ReplyPtr<xcb_get_image_reply_t> image(xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                      static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top), ~0U),
        nullptr));
    if (!image)
        return std::nullopt;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const auto count = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4;
    Frame frame{geometry->width, geometry->height, 0, 1469598103934665603ULL};
    for (std::size_t i = 0; i < count; ++i) {
        frame.changes += i > 0 && (pixels[i] & 0xFFFFFF) != (pixels[i - 1] & 0xFFFFFF);
        frame.hash = (frame.hash ^ (pixels[i] & 0xFFFFFF)) * 1099511628211ULL;
    }
    return frame;
}

// The first window mapped on the root after the start; none within the time allowed.
xcb_window_t AwaitMappedWindow(xcb_connection_t* x, double start)
{
    while (NowMs() - start < kGiveUpMs) {
        const ReplyPtr<xcb_generic_event_t> event(xcb_poll_for_event(x));
        if (!event) {
            usleep(200);
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
            return reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window;
    }
    return XCB_NONE;
}

} // namespace

int main(int argc, char** argv)
{
    // --trace: every frame the window shows in its first second is printed, not only the first.
    const bool trace = argc > 1 && std::strcmp(argv[1], "--trace") == 0;
    char** command = argv + (trace ? 2 : 1);
    if (*command == nullptr) {
        std::fputs("usage: first_frame [--trace] COMMAND [ARG...]\n", stderr);
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        std::fputs("first_frame: no X display\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection holds before the program starts.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::_Exit(127);
    }
    const xcb_window_t window = AwaitMappedWindow(x, start);
    std::optional<double> painted;
    std::optional<Frame> shown;
    while (window != XCB_NONE && NowMs() - start < (trace ? 1000 : kGiveUpMs) && (trace || !painted)) {
        const std::optional<Frame> frame = FrameOf(x, root, window);
        if (trace && frame && frame != shown)
            std::printf("%8.1f ms: %dx%d, %zu colour changes\n", NowMs() - start, frame->width, frame->height,
                        frame->changes);
        shown = frame;
        if (!painted && frame && frame->changes > 0)
            painted = NowMs() - start;
        usleep(500);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    if (!painted) {
        std::fputs("first_frame: no painted window within 10 s\n", stderr);
        return 1;
    }
    if (!trace)
        std::printf("%.1f\n", *painted);
    return 0;
}

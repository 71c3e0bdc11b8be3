// The request channel of the copy that holds a settings folder: a local socket beside the
// claim's lock, to which a later start on the same folder connects to ask the running copy
// forward. Each end checks that the other is the same user (SO_PEERCRED), so the channel can be
// neither answered nor asked by anybody else, and nothing is ever learned from the lock: a lock
// may be held by any program, and its holder's process may not even be on this machine.
//
// The channel's own thread accepts and serves the requests one at a time; the action it is
// given runs there, and says whether the window really came forward.
#pragma once

#include "platform/core/process/order.h"

#include "platform/base/result.h"
#include "platform/base/unique_fd.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

inline constexpr const char* kForwardChannelName = "running.sock";

class ForwardChannel {
public:
    // Listens at kForwardChannelName in folder, replacing whatever stood at that name: the
    // caller holds the folder's claim, so no live copy listens there. The failure is the errno
    // of the step that failed.
    static sys::Result<std::unique_ptr<ForwardChannel>> Open(const std::string& folder,
                                                             std::function<bool()> bringForward);
    // Stops answering, takes the name away and waits for the thread.
    ~ForwardChannel();

    ForwardChannel(const ForwardChannel&) = delete;
    ForwardChannel& operator=(const ForwardChannel&) = delete;

private:
    // Only Open makes a channel, yet std::make_unique must reach the constructor.
    struct Made {
        explicit Made() = default;
    };

public:
    ForwardChannel(Made, UniqueFd folder, UniqueFd listener, UniqueFd stopRead, UniqueFd stopWrite);

private:
    void Serve(const std::function<bool()>& bringForward) const;

    UniqueFd folder_;
    UniqueFd listener_;
    UniqueFd stopRead_;
    UniqueFd stopWrite_;
    std::thread thread_;
};

enum class ForwardAnswer { BroughtForward, NoAnswer };

// Asks the copy of this user listening in folder to bring its window forward. A copy that is
// just starting may not listen yet, so a missing or refused channel is asked again for a short
// while; a channel of another user is never asked.
ForwardAnswer AskForward(const std::string& folder);

} // namespace platform

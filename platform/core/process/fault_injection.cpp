#include "platform/testing/fault_injection.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct Injected {
    std::mutex mutex;
    std::map<std::string, USHORT, std::less<>> failures;
    // Lets the calls that are checked skip the lock in the normal run, where nothing is set.
    std::atomic<bool> any{false};
};

Injected& State()
{
    static Injected state;
    return state;
}

} // namespace

void InjectFailure(std::string_view call, USHORT code)
{
    Injected& state = State();
    const std::lock_guard lock(state.mutex);
    state.failures[std::string(call)] = code;
    state.any = true;
}

std::optional<USHORT> InjectedFailure(std::string_view call)
{
    Injected& state = State();
    if (!state.any)
        return std::nullopt;
    const std::lock_guard lock(state.mutex);
    const auto it = state.failures.find(call);
    if (it == state.failures.end())
        return std::nullopt;
    return it->second;
}

} // namespace platform

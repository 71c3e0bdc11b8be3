// What a wrapped system call gives back: its value, or the errno of its failure. Kept apart
// from the calls so that headers can name it without pulling in the C library's declarations.
#pragma once

#include "platform/base/internal.h"

#include <utility>
#include <variant>

namespace platform::sys {

// Asking a failed call for its value is a fault of the caller, which should have tested Ok():
// it ends the process with a line naming the error, in every build, rather than hand on a value
// the call never gave.
[[noreturn]] void AbortOnMissingValue(int error);

// A call's value, or the errno of its failure. Result<> stands for calls that give no value.
template <typename T = std::monostate>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result Failure(int error) { return Result(FailureTag{}, error); }

    bool Ok() const { return error_ == 0; }
    int Error() const { return error_; }
    const T& Value() const&
    {
        RequireValue();
        return value_;
    }
    T&& Value() &&
    {
        RequireValue();
        return std::move(value_);
    }

private:
    struct FailureTag {};
    Result(FailureTag, int error) : error_(error) {}
    void RequireValue() const
    {
        if (!Ok())
            AbortOnMissingValue(error_);
    }

    T value_{};
    int error_ = 0;
};

inline Result<> Success() { return Result<>(std::monostate{}); }

} // namespace platform::sys

// What the usage store says of itself: a damaged store kept aside, told on standard error and
// kept for the program's box, and the allowance marks its writes found a link reaching.
#pragma once

#include "platform/usage/order.h"

#include "platform/usage.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Tells that the store at path was damaged (why) and kept aside as aside, and that counting
// starts again in a new one: on standard error, and as a notice for TakeStoreNotice.
void TellStoreKeptAside(const std::string& path, const std::string& why, const std::string& aside);

// The oldest notice that was told and not yet taken, whichever thread told it.
std::optional<std::string> TakeStoreNotice();
bool StoreNoticeWaiting();

// Keeps the marks a committed write found reached, for TakeAllowanceReached, oldest first.
void TellAllowancesReached(std::vector<usage::AllowanceNotice> reached);
std::optional<usage::AllowanceNotice> TakeAllowanceReached();
bool AllowanceReachedWaiting();

} // namespace platform

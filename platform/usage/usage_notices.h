// What the usage store says of itself: a damaged store kept aside, told on standard error and
// kept for the program's box, and writes that fail, told once as they begin to.
#pragma once

#include "platform/usage/order.h"

#include <optional>
#include <string>

namespace platform {

// Tells that the store at path was damaged (why) and kept aside as aside, and that counting
// starts again in a new one: on standard error, and as a notice for TakeStoreNotice.
void TellStoreKeptAside(const std::string& path, const std::string& why, const std::string& aside);

// The oldest notice that was told and not yet taken, whichever thread told it.
std::optional<std::string> TakeStoreNotice();
bool StoreNoticeWaiting();

} // namespace platform

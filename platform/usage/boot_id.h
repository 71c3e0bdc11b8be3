// Which boot of the machine the kernel's interface indexes and counters belong to.
#pragma once

#include "platform/usage/order.h"

#include <string>

namespace platform {

// The kernel's id of this boot (/proc/sys/kernel/random/boot_id), read anew at each call; empty
// when it cannot be read.
std::string ReadBootId();

// Reads the boot id from path instead, or from the kernel again when path is empty; for tests
// that play a reboot.
void SetBootIdFile(std::string path);

} // namespace platform

// Keeping a damaged usage store aside, so that counting starts again in a new one and the old
// one stays for whoever wants to look into it.
#pragma once

#include "platform/usage/order.h"

#include <optional>
#include <string>

namespace platform {

// Renames the store at path to the first free "<path>.damaged-N", its write-ahead log with it
// ("<path>.damaged-N-wal", where SQLite looks for it), and removes the log's index, which is
// made again from the log. The new name, or nullopt with error set to the errno when the store
// could not be moved: ENOENT when there was none (another copy of the program moved it a moment
// before), otherwise it is left where it is.
std::optional<std::string> KeepStoreAside(const std::string& path, int& error);

} // namespace platform

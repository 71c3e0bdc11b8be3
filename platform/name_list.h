// Name lists as the profile calls deliver them: each name followed by its NUL, one after the
// other (the key names of an application, the application names of a profile, the object IDs
// of the start-up list). The layer builds them; the program walks them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Appends name and its NUL to list.
inline void AppendToNameList(std::string& list, std::string_view name)
{
    list += name;
    list.push_back('\0');
}

// The names of list in order. The walk consumes exactly the bytes given: a last name without
// its NUL ends where the bytes end, and an empty name (two NULs in a row) is kept, since a
// caller may count it.
inline std::vector<std::string_view> SplitNameList(std::string_view list)
{
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::string_view name = list.substr(0, list.find('\0'));
        names.push_back(name);
        list.remove_prefix(std::min(list.size(), name.size() + 1));
    }
    return names;
}

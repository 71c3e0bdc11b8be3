// Link names as the user picks them out: a name stands for itself, and a name that ends in '*'
// for every name that begins with what stands before it ("veth*"), so a family of links that
// come and go under new names is named once.
#pragma once

#include <string_view>

inline bool NameMatches(std::string_view pattern, std::string_view name)
{
    if (pattern.ends_with('*'))
        return name.starts_with(pattern.substr(0, pattern.size() - 1));
    return name == pattern;
}

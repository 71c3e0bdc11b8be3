// A map from byte-string names to values that keeps its entries in the order they were
// created, with hashed look-up so large maps are still built in linear time.
#pragma once

#include "platform/profile/order.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

template <typename Value>
class OrderedMap {
public:
    struct Entry {
        std::string name;
        Value value;

        bool operator==(const Entry&) const = default;
    };

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    const Value* Find(std::string_view name) const
    {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    Value* Find(std::string_view name)
    {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }

    // A new name goes to the end; an existing one keeps its place.
    Value& operator[](std::string_view name)
    {
        const auto [it, inserted] = index_.try_emplace(std::string(name), entries_.size());
        if (inserted)
            entries_.push_back({std::string(name), Value{}});
        return entries_[it->second].value;
    }

    // false when the name was not there.
    bool Erase(std::string_view name)
    {
        const auto it = index_.find(name);
        if (it == index_.end())
            return false;
        const std::size_t position = it->second;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        index_.erase(it);
        for (auto& entry : index_) {
            if (entry.second > position)
                --entry.second;
        }
        return true;
    }

    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

} // namespace platform

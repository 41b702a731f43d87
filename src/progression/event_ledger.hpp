#pragma once
// The ledgers of keyed entries that progress stores keep so that an event or a run counts
// once: oldest first, an update changes its entry in place, and past the limit the oldest
// entries go.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EventLedger {
public:
    template <class Entry>
    using Entries = std::vector<std::pair<std::string, Entry>>;

    template <class Entry>
    static const Entry* find(const Entries<Entry>& entries, std::string_view key) {
        const auto found = position(entries, key);
        return found != entries.end() ? &found->second : nullptr;
    }

    template <class Entry>
    static bool contains(const Entries<Entry>& entries, std::string_view key) {
        return find(entries, key) != nullptr;
    }

    // Trims once, after all the updates: an update to an entry that the trim then drops goes
    // with it, rather than joining again as the newest.
    template <class Entry>
    static void record(Entries<Entry>& entries, const Entries<Entry>& updates, std::size_t limit) {
        for (const auto& [key, value] : updates) {
            const auto present = position(entries, key);
            if (present != entries.end())
                present->second = value;
            else
                entries.emplace_back(key, value);
        }
        if (entries.size() > limit)
            entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
    }

private:
    template <class List>
    static auto position(List& entries, std::string_view key) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const auto& entry) { return entry.first == key; });
    }
};

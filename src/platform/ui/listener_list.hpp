#pragma once
// Callbacks subscribed by handle, called in the order they were connected.

#include <algorithm>
#include <functional>
#include <vector>

template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    int connect(Listener listener) {
        entries.push_back({next_handle, std::move(listener)});
        return next_handle++;
    }
    void disconnect(int handle) {
        std::erase_if(entries, [&](const Entry& entry) { return entry.handle == handle; });
    }
    // A copy is called, so a listener may connect or disconnect others while it runs.
    void notify(Args... args) const {
        const std::vector<Entry> snapshot = entries;
        for (const Entry& entry : snapshot) entry.call(args...);
    }

private:
    struct Entry {
        int handle;
        Listener call;
    };
    std::vector<Entry> entries;
    int next_handle = 1;
};

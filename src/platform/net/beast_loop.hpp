#pragma once
// The io_context behind a NetLoop and the registry that lets the loop end what it made. Only
// the Beast files of src/platform/net include this.

// clang-format off
// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility> itself.
#include <utility>
// clang-format on
#include <boost/asio.hpp>
#include <memory>
#include <vector>

#include "platform/net/net_loop.hpp"
#include "platform/websocket.hpp"

// A listener the loop stops when it ends.
struct LoopListener {
    virtual ~LoopListener() = default;
    virtual void stop() = 0;
};

struct NetLoopState {
    boost::asio::io_context io;
    // Weak, so the registry never keeps a connection or a listener alive by itself.
    std::vector<std::weak_ptr<WebSocketChannel>> connections;
    std::vector<std::weak_ptr<LoopListener>> servers;

    template <class T>
    static void remember(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& item) {
        std::erase_if(list, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
        list.push_back(item);
    }
};

#pragma once
// The io_context behind a NetLoop and the registry that lets the loop end what it made. Only
// the Beast files of src/platform/net include this.

// clang-format off
// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility> itself.
#include <utility>
// clang-format on
#include <boost/asio.hpp>
#include <memory>
#include <string>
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

// Opens, binds and listens; on failure the acceptor is closed again and `status` says why.
// Reuse lets a restarted server take its port while old connections linger in TIME_WAIT; a
// port that another program listens on is still refused.
inline bool open_listener(boost::asio::ip::tcp::acceptor& acceptor,
                          const boost::asio::ip::tcp::endpoint& endpoint, std::string& status) {
    boost::system::error_code ec;
    if (acceptor.open(endpoint.protocol(), ec) ||
        acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true), ec) ||
        acceptor.bind(endpoint, ec) ||
        acceptor.listen(boost::asio::socket_base::max_listen_connections, ec)) {
        status = ec.message();
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    return true;
}

#pragma once
// The io_context behind a NetLoop, the registry that lets the loop end what it made, and the
// strand behind a NetLane. Only the Beast files of src/platform/net include this.

// clang-format off
// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility> itself.
#include <utility>
// clang-format on
#include <atomic>
#include <boost/asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/net_lane.hpp"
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
    // The lists grow from whichever of the loop's threads accepts or upgrades a connection.
    std::mutex registry;
    std::vector<std::thread> threads;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;

    template <class T>
    void remember(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& item) {
        std::lock_guard lock(registry);
        std::erase_if(list, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
        list.push_back(item);
    }
};

struct NetLaneState : std::enable_shared_from_this<NetLaneState> {
    explicit NetLaneState(std::shared_ptr<NetLoopState> state)
        : loop(std::move(state)), strand(boost::asio::make_strand(loop->io)), timer(strand) {}

    // Runs `work` on the strand unless the lane stopped meanwhile.
    template <class Work>
    void post(Work work) {
        boost::asio::post(strand, [self = shared_from_this(), work = std::move(work)]() mutable {
            if (!self->stopped) work();
        });
    }
    void arm();
    // Runs the repeated work once more soon, on the strand; pokes before it runs count once.
    void poke();

    std::shared_ptr<NetLoopState> loop;  // the strand runs on its io_context
    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    boost::asio::steady_timer timer;  // touched only on the strand
    std::chrono::microseconds interval{};
    std::function<void()> repeated;
    std::atomic<bool> stopped{false};
    std::atomic<bool> poked{false};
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

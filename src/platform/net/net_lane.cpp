// A NetLane is an Asio strand with one repeating timer.

#include "platform/net/net_lane.hpp"

#include <algorithm>

#include "platform/net/beast_loop.hpp"

void NetLaneState::arm() {
    timer.expires_at(std::max(timer.expiry() + interval, boost::asio::steady_timer::clock_type::now()));
    timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->stopped) return;
        self->repeated();
        self->arm();
    });
}

void NetLaneState::poke() {
    if (poked.exchange(true)) return;
    post([this] {
        poked = false;
        if (repeated) repeated();
    });
}

NetLane::NetLane(NetLoop& loop) : shared(std::make_shared<NetLaneState>(loop.state())) {}

NetLane::~NetLane() { stop(); }

void NetLane::post(std::function<void()> work) { shared->post(std::move(work)); }

void NetLane::repeat(std::chrono::microseconds interval, std::function<void()> work) {
    shared->post([state = shared.get(), interval, work = std::move(work)]() mutable {
        state->interval = interval;
        state->repeated = std::move(work);
        state->timer.expires_after(std::chrono::microseconds(0));
        state->arm();
    });
}

void NetLane::stop() {
    shared->stopped = true;
    // The timer belongs to the strand: it is cancelled there, which lets its wait go.
    boost::asio::post(shared->strand, [state = shared] { state->timer.cancel(); });
}

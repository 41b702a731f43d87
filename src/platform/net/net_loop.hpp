#pragma once
// The network event loop that WebSocket servers and clients run on. The game polls it from
// its frame loop, so every completion happens on the caller's thread. A server may instead
// hand it to threads of its own (`run_threads`): completions then run on any of them, and
// work that must not overlap goes through a NetLane. One loop serves any number of servers
// and connections; a thread that needs its own network work (a benchmark's load generator)
// makes its own loop.

#include <chrono>
#include <cstddef>
#include <memory>

struct NetLoopState;

class NetLoop {
public:
    NetLoop();
    // Ends every connection and listener still made on it, so nothing outlives the loop.
    ~NetLoop();
    NetLoop(const NetLoop&) = delete;
    NetLoop& operator=(const NetLoop&) = delete;

    // Runs whatever is ready; never waits.
    void poll();
    // Waits at most `limit` for network work, then runs what is ready; traffic ends the wait
    // at once. The system's wait counts whole milliseconds, so a shorter limit may last one.
    // Only for a program whose whole frame is network service (the relay alone, a benchmark's
    // driver).
    void wait(std::chrono::microseconds limit);

    // Serves the loop from `count` threads until `stop_threads`; meanwhile nobody polls it.
    void run_threads(std::size_t count);
    // Lets each thread finish the handler it runs and joins them all; what is left waits for
    // a poll (the destructor's ends it).
    void stop_threads();

    const std::shared_ptr<NetLoopState>& state() const { return shared; }

private:
    std::shared_ptr<NetLoopState> shared;
};

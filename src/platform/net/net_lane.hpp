#pragma once
// A lane of work on a NetLoop: what is given to it runs one piece at a time, in order, on
// whichever of the loop's threads is free, so state that only the lane touches needs no lock.
// The service host steps its relay on one while its connections are served on the others.

#include <chrono>
#include <functional>
#include <memory>

#include "platform/net/net_loop.hpp"

struct NetLaneState;

class NetLane {
public:
    explicit NetLane(NetLoop& loop);
    ~NetLane();  // stops
    NetLane(const NetLane&) = delete;
    NetLane& operator=(const NetLane&) = delete;

    void post(std::function<void()> work);
    // Runs `work` every `interval` of wall time from now on; a late turn is not made up twice.
    void repeat(std::chrono::microseconds interval, std::function<void()> work);
    // Nothing given to the lane starts after this. Work running on another of the loop's
    // threads is not waited for: stop the loop's threads first for that.
    void stop();

    const std::shared_ptr<NetLaneState>& state() const { return shared; }

private:
    std::shared_ptr<NetLaneState> shared;
};

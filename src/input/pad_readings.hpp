#pragma once
// What the game pads report right now: which pads are connected (in device order), which of
// their buttons are down and where their axes stand. Fed with every input event; the pad map
// reads sticks and bindings from it.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/input_event.hpp"

class PadReadings {
public:
    void handle(const InputEvent& event);

    // Connected pads by device number, lowest first.
    const std::vector<int>& connected() const { return pads; }
    bool button_down(int device, int button) const;
    double axis(int device, int axis) const;  // 0 for an axis never reported

private:
    void connect(int device);
    void disconnect(int device);

    std::vector<int> pads;
    std::set<std::pair<int, int>> buttons_down;  // device, button
    std::map<std::pair<int, int>, double> axes;  // device, axis -> value
};

/*
 * Turns the stream of input events into the present state of the pads, which the queries then read
 * without changing it; events of other kinds have no effect.
 */
#include "input/pad_readings.hpp"

#include <algorithm>

void PadReadings::handle(const InputEvent& event) {
    if (const auto* connection = event.as<PadConnectionEvent>()) {
        if (connection->connected)
            connect(connection->device);
        else
            disconnect(connection->device);
    } else if (const auto* button = event.as<PadButtonEvent>()) {
        if (button->pressed)
            buttons_down.insert({button->device, button->button});
        else
            buttons_down.erase({button->device, button->button});
    } else if (const auto* motion = event.as<PadAxisEvent>()) {
        axes[{motion->device, motion->axis}] = motion->value;
    }
}

bool PadReadings::button_down(int device, int button) const {
    return buttons_down.contains({device, button});
}

double PadReadings::axis(int device, int axis) const {
    // A find, not an index, so that asking about an unreported axis adds no entry.
    const auto found = axes.find({device, axis});
    return found == axes.end() ? 0.0 : found->second;
}

void PadReadings::connect(int device) {
    // Keeps the list sorted and free of duplicates: with {0, 2}, device 1 goes in before 2, and a
    // second report of 2 changes nothing.
    const auto place = std::lower_bound(pads.begin(), pads.end(), device);
    if (place == pads.end() || *place != device) pads.insert(place, device);
}

// A pad that leaves takes its held buttons and pushed sticks with it; its device number may
// come back for another pad.
void PadReadings::disconnect(int device) {
    std::erase(pads, device);
    std::erase_if(buttons_down, [device](const auto& entry) { return entry.first == device; });
    // The map's key is itself the (device, axis) pair, hence one more `first` than in the set
    // above.
    std::erase_if(axes, [device](const auto& entry) { return entry.first.first == device; });
}

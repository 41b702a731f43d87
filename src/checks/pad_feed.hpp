#pragma once
// "--pad-feed <file>": plugs a software pad into the game and presses its buttons and moves
// its sticks as told by lines that a test driver appends to the file, so a walk through the
// real window can use the pad alone, with no mouse and no keyboard. Lines:
//   button <index 0..20> down|up
//   axis <index 0..5> <value -1..1>
// A line that does not read as one of these is reported and ignored. A second change of the
// same button or axis waits for the next frame, so a press and its release written together
// still reach the game as two events.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.hpp"
#include "platform/virtual_pad.hpp"

struct PadFeedLine {
    enum class Kind { button, axis };
    Kind kind = Kind::button;
    int index = 0;
    bool pressed = false;  // buttons
    double value = 0.0;    // axes

    static constexpr int BUTTON_COUNT = 21;
    static constexpr int AXIS_COUNT = 6;

    // One line of the feed, or nothing with `status` saying what is wrong with it.
    static std::optional<PadFeedLine> parse(const std::string& line, std::string& status);
};

// The lines of one frame, taken from the front of the text the driver wrote.
struct PadFeedFrame {
    static constexpr std::size_t LONGEST_LINE = 200;

    std::vector<PadFeedLine> changes;
    std::vector<std::string> refused;  // each a line and why, for the log

    // Takes whole lines from `waiting` until one would change an input this frame already
    // changed; that line and the rest stay. An unfinished line longer than any good one is
    // dropped and refused.
    static PadFeedFrame take(std::string& waiting);
};

class PadFeed : public Node {
public:
    static constexpr const char* SWITCH = "--pad-feed";

    // Adds the feed under the game when the switch names a file.
    static void stage(Node& game);

    explicit PadFeed(std::string path) : path(std::move(path)) {}

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void read_new_text();

    std::string path;
    VirtualPad pad;
    std::uintmax_t read_up_to = 0;  // bytes of the file already taken
    std::string waiting;            // text not yet applied, the last line maybe unfinished
};

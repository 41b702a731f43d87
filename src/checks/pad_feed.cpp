/*
 * Plays text appended to a file as input on a software pad. Each frame takes the file's new bytes
 * into `waiting`, cuts whole lines off its front, logs the refused ones and then applies the
 * accepted changes in the order they were written. `waiting` and the count of bytes read last from
 * frame to frame, so a line that arrives in two pieces, or is held back, is finished later.
 */
#include "checks/pad_feed.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/os.hpp"

namespace {

// Splits on any whitespace, so a carriage return before the newline and repeated spaces do no
// harm.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The whole word has to be the number: "7x" leaves text over and is refused. With a count of 21,
// "20" gives 20 and "21" gives nothing.
std::optional<int> index_below(const std::string& word, int count) {
    int index = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), index);
    if (error != std::errc() || end != word.data() + word.size() || index < 0 || index >= count)
        return std::nullopt;
    return index;
}

std::optional<double> axis_value(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The finite test is needed beside the range: strtod reads "nan", and both range comparisons
    // are false for it.
    if (word.empty() || *end != '\0' || !std::isfinite(value) || value < -1.0 || value > 1.0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<PadFeedLine> PadFeedLine::parse(const std::string& line, std::string& status) {
    const auto words = words_of(line);
    PadFeedLine parsed;
    if (words.size() == 3 && words[0] == "button") {
        const auto index = index_below(words[1], BUTTON_COUNT);
        // The comma sets `status` first and then yields the empty result that is returned.
        if (!index) return status = "button index is not 0 to 20", std::nullopt;
        if (words[2] != "down" && words[2] != "up") return status = "a button goes down or up", std::nullopt;
        parsed.index = *index;
        parsed.pressed = words[2] == "down";
        return parsed;
    }
    if (words.size() == 3 && words[0] == "axis") {
        const auto index = index_below(words[1], AXIS_COUNT);
        if (!index) return status = "axis index is not 0 to 5", std::nullopt;
        const auto value = axis_value(words[2]);
        if (!value) return status = "axis value is not a number from -1 to 1", std::nullopt;
        parsed.kind = Kind::axis;
        parsed.index = *index;
        parsed.value = *value;
        return parsed;
    }
    status = "expected \"button <index> down|up\" or \"axis <index> <value>\"";
    return std::nullopt;
}

PadFeedFrame PadFeedFrame::take(std::string& waiting) {
    PadFeedFrame frame;
    std::set<std::pair<PadFeedLine::Kind, int>> changed;
    for (auto end = waiting.find('\n'); end != std::string::npos; end = waiting.find('\n')) {
        const std::string line = waiting.substr(0, end);
        std::string status;
        const auto parsed = PadFeedLine::parse(line, status);
        // Returning before the erase keeps the clashing line at the front of `waiting`, where the
        // next frame starts. Refused lines never enter the set, so they hold nothing back.
        if (parsed && !changed.insert({parsed->kind, parsed->index}).second) return frame;
        waiting.erase(0, end + 1);
        if (parsed)
            frame.changes.push_back(*parsed);
        else
            frame.refused.push_back("\"" + line.substr(0, LONGEST_LINE) + "\": " + status);
    }
    // Reached only when no newline is left, so this measures one unfinished line and not a backlog
    // of whole ones.
    if (waiting.size() > LONGEST_LINE) {
        frame.refused.push_back("an unfinished line longer than " + std::to_string(LONGEST_LINE) +
                                " characters");
        waiting.clear();
    }
    return frame;
}

void PadFeed::stage(Node& game) {
    if (const auto path = Os::argument_value(SWITCH)) game.add<PadFeed>(*path);
}

void PadFeed::enter_tree() {
    std::string status;
    if (!pad.attach("Vesk fed pad", status)) std::cerr << "The fed pad is off: " << status << std::endl;
}

// Takes what the driver appended since the last frame.
void PadFeed::read_new_text() {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A file that does not exist yet lands here too, and is looked for again next frame.
    if (error || size <= read_up_to) return;
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_up_to));
    std::string fresh(size - read_up_to, '\0');
    in.read(fresh.data(), static_cast<std::streamsize>(fresh.size()));
    // Cut to what was really read, so that `read_up_to` moves on by that much and a short read is
    // made up later.
    fresh.resize(static_cast<std::size_t>(in.gcount()));
    read_up_to += fresh.size();
    waiting += fresh;
}

void PadFeed::process(double) {
    read_new_text();
    const PadFeedFrame frame = PadFeedFrame::take(waiting);
    for (const std::string& refusal : frame.refused)
        std::cerr << "pad feed: ignored " << refusal << std::endl;
    for (const PadFeedLine& change : frame.changes) {
        if (change.kind == PadFeedLine::Kind::button)
            pad.set_button(change.index, change.pressed);
        else
            pad.set_axis(change.index, change.value);
    }
}

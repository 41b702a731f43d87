#pragma once
// One named sound player node over the audio server: a stream, a level, a pause switch and
// a bus. Without a server (tests, no sound device) it keeps its settings and plays nothing.
// The server's player is freed when the node leaves the tree.

#include <string>

#include "platform/audio.hpp"
#include "platform/scene.hpp"

class StreamPlayer : public Node {
public:
    explicit StreamPlayer(std::string name) : Node(std::move(name)) {}

    void attach(AudioServer* server, const std::string& bus);
    const std::string& bus() const { return bus_name; }

    // Setting a stream stops what was playing.
    void set_stream(ClipRef clip);
    const ClipRef& stream() const { return clip; }
    // Starts from the beginning; nothing without a stream the server can play.
    void play();
    void stop();
    void set_paused(bool paused);
    bool paused() const { return is_paused; }
    bool playing() const;
    double position() const;  // seconds into the stream
    void seek(double seconds);
    void set_volume_db(double db);
    double volume_db() const { return level_db; }

protected:
    void exit_tree() override;

private:
    AudioServer* server = nullptr;
    PlayerId id = 0;
    ClipRef clip;
    std::string bus_name = "Master";
    double level_db = 0.0;
    bool is_paused = false;
};

#include "input/music.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "input/preferences.hpp"
#include "input/stream_player.hpp"

namespace {
constexpr int LAST_TRACK = static_cast<int>(Music::TRACKS.size()) - 1;
}  // namespace

int Music::track_index(std::string_view id, int legacy_index) {
    for (std::size_t i = 0; i < TRACKS.size(); ++i)
        if (TRACKS[i].id == id) return static_cast<int>(i);
    if (id.empty() && legacy_index == 2) return 0;
    if (id.empty() && legacy_index == 3) return 1;
    return DEFAULT_TRACK;
}

Music::Music(Preferences* const& options, AudioServer* audio, bool headless)
    : Node("Music"), options(options), audio(audio), headless(headless) {
    player = &add<StreamPlayer>(PLAYER_NAME);
}

void Music::enter_tree() {
    player->attach(audio, BUS);
    const double stored = options ? options->value("track") : DEFAULT_TRACK;
    current_track = std::clamp(static_cast<int>(std::trunc(stored)), 0, LAST_TRACK);
    if (!headless) return make_in_background(current_track);
    stream = load_track(current_track);
    player->set_stream(stream);
    update_volume();
}

void Music::make_in_background(int index) {
    pending_track = index;
    pending_loop = std::async(std::launch::async, [index] { return synthesize(index); });
    update_volume();
}

void Music::process(double) {
    if (!pending_loop.valid() || pending_loop.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const int made = pending_track;
    cache[made] = pending_loop.get();
    pending_track = -1;
    // A track chosen meanwhile has started already; the made one waits in the cache.
    if (stream || made != current_track) return;
    stream = cache[made];
    restart_player();
}

void Music::exit_tree() {
    stop();
    player->set_stream(nullptr);
    stream = nullptr;
}

ClipRef Music::load_track(int index) {
    index = std::clamp(index, 0, LAST_TRACK);
    ClipRef& cached = cache[index];
    if (!cached && index == pending_track) {
        cached = pending_loop.get();
        pending_track = -1;
    }
    if (!cached) cached = synthesize(index);
    return cached;
}

void Music::select_track(int index) {
    index = std::clamp(index, 0, LAST_TRACK);
    if (index == current_track && stream) return;
    current_track = index;
    stream = load_track(index);
    restart_player();
    if (!options) return;
    options->set_value("track", index);
    options->save();
}

void Music::restart_player() {
    player->stop();
    player->set_stream(stream);
    if (!headless) player->play();
    update_volume();
}

void Music::toggle_music() {
    music_enabled = !music_enabled;
    update_volume();
}

void Music::change_volume(double step) {
    // Sums of 0.05 steps drift (seven steps down from 0.35 leave 1e-17, not 0); kept on a
    // millionth so that stepping down reaches silence and stepping up reaches full.
    constexpr double VOLUME_GRID = 1e6;
    volume = std::clamp(std::round((volume + step) * VOLUME_GRID) / VOLUME_GRID, 0.0, 1.0);
    update_volume();
    if (!options) return;
    options->set_value("music", volume);
    // Applying the buses again also lifts the "Music" bus mute that a volume of 0 had set.
    options->apply_audio();
    options->save();
}

void Music::update_volume() {
    player->set_volume_db(PLAYER_DB);
    if (audio) audio->set_bus_volume_db(BUS, linear_to_db(volume));
    player->set_paused(silenced());
}

std::string Music::label() const {
    if (silenced()) return "MUSIC OFF";
    // Many volumes sit a hair below their whole percent (0.29 * 100 is 28.999...); the
    // nudge keeps "MUSIC 29%" from reading 28%.
    constexpr double PERCENT_NUDGE = 1e-9;
    char text[32];
    std::snprintf(text, sizeof text, "MUSIC %d%%", static_cast<int>(volume * 100.0 + PERCENT_NUDGE));
    return text;
}

void Music::play() {
    player->set_stream(stream);
    player->play();
    update_volume();
}

void Music::stop() {
    if (player) player->stop();
}

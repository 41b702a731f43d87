/*
 * Passes playback calls to an audio server under a player id, where 0 means there is no player.
 * Clip, level and pause are stored here first, so attach can replay them onto a new player. A
 * play, stop or seek made without a player is dropped, not remembered.
 */
#include "input/stream_player.hpp"

void StreamPlayer::attach(AudioServer* audio, const std::string& bus) {
    bus_name = bus;
    // The old id means something only to the old server, so it is freed before the pointer
    // changes.
    if (server && id) server->free_player(id);
    server = audio;
    id = server ? server->create_player(bus) : 0;
    if (!id) return;
    server->set_volume_db(id, level_db);
    server->set_clip(id, clip);
    server->set_paused(id, is_paused);
}

void StreamPlayer::set_stream(ClipRef stream) {
    clip = std::move(stream);
    if (id) server->set_clip(id, clip);
}

void StreamPlayer::play() {
    if (!id) return;
    server->play(id);
    // Starting unpauses on the server; a player paused by its owner stays paused.
    server->set_paused(id, is_paused);
}

void StreamPlayer::stop() {
    if (id) server->stop(id);
}

void StreamPlayer::set_paused(bool paused) {
    is_paused = paused;
    if (id) server->set_paused(id, paused);
}

bool StreamPlayer::playing() const { return id && server->playing(id); }

double StreamPlayer::position() const { return id ? server->position(id) : 0.0; }

void StreamPlayer::seek(double seconds) {
    if (id) server->seek(id, seconds);
}

void StreamPlayer::set_volume_db(double db) {
    level_db = db;
    if (id) server->set_volume_db(id, db);
}

void StreamPlayer::exit_tree() {
    if (id) server->free_player(id);
    id = 0;
    server = nullptr;
}

/*
 * Every request to save passes through can_save, and the outcome sets the status text.
 */
#include "core/autosave.hpp"

#include <cmath>

#include "online/cloud_save.hpp"
#include "progression/cosmetics.hpp"

void Autosave::setup(Links parts) {
    links.emplace(std::move(parts));
    is_ready = true;
}

bool Autosave::can_save() const {
    return is_ready && !suspended && links->options != nullptr && !(links->cloud && links->cloud->active());
}

void Autosave::tick(double dt) {
    // The age runs on while saving is barred; the interval timer does not.
    if (age >= 0.0) age += dt;
    if (!can_save()) return;
    timer += dt;
    if (timer >= INTERVAL) save_now();
}

bool Autosave::save_now() {
    if (!can_save()) return false;
    // Reset before the outcome is known, so a failed save is tried again after 10 seconds and not
    // on the next tick.
    timer = 0.0;
    const bool saved = links->save_local_progress();
    if (!links->profile.memory_only) {
        writes += 1;
        failed = !saved;
        if (saved) age = 0.0;
    }
    return saved;
}

void Autosave::web_background(bool document_hidden, std::string_view event_type) {
    if (document_hidden || event_type == "pagehide") save_now();
}

std::string Autosave::text() const {
    // A failure hides the age until a save succeeds. An age of 9.7 reads "9s".
    if (failed) return "SAVE FAILED / RETRYING";
    if (age < 0.0) return "AUTOSAVE ON / EVERY 10s";
    return "SAVED LOCALLY / " + std::to_string(static_cast<long long>(std::floor(age))) + "s AGO";
}

void Autosave::cleanup() { is_ready = false; }

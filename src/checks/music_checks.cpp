/*
 * Checks the generated tracks as data and then listens to them through the running mixer. The
 * track check runs to its end in one call, while the two listening checks only queue timed steps
 * on a node added to the game, return, and hand their report to `finish` from the last step. What
 * the steps share is therefore held in shared pointers, and the music node has to outlive them.
 * Each listening check starts the player, keeps the loudest meter reading, seeks close to the end
 * and then looks whether playback went round to the start.
 */
#include "checks/music_checks.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/stream_player.hpp"
#include "platform/audio.hpp"
#include "platform/file_store.hpp"
#include "platform/os.hpp"
#include "platform/wav_file.hpp"

namespace {
// Steps that each run a wall-clock wait after the one before; the node frees itself after
// the last. Frame time is no measure here: headless frames run as fast as they can. The
// watch runs every frame in between, so a meter is read over the whole wait, not only at
// its end (a busy machine may leave the sound thread a block behind).
class RealTimeSteps : public Node {
public:
    // The clock has to count milliseconds, since waits are stored and compared in that unit.
    explicit RealTimeSteps(std::function<std::int64_t()> clock)
        : Node("RealTimeSteps"), clock(std::move(clock)) {}
    // A wait counts from the start of the step before it, not from the start of the whole run.
    // Seconds become whole milliseconds, so 0.45 is kept as 450. Returning the node lets calls be
    // chained.
    RealTimeSteps& then(double seconds, std::function<void()> step) {
        steps.push_back({static_cast<std::int64_t>(seconds * 1000.0), std::move(step)});
        return *this;
    }
    // Replaces the watcher; passing nullptr stops the watching. Steps may call this, because the
    // watcher is not running while a step does.
    void watch(std::function<void()> each_frame) { watcher = std::move(each_frame); }

protected:
    // The first wait counts from here, when the node joins the tree.
    void enter_tree() override { last = clock(); }
    void process(double) override {
        // The watcher goes before any step that is due, so the step that reads a meter also gets
        // this frame's value.
        if (watcher) watcher();
        // Several steps can run in one frame: a step with a wait of 0.0 follows directly on the
        // one before.
        while (!steps.empty() && clock() - last >= steps.front().wait_ms) {
            // The step is moved out and removed from the queue before it runs, so it can safely
            // outlast its queue entry. The clock is read first too, which makes the time a slow
            // step takes count towards the next wait.
            auto step = std::move(steps.front().run);
            steps.pop_front();
            last = clock();
            step();
        }
        // Steps that captured a reference to this node can rely on it, since it is only freed once
        // the queue is empty.
        if (steps.empty()) queue_free();
    }

private:
    struct Step {
        std::int64_t wait_ms;
        std::function<void()> run;
    };
    std::function<std::int64_t()> clock;
    std::deque<Step> steps;
    std::function<void()> watcher;
    std::int64_t last = 0;
};

// Values are in raw 16-bit sample units, not decibels.
struct ClipMeasure {
    int peak = 0;
    double rms = 0.0;
};

// Goes once over all samples. For the two samples 3 and -4 the peak is 4 and the rms is the root
// of 25 / 2, about 3.54. An empty clip measures 0 for both.
ClipMeasure measure(const AudioClip& clip) {
    ClipMeasure result;
    double sum = 0.0;
    for (std::int16_t sample : clip.samples) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        result.peak = std::max(result.peak, std::abs(static_cast<int>(sample)));
        sum += static_cast<double>(sample) * sample;
    }
    if (!clip.samples.empty()) result.rms = std::sqrt(sum / static_cast<double>(clip.samples.size()));
    return result;
}

// Reads channel 0 only. Without a sound device it gives the silence level, so a check for an
// audible signal fails instead of crashing.
double master_peak(const AudioServer* audio) {
    return audio ? audio->bus_peak_db("Master", 0) : AudioServer::SILENCE_DB;
}

// The audio checks listen to the music, so a headless start's mute is lifted and the player
// is started even where the game would not start it.
void start_listening(const MusicChecks::Links& links) {
    // The call flips the mute, so it is made only while muted; otherwise it would silence the
    // game.
    if (links.muted) links.toggle_audio();
    links.music->all_muted = false;
    links.music->music_enabled = true;
    links.music->play();
}

// With the seek 0.12 s before the end and a wait of 0.45 s, a looping track stands near 0.33 s,
// below the limit of 1 s. A stream that stopped fails on `playing`, and one still near its end
// fails on the position.
bool loop_wrapped(const Music& music) {
    return music.player->playing() && music.player->position() < MusicChecks::WRAPPED_BELOW_SECONDS;
}

// Needs a loaded stream, as its duration is read without a null check.
void seek_near_the_end(Music& music) {
    music.player->seek(music.stream->duration() - MusicChecks::BEFORE_END_SECONDS);
}

// == --audio-test ==

struct AudioReport {
    // Holds each result twice: as a named check in the list and as a plain key in the report.
    Checklist list;
    Value report = Value(Value::Dictionary{});
    void flag(const char* key, bool held) {
        report.set(key, Value(held));
        list.check(held, key);
    }
    Value finished() {
        Value result = list.report();
        // The plain keys go in last, so they win over a key of the same name from the list's
        // report.
        for (const auto& [key, value] : *report.as_dictionary()) result.set(key, value);
        return result;
    }
};

// Each mute is toggled twice, so the music plays again for the listening that follows. The volume
// step is not undone here; the caller keeps the old level and gives it back at the end.
void audio_controls(const MusicChecks::Links& links, AudioReport& out) {
    Music& music = *links.music;
    out.flag("playing", music.player->playing());
    out.flag("loop", music.stream && music.stream->loop);
    out.report.set("duration", Value(music.stream ? music.stream->duration() : 0.0));
    out.report.set("volume_db", Value(music.player->volume_db()));
    music.toggle_music();
    out.flag("music_mute", music.player->paused());
    music.toggle_music();
    links.toggle_audio();
    out.flag("all_mute", music.player->paused());
    links.toggle_audio();
    // One step down from 0.35 lands exactly on 0.3, so the level is checked against the one
    // before the step and against the new volume, not strictly below 0.3's.
    AudioServer* audio = links.audio;
    // Without a device both readings stay 0.0 and the flag fails on the null pointer.
    const double before = audio ? audio->bus_volume_db(Music::BUS) : 0.0;
    music.change_volume(-0.05);
    const double after = audio ? audio->bus_volume_db(Music::BUS) : 0.0;
    out.flag("volume_control",
             audio && after < before && std::abs(after - linear_to_db(music.volume)) < 1e-6);
}

// The conditions stop at the first that fails: with no stream or an empty path nothing is written,
// and `wav_saved` is reported as false with no error text.
void save_wav(const Music& music, const std::string& path, AudioReport& out) {
    std::string error;
    FileStore store;
    const bool saved =
        music.stream && !path.empty() && store.write_atomic(path, WavFile::encode(*music.stream), error);
    out.flag("wav_saved", saved);
    out.report.set("wav_path", Value(path));
    // Measured on the clip in memory, not on the file just written.
    out.report.set("wav_peak",
                   Value(static_cast<std::int64_t>(music.stream ? measure(*music.stream).peak : 0)));
    if (!error.empty()) out.report.set("wav_error", Value(error));
}
}  // namespace

void MusicChecks::tracks(Music* music, const Preferences* options, Checklist& list) {
    if (!list.check(music && options, "the music and options nodes exist")) return;
    // Whole sample arrays are the keys, so two identical tracks collapse into one entry and the
    // final count falls short.
    std::set<std::vector<std::int16_t>> distinct;
    bool audible = true, whole_loops = true;
    for (int i = 0; i < static_cast<int>(Music::TRACKS.size()); ++i) {
        const ClipRef clip = music->load_track(i);
        const ClipMeasure m = measure(*clip);
        // A peak of 32767 is refused as well, so a track may not touch the top of the 16-bit
        // range.
        audible = audible && m.peak > 1000 && m.peak < 32767 && m.rms > 200;
        // Frames equal samples only in a mono clip, which is why the channel count is checked
        // beside it.
        whole_loops = whole_loops && clip->loop && clip->frames() == clip->samples.size() &&
                      clip->channels == 1 && clip->sample_rate == Music::SAMPLE_RATE;
        distinct.insert(clip->samples);
    }
    list.check(audible, "every track peaks between 1000 and 32767 with a level above 200");
    list.check(whole_loops, "every track loops from its first sample to its sample count");
    list.check(distinct.size() == Music::TRACKS.size(), "all seven tracks differ");
    const ClipRef first = music->load_track(0);
    // Seconds times beats per minute over 60 gives beats. The tolerance of 0.01 beat is about 4 ms
    // at 156 BPM.
    list.check(std::abs(first->duration() * Music::TRACKS[0].bpm / 60.0 - Music::BEATS) < 0.01,
               "Hyperdrive Bloom lasts 64 beats at 156 BPM");
    // Kept so that the player's own selection can be put back, and saved again, at the end.
    const int track = music->current_track;
    music->select_track(3);
    // A separate object reading the same file shows what was stored, not what the live options
    // hold in memory.
    Preferences reread;
    reread.path = options->path;
    reread.load();
    list.check(static_cast<int>(reread.value("track")) == 3,
               "a selected track is read back from the options file");
    std::error_code ignored;
    // Taken after the first selection was saved, so a second write would show as a newer time.
    const auto written = std::filesystem::last_write_time(options->path, ignored);
    music->select_track(3);
    list.check(
        std::filesystem::last_write_time(options->path, ignored) == written && music->current_track == 3,
        "selecting the current track again changes nothing and saves nothing");
    list.check(music->children().size() == 1, "every track shares the one player");
    music->select_track(track);
}

void MusicChecks::audio(const Links& links, std::function<void(Value)> finish) {
    auto out = std::make_shared<AudioReport>();
    if (!out->list.check(links.music != nullptr, "the music node exists")) return finish(out->finished());
    Music& music = *links.music;
    const std::string path = Os::argument_value("--audio-test").value_or("");
    start_listening(links);
    // Read before the controls are tried, as they lower it by one step.
    const double volume = music.volume;
    audio_controls(links, *out);
    save_wav(music, path, *out);
    // Shared by the watcher and the first step, both of which run after this function has
    // returned.
    auto peak = std::make_shared<double>(AudioServer::SILENCE_DB);
    RealTimeSteps& steps = links.game.add<RealTimeSteps>(links.clock);
    steps.watch([audio = links.audio, peak] { *peak = std::max(*peak, master_peak(audio)); });
    steps
        .then(LISTEN_SECONDS,
              [&music, out, peak, &steps] {
                  // Stopped before the seek, so the reported peak covers the listening time alone.
                  steps.watch(nullptr);
                  out->report.set("audio_peak_db", Value(*peak));
                  out->flag("audible_signal", *peak > AUDIBLE_DB);
                  out->flag("one_music_player", music.children().size() == 1);
                  seek_near_the_end(music);
              })
        .then(WRAP_WAIT_SECONDS, [&music, out, finish, volume] {
            out->flag("loop_wrap", loop_wrapped(music));
            // The step down was saved; giving it back keeps repeated runs from fading out.
            music.change_volume(volume - music.volume);
            finish(out->finished());
        });
}

// Queues four steps for every track, about 1.25 s in all, and a last one that reports. Tracks run
// strictly one after another because they share one player and one meter.
void MusicChecks::tracklist_audio(const Links& links, std::function<void(Value)> finish) {
    struct State {
        Checklist list;
        Value::Array tracks;
        bool passed = true;
        double peak = AudioServer::SILENCE_DB;
    };
    auto state = std::make_shared<State>();
    if (!state->list.check(links.music != nullptr, "the music node exists"))
        return finish(state->list.report());
    // The steps outlive this call, so they keep their own copy of the links.
    auto game = std::make_shared<const Links>(links);
    Music& music = *links.music;
    RealTimeSteps& steps = links.game.add<RealTimeSteps>(links.clock);
    for (int i = 0; i < static_cast<int>(Music::TRACKS.size()); ++i) {
        steps.then(0.0, [game, i] {
            game->music->select_track(i);
            start_listening(*game);
        });
        // The meter still shows the track before until the sound thread mixed a new block.
        steps.then(SETTLE_SECONDS, [audio = links.audio, state, &steps] {
            state->peak = AudioServer::SILENCE_DB;
            steps.watch([audio, state] { state->peak = std::max(state->peak, master_peak(audio)); });
        });
        // The settling time is part of the listening time, which leaves 0.7 s here.
        steps.then(TRACK_LISTEN_SECONDS - SETTLE_SECONDS, [&music, state, &steps] {
            steps.watch(nullptr);
            seek_near_the_end(music);
        });
        steps.then(WRAP_WAIT_SECONDS, [&music, state, i] {
            const bool wrapped = loop_wrapped(music);
            const bool passed = state->peak > AUDIBLE_DB && wrapped && music.children().size() == 1;
            Value track = Value(Value::Dictionary{});
            track.set("track", Value(std::string(Music::TRACKS[static_cast<std::size_t>(i)].name)));
            track.set("peak_db", Value(state->peak));
            track.set("loop_wrap", Value(wrapped));
            track.set("passed", Value(passed));
            state->tracks.push_back(track);
            state->list.check(
                passed, std::string(Music::TRACKS[static_cast<std::size_t>(i)].name) + " plays and loops");
            // One failing track makes the whole result false, but the tracks after it are still
            // played and reported.
            state->passed = state->passed && passed;
        });
    }
    steps.then(0.0, [state, finish] {
        Value report = state->list.report();
        report.set("passed", Value(state->passed));
        report.set("tracks", Value(state->tracks));
        report.set("driver", Value("Dummy / silent verification"));
        finish(report);
    });
}

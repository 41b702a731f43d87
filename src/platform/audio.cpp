/*
 * Mixes players into buses, and buses into a stereo 16-bit stream that SDL pulls from its own
 * thread. The `AudioServer` methods are mostly short calls into `AudioMixer`, which keeps buses,
 * players and output rate behind one mutex. For a block, each running player adds its resampled
 * clip to its bus, each bus adds its result to its target, and Master is clipped and written out.
 * Buses and players do not depend on an open device: they can be set up before `open`, they
 * outlast `close`, and `mix` can be called directly. Reads of an unknown bus or player give a
 * default, and changes to one do nothing.
 */
#include "platform/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

namespace {

constexpr double FULL_SCALE = 32768.0;  // int16 full scale: a peak this high reads as 0 dB
constexpr int OUTPUT_CHANNELS = 2;
// The bus the mixer creates first, at index 0. Players that name an unknown bus and buses with an
// unknown target end up here.
const std::string MASTER = "Master";

// Samples in `block` are floats on the int16 scale, so loud sums may pass full scale inside the
// chain and are clipped only at the output.
struct Bus {
    std::string name;
    std::size_t send = 0;  // index of the target; always lower than the bus's own, so one
                           // pass from the last bus to the first routes every chain
    double volume_db = 0.0;
    bool mute = false;
    std::array<double, OUTPUT_CHANNELS> peak{};  // linear, of the last block
    std::vector<float> block;                    // interleaved L/R
};

// Holds its bus by name and looks it up for every block, so it may name a bus that is added later.
// `started` and `paused` are independent: pausing keeps the position and the started state.
struct Player {
    ClipRef clip;
    std::string bus = MASTER;
    double volume_db = 0.0;
    double frame = 0.0;  // position in clip frames; fractional while resampling
    bool started = false;
    bool paused = false;
    // Rewinds and also lifts a pause; clip, bus and volume stay.
    void stop() {
        started = false;
        paused = false;
        frame = 0.0;
    }
};

Bus make_bus(const std::string& name, std::size_t send) {
    Bus bus;
    bus.name = name;
    bus.send = send;
    return bus;
}

// The gate before any arithmetic on a clip. Code behind it may divide by the sample rate, index
// one or two channels and take `frames() - 1` without further checks.
bool playable(const ClipRef& clip) {
    return clip && (clip->channels == 1 || clip->channels == 2) && clip->sample_rate > 0 &&
           clip->frames() > 0;
}

double clip_sample(const AudioClip& clip, std::size_t frame, int channel) {
    // A mono clip feeds both sides, because the channel is capped at its last one. Frame 3,
    // channel 1 reads sample 7 of a stereo clip and sample 3 of a mono one.
    return clip.samples[frame * clip.channels + std::min(channel, clip.channels - 1)];
}

}  // namespace

// The `change_*` and `read_*` templates and `mix` take the lock themselves; `find_bus` and
// `bus_or_master` expect the caller to hold it. The mutex is not recursive, so a function passed
// to one of the templates must not call back into anything that locks.
class AudioMixer {
public:
    mutable std::mutex lock;  // the device callback mixes on SDL's audio thread
    // Grows only at the end and is never reordered, which keeps the stored `send` indices right.
    // Adding a bus can move the elements, so no pointer into it may be kept past that.
    std::vector<Bus> buses;
    std::map<PlayerId, Player> players;
    // Counts up and is not wound back when a player is freed, so an old id does not come to mean a
    // newer player.
    PlayerId next_player = 1;
    int rate = AudioServer::PREFERRED_RATE;

    // Master names itself as its target; `mix` handles index 0 outside the routing loop, so it is
    // never added to itself.
    AudioMixer() { buses.push_back(make_bus(MASTER, 0)); }

    Bus* find_bus(const std::string& name) {
        const auto it =
            std::find_if(buses.begin(), buses.end(), [&](const Bus& bus) { return bus.name == name; });
        return it == buses.end() ? nullptr : &*it;
    }
    const Bus* find_bus(const std::string& name) const {
        // Sound because the other overload changes nothing, and the result becomes const again.
        return const_cast<AudioMixer*>(this)->find_bus(name);
    }
    Bus& bus_or_master(const std::string& name) {
        Bus* bus = find_bus(name);
        return bus ? *bus : buses.front();
    }

    template <class Change>
    void change_bus(const std::string& name, Change change) {
        std::lock_guard guard(lock);
        if (Bus* bus = find_bus(name)) change(*bus);
    }
    // Returns by value, so the caller holds a result that no longer needs the lock.
    template <class Result, class Read>
    Result read_bus(const std::string& name, Result fallback, Read read) const {
        std::lock_guard guard(lock);
        const Bus* bus = find_bus(name);
        return bus ? read(*bus) : fallback;
    }
    template <class Change>
    void change_player(PlayerId id, Change change) {
        std::lock_guard guard(lock);
        const auto it = players.find(id);
        if (it != players.end()) change(it->second);
    }
    template <class Result, class Read>
    Result read_player(PlayerId id, Result fallback, Read read) const {
        std::lock_guard guard(lock);
        const auto it = players.find(id);
        return it == players.end() ? fallback : read(it->second);
    }

    void mix(std::int16_t* out, int frames) {
        // Held for the whole block: a change from another thread waits and is heard from the next
        // block on, never halfway through one.
        std::lock_guard guard(lock);
        clear_blocks(frames);
        for (auto& [id, player] : players) {
            if (player.started && !player.paused && playable(player.clip)) mix_player(player, frames);
        }
        // Visits the last index down to 1; with three buses that is 2, then 1, and with Master
        // alone the loop does not run. As targets have lower indices, a bus has received
        // everything sent to it before it is finished.
        for (std::size_t index = buses.size(); index-- > 1;) {
            Bus& bus = buses[index];
            // Finished before it is passed on, so its volume and mute also apply to whatever was
            // routed into it.
            finish_bus(bus);
            add_block(bus.block, buses[bus.send].block);
        }
        finish_bus(buses.front());
        write_output(buses.front().block, out);
    }

private:
    void clear_blocks(int frames) {
        // Gives every bus silence of the same length, which `add_block` relies on, and drops the
        // previous block.
        for (Bus& bus : buses) bus.block.assign(static_cast<std::size_t>(frames) * OUTPUT_CHANNELS, 0.0f);
    }

    // Linear interpolation between neighbouring frames; past the last frame a looping clip
    // blends into its first, any other holds its last. At equal rates every position is a
    // whole frame, so a clip at 0 dB comes out sample for sample.
    void mix_player(Player& player, int frames) {
        const AudioClip& clip = *player.clip;
        std::vector<float>& block = bus_or_master(player.bus).block;
        const std::size_t length = clip.frames();
        // Clip frames per output frame. A 22050 Hz clip at 44100 Hz steps by 0.5, so every second
        // output frame lies halfway between two clip frames.
        const double step = static_cast<double>(clip.sample_rate) / rate;
        const double gain = db_to_linear(player.volume_db);
        for (int i = 0; i < frames; ++i) {
            // Stays inside the clip because a started player is always before its end: `play` does
            // not start at the end, `seek` stops at the last frame, and the check below wraps or
            // stops.
            const auto frame = static_cast<std::size_t>(player.frame);
            const double blend = player.frame - static_cast<double>(frame);
            const std::size_t next = frame + 1 < length ? frame + 1 : (clip.loop ? 0 : frame);
            for (int channel = 0; channel < OUTPUT_CHANNELS; ++channel) {
                const double from = clip_sample(clip, frame, channel);
                const double to = clip_sample(clip, next, channel);
                // Adds instead of assigning, as several players may share the bus.
                block[i * OUTPUT_CHANNELS + channel] +=
                    static_cast<float>(gain * (from + (to - from) * blend));
            }
            player.frame += step;
            if (player.frame >= static_cast<double>(length)) {
                // The rest of the block keeps what other players put there. Stopping rewinds, so a
                // finished clip reports position 0.
                if (!clip.loop) {
                    player.stop();
                    return;
                }
                // Keeps the fraction so that loops do not drift: in a clip of 4 frames, 3.75 + 0.5
                // = 4.25 becomes 0.25. It also copes with a step longer than the clip.
                player.frame = std::fmod(player.frame, static_cast<double>(length));
            }
        }
    }

    static void finish_bus(Bus& bus) {
        const auto gain = static_cast<float>(bus.mute ? 0.0 : db_to_linear(bus.volume_db));
        bus.peak.fill(0.0);
        for (std::size_t i = 0; i < bus.block.size(); ++i) {
            bus.block[i] *= gain;
            double& peak = bus.peak[i % OUTPUT_CHANNELS];
            // Taken after volume and mute but before clipping, so an overloaded bus reads above 0
            // dB: a sample of 65536 gives 2.0, about 6 dB.
            peak = std::max(peak, std::abs(bus.block[i]) / FULL_SCALE);
        }
    }

    static void add_block(const std::vector<float>& from, std::vector<float>& into) {
        for (std::size_t i = 0; i < from.size(); ++i) into[i] += from[i];
    }

    static void write_output(const std::vector<float>& block, std::int16_t* out) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Clamped first, because a value outside the int16 range would not survive the cast:
            // 40000 becomes 32767 and does not wrap to a negative sample.
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(block[i], -32768.0f, 32767.0f)));
        }
    }
};

namespace {

void audio_callback(void* server, Uint8* stream, int bytes) {
    // SDL gives the size in bytes, and a frame takes 4 of them: 2048 bytes are 512 frames.
    const int frames = bytes / static_cast<int>(OUTPUT_CHANNELS * sizeof(std::int16_t));
    static_cast<AudioServer*>(server)->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

// Opens the device of whatever driver SDL picks; on failure leaves the audio subsystem shut.
SDL_AudioDeviceID open_device(AudioServer* server, int& rate, std::string& status) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        status = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioServer::PREFERRED_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OUTPUT_CHANNELS;
    wanted.samples = AudioServer::DEVICE_BLOCK_FRAMES;
    wanted.callback = audio_callback;
    wanted.userdata = server;
    SDL_AudioSpec obtained{};
    // Format and channels are fixed (SDL converts); a different rate is resampled by the mixer.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        // Copied before the shutdown, since later SDL calls may replace the error text.
        status = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // Written only on success; after a failure the caller's rate is unchanged.
    rate = obtained.freq;
    return device;
}

SDL_AudioDeviceID open_dummy_device(AudioServer* server, int& rate, std::string& status) {
    // Override beats the SDL_AUDIODRIVER variable that may have named the failed driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const SDL_AudioDeviceID device = open_device(server, rate, status);
    // The driver has been chosen by now. If the hint stayed, a later `open` would start with the
    // dummy driver too.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return device;
}

}  // namespace

AudioServer::AudioServer() : mixer(std::make_unique<AudioMixer>()) {}

// The device holds a bare pointer to this object, so it has to be closed before the mixer is
// destroyed.
AudioServer::~AudioServer() { close(); }

// Falling back to the silent driver still counts as success. `status` then says why, so text in it
// does not mean failure; the return value does. With a real device `status` is left as it was.
bool AudioServer::open(std::string& status) {
    if (is_open()) return true;
    int rate = PREFERRED_RATE;
    std::string device_status;
    device = open_device(this, rate, device_status);
    if (device == 0) {
        std::string dummy_status;
        device = open_dummy_device(this, rate, dummy_status);
        if (device == 0) {
            status = "no audio output: " + device_status + "; " + dummy_status;
            return false;
        }
        status = "no sound device (" + device_status + "); mixing silently";
    }
    // Asks SDL instead of remembering which attempt worked, because the environment can select the
    // dummy driver for the first attempt as well.
    const char* driver = SDL_GetCurrentAudioDriver();
    dummy_driver = driver != nullptr && std::string_view(driver) == "dummy";
    {
        std::lock_guard guard(mixer->lock);
        mixer->rate = rate;
    }
    // SDL opens a device paused, so no callback runs before this point and the first block already
    // uses the obtained rate.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioServer::close() {
    // Makes a second call harmless, including the one from the destructor.
    if (device == 0) return;
    // Not under the mixer lock: closing waits for the callback, which takes that lock.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    dummy_driver = false;
    std::lock_guard guard(mixer->lock);
    mixer->rate = PREFERRED_RATE;
}

bool AudioServer::is_open() const { return device != 0; }

bool AudioServer::silent_sink() const { return !is_open() || dummy_driver; }

int AudioServer::output_rate() const {
    std::lock_guard guard(mixer->lock);
    return mixer->rate;
}

bool AudioServer::has_bus(const std::string& name) const {
    return mixer->read_bus(name, false, [](const Bus&) { return true; });
}

void AudioServer::add_bus(const std::string& name, const std::string& send_to) {
    std::lock_guard guard(mixer->lock);
    if (name.empty() || mixer->find_bus(name)) return;
    const Bus* target = mixer->find_bus(send_to);
    // Turned into an index before the push below, which may move the buses and leave `target`
    // dangling. The new bus goes last, so its target is always at a lower index, as the routing
    // loop needs.
    const auto send = target ? static_cast<std::size_t>(target - mixer->buses.data()) : 0;
    mixer->buses.push_back(make_bus(name, send));
}

void AudioServer::set_bus_volume_db(const std::string& name, double db) {
    mixer->change_bus(name, [db](Bus& bus) { bus.volume_db = db; });
}

double AudioServer::bus_volume_db(const std::string& name) const {
    return mixer->read_bus(name, 0.0, [](const Bus& bus) { return bus.volume_db; });
}

void AudioServer::set_bus_mute(const std::string& name, bool mute) {
    mixer->change_bus(name, [mute](Bus& bus) { bus.mute = mute; });
}

bool AudioServer::bus_mute(const std::string& name) const {
    return mixer->read_bus(name, false, [](const Bus& bus) { return bus.mute; });
}

double AudioServer::bus_peak_db(const std::string& name, int channel) const {
    // Comes first because the channel indexes the peak array directly.
    if (channel < 0 || channel >= OUTPUT_CHANNELS) return SILENCE_DB;
    return mixer->read_bus(name, SILENCE_DB,
                           [channel](const Bus& bus) { return linear_to_db(bus.peak[channel]); });
}

std::vector<std::string> AudioServer::bus_names() const {
    std::lock_guard guard(mixer->lock);
    std::vector<std::string> names;
    for (const Bus& bus : mixer->buses) names.push_back(bus.name);
    return names;
}

PlayerId AudioServer::create_player(const std::string& bus) {
    std::lock_guard guard(mixer->lock);
    const PlayerId id = mixer->next_player++;
    // The subscript creates the player with its defaults. The bus name is not checked, since an
    // unknown one plays through Master.
    mixer->players[id].bus = bus;
    return id;
}

void AudioServer::free_player(PlayerId player) {
    std::lock_guard guard(mixer->lock);
    mixer->players.erase(player);
}

void AudioServer::set_clip(PlayerId player, ClipRef clip) {
    mixer->change_player(player, [&clip](Player& p) {
        // Rewinds first, as the old position could lie past the end of a shorter clip.
        p.stop();
        p.clip = std::move(clip);
    });
}

ClipRef AudioServer::clip(PlayerId player) const {
    return mixer->read_player(player, ClipRef{}, [](const Player& p) { return p.clip; });
}

void AudioServer::set_volume_db(PlayerId player, double db) {
    mixer->change_player(player, [db](Player& p) { p.volume_db = db; });
}

double AudioServer::volume_db(PlayerId player) const {
    return mixer->read_player(player, 0.0, [](const Player& p) { return p.volume_db; });
}

void AudioServer::set_bus(PlayerId player, const std::string& bus) {
    mixer->change_player(player, [&bus](Player& p) { p.bus = bus; });
}

std::string AudioServer::bus(PlayerId player) const {
    return mixer->read_player(player, std::string{}, [](const Player& p) { return p.bus; });
}

void AudioServer::play(PlayerId player, double from_seconds) {
    mixer->change_player(player, [from_seconds](Player& p) {
        if (!playable(p.clip)) return;
        const auto length = static_cast<double>(p.clip->frames());
        // In a clip of 2 s at 44100 Hz (88200 frames), 1.5 s starts at frame 66150. 3 s is cut to
        // 88200, which is not below the length, so nothing starts, even for a looping clip.
        // Negative times start at 0.
        p.frame = std::clamp(from_seconds * p.clip->sample_rate, 0.0, length);
        p.started = p.frame < length;
        p.paused = false;
    });
}

void AudioServer::stop(PlayerId player) {
    mixer->change_player(player, [](Player& p) { p.stop(); });
}

void AudioServer::set_paused(PlayerId player, bool paused) {
    // Only sets the flag: it neither starts nor rewinds, and a later `play` clears it.
    mixer->change_player(player, [paused](Player& p) { p.paused = paused; });
}

bool AudioServer::paused(PlayerId player) const {
    return mixer->read_player(player, false, [](const Player& p) { return p.paused; });
}

bool AudioServer::playing(PlayerId player) const {
    // False for a paused player although its position is kept; `paused` tells that case from a
    // stopped one.
    return mixer->read_player(player, false, [](const Player& p) { return p.started && !p.paused; });
}

double AudioServer::position(PlayerId player) const {
    return mixer->read_player(
        player, 0.0, [](const Player& p) { return playable(p.clip) ? p.frame / p.clip->sample_rate : 0.0; });
}

void AudioServer::seek(PlayerId player, double seconds) {
    mixer->change_player(player, [seconds](Player& p) {
        if (!playable(p.clip)) return;
        // Seeking to the very end leaves the last frame, so a looping clip keeps going.
        const auto last = static_cast<double>(p.clip->frames() - 1);
        // Moves the position only: a stopped player stays stopped and a paused one stays paused.
        p.frame = std::clamp(seconds * p.clip->sample_rate, 0.0, last);
    });
}

std::size_t AudioServer::player_count() const {
    std::lock_guard guard(mixer->lock);
    return mixer->players.size();
}

void AudioServer::mix(std::int16_t* out, int frames) {
    // A negative count would turn into a huge size when the blocks are cleared.
    if (out == nullptr || frames <= 0) return;
    mixer->mix(out, frames);
}

// The floor maps to exactly 0, not to a tiny gain. Above it, 0 dB gives 1 and 20 dB gives 10.
double db_to_linear(double db) { return db <= AudioServer::SILENCE_DB ? 0.0 : std::pow(10.0, db / 20.0); }

double linear_to_db(double linear) {
    // Written as a negation so that NaN is caught along with zero and negatives. 0.5 gives about
    // -6 dB.
    if (!(linear > 0.0)) return AudioServer::SILENCE_DB;
    return std::max(AudioServer::SILENCE_DB, 20.0 * std::log10(linear));
}

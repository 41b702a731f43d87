#pragma once
// A clip as a standard RIFF WAV file: 16-bit PCM at the clip's rate and channel count.

#include "platform/audio.hpp"
#include "platform/bytes.hpp"

class WavFile {
public:
    static constexpr int HEADER_BYTES = 44;
    static Bytes encode(const AudioClip& clip);
};

// sndgen: makes the system's sound effects from a text description, so
// that the same description gives the same bytes on every run. Each sound
// is a mix of parts (tones, frequency sweeps, noise) under an optional
// envelope and tremolo, written as 22,050 Hz 16-bit mono WAV.
//
// Description lines ('#' starts a comment; numbers are decimal):
//   sound NAME MS [loop]           a sound NAME.wav lasting MS milliseconds
//   tone HZ AMP [AT [FOR [DECAY]]] a sine from AT ms for FOR ms (to the end
//                                  when 0 or left out), fading by e every
//                                  DECAY ms (0: steady)
//   sweep FROM TO AMP [AT [FOR]]   a sine gliding from FROM to TO Hz
//   noise AMP SEED [SMOOTH [AT [FOR]]]  white noise; SMOOTH 0-0.99 softens it
//   envelope ATTACK DECAY SUSTAIN RELEASE   ms, ms, level 0-1, ms
//   tremolo HZ DEPTH               the loudness swings by DEPTH (0-1)
// A looped sound must join its end to its start without a seam: its tones
// and tremolo are tuned to whole cycles of the sound's length, its noise is
// smoothed around the ring, and sweeps, timed parts and envelopes (which
// cannot repeat seamlessly) are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sndgen {

constexpr int kRate = 22050;
constexpr int kLongestMs = 60000;

struct part {
    enum kindType { tone, sweep, noise } kind = tone;
    double from = 0, to = 0; // Hz (a tone: both the same)
    double amp = 0;
    double smooth = 0;       // noise
    std::uint32_t seed = 1;  // noise
    int atMs = 0, forMs = 0; // forMs 0: to the end
    double decayMs = 0;      // 0: steady
};

struct sound {
    std::string name;
    int ms = 0;
    bool loop = false;
    std::vector<part> parts;
    bool hasEnvelope = false;
    double attack = 0, decay = 0, sustain = 1, release = 0;
    double tremoloHz = 0, tremoloDepth = 0;
};

// The sounds of a description; throws std::runtime_error "LINE: what" for a
// line it cannot take.
std::vector<sound> parse(std::string const& text);

// The samples of a sound, in order.
std::vector<std::int16_t> render(sound const& s);

// A RIFF WAVE file of 16-bit mono samples at kRate.
std::string wavFile(std::vector<std::int16_t> const& samples);

} // namespace sndgen

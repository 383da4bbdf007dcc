// Reading sound descriptions and rendering them.
#include "sndgen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace sndgen {

namespace {

// Turns description text into sounds, and sounds into samples and WAV bytes. parse goes line by
// line: a sound line opens a new entry, and the lines after it change that latest entry. A bad
// value ends in fail, which throws with the line number. render adds the parts into one buffer of
// doubles, then applies tremolo and envelope to the sum before clipping and rounding. Most limits
// are checked only while parsing, so a sound built by hand has to keep them itself.
[[noreturn]] void fail(int line, std::string const& what)
{
    throw std::runtime_error(std::to_string(line) + ": " + what);
}

// The name becomes part of an output path, so separators and a leading dot are refused: "../a"
// fails on its first character.
bool plainName(std::string const& n)
{
    if (n.empty() || n.size() > 64 || n[0] == '.')
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// The numbers after a line's keyword: between `least` and `most` of them,
// each finite.
std::vector<double> numbers(std::istringstream& in, int line, std::size_t least, std::size_t most)
{
    std::vector<double> v;
    std::string word;
    while (in >> word) {
        std::size_t used = 0;
        double d = 0;
        try {
            d = std::stod(word, &used);
        } catch (std::exception const&) {
            used = 0;
        }
        // stod stops at the first character it cannot use, so "12ms" gives used 2 against a size
        // of 4 and is refused. The finite test is needed because stod accepts "nan" and "inf".
        if (used != word.size() || !std::isfinite(d))
            fail(line, "'" + word + "' is not a number");
        v.push_back(d);
    }
    if (v.size() < least || v.size() > most)
        fail(line, "expected " + std::to_string(least) + " to " + std::to_string(most) + " numbers");
    return v;
}

void inRange(int line, double v, double lo, double hi, char const* what)
{
    if (v < lo || v > hi) {
        std::ostringstream m;
        m << what << " " << v << " is outside " << lo << "-" << hi;
        fail(line, m.str());
    }
}

// Cuts the fraction off: 12.9 becomes 12. The range check comes first so that the conversion to
// int cannot overflow.
int whole(int line, double v, char const* what)
{
    inRange(line, v, 0, kLongestMs, what);
    return int(v);
}

// `at` is the index in v of the optional start, with the length right after it. A part may run
// past the end of its sound, since render cuts it there, but it must start before that end.
void timing(int line, part& p, std::vector<double> const& v, std::size_t at, sound const& s)
{
    p.atMs = v.size() > at ? whole(line, v[at], "start") : 0;
    p.forMs = v.size() > at + 1 ? whole(line, v[at + 1], "length") : 0;
    if (p.atMs >= s.ms)
        fail(line, "the part starts after its sound ends");
}

void readPart(std::string const& key, std::istringstream& in, int line, sound& s)
{
    part p;
    if (key == "tone") {
        auto v = numbers(in, line, 2, 5);
        p.kind = part::tone;
        p.from = p.to = v[0];
        p.amp = v[1];
        timing(line, p, v, 2, s);
        p.decayMs = v.size() > 4 ? v[4] : 0;
        inRange(line, p.decayMs, 0, kLongestMs, "decay");
    } else if (key == "sweep") {
        auto v = numbers(in, line, 3, 5);
        p.kind = part::sweep;
        p.from = v[0];
        p.to = v[1];
        p.amp = v[2];
        timing(line, p, v, 3, s);
        // Only the far end is checked here; `from` is checked below together with a tone's, which
        // keeps both at or under half the sample rate.
        inRange(line, p.to, 1, kRate / 2, "frequency");
    } else {
        auto v = numbers(in, line, 2, 5);
        p.kind = part::noise;
        p.amp = v[0];
        // The check must come before the cast, because converting a double outside the 32-bit
        // range is undefined.
        inRange(line, v[1], 0, 4294967295.0, "seed");
        p.seed = std::uint32_t(v[1]);
        p.smooth = v.size() > 2 ? v[2] : 0;
        inRange(line, p.smooth, 0, 0.99, "smoothing");
        timing(line, p, v, 3, s);
    }
    if (p.kind != part::noise)
        inRange(line, p.from, 1, kRate / 2, "frequency");
    inRange(line, p.amp, 0, 1, "amplitude");
    // The stored values are tested, not the number of words, so "tone 440 0.5 0 0 0" is still
    // accepted in a loop.
    if (s.loop && (p.kind == part::sweep || p.atMs || p.forMs || p.decayMs))
        fail(line, "a looped sound takes only steady tones and noise");
    s.parts.push_back(p);
}

sound readSound(std::istringstream& in, int line, std::vector<sound> const& before)
{
    sound s;
    std::string ms, loop;
    in >> s.name >> ms >> loop;
    if (!plainName(s.name))
        fail(line, "a sound needs a plain name");
    // The length gets the same strict reading as other numbers. When it is missing, this stream is
    // empty and the count check refuses the line.
    std::istringstream msIn(ms);
    std::vector<double> v = numbers(msIn, line, 1, 1);
    inRange(line, v[0], 1, kLongestMs, "length");
    s.ms = int(v[0]);
    if (!loop.empty() && loop != "loop")
        fail(line, "'" + loop + "' is not 'loop'");
    s.loop = loop == "loop";
    std::string extra;
    if (in >> extra)
        fail(line, "unexpected '" + extra + "'");
    for (sound const& o : before)
        if (o.name == s.name)
            fail(line, "a second sound named " + s.name);
    return s;
}

} // namespace

std::vector<sound> parse(std::string const& text)
{
    std::vector<sound> out;
    std::istringstream all(text);
    std::string raw;
    int line = 0;
    while (std::getline(all, raw)) {
        ++line;
        raw = raw.substr(0, raw.find('#'));
        std::replace(raw.begin(), raw.end(), '\r', ' ');
        std::istringstream in(raw);
        std::string key;
        if (!(in >> key))
            continue;
        if (key == "sound") {
            out.push_back(readSound(in, line, out));
            continue;
        }
        if (out.empty())
            fail(line, "'" + key + "' before any sound");
        // The reference points into `out` and would dangle once another sound line grows the
        // vector, so it is taken afresh for each line.
        sound& s = out.back();
        if (key == "tone" || key == "sweep" || key == "noise") {
            readPart(key, in, line, s);
        } else if (key == "envelope") {
            auto v = numbers(in, line, 4, 4);
            for (double t : {v[0], v[1], v[3]})
                inRange(line, t, 0, kLongestMs, "time");
            inRange(line, v[2], 0, 1, "sustain");
            if (s.loop)
                fail(line, "a looped sound has no envelope");
            s.hasEnvelope = true;
            s.attack = v[0];
            s.decay = v[1];
            s.sustain = v[2];
            s.release = v[3];
        } else if (key == "tremolo") {
            auto v = numbers(in, line, 2, 2);
            inRange(line, v[0], 0, 100, "tremolo rate");
            inRange(line, v[1], 0, 1, "tremolo depth");
            s.tremoloHz = v[0];
            s.tremoloDepth = v[1];
        } else {
            fail(line, "unknown line '" + key + "'");
        }
    }
    return out;
}

namespace {

// A frequency a loop of n samples holds a whole number of times (at least once).
double wholeCycles(double hz, std::size_t n)
{
    double seconds = double(n) / kRate;
    // 277.18 Hz over 8 s is 2217.44 cycles, which rounds to 2217 and gives 277.125 Hz. The floor
    // of one cycle keeps a very low frequency from becoming 0 Hz.
    return std::max(1.0, std::round(hz * seconds)) / seconds;
}

// The next value of a small generator of our own: the same on every machine.
std::uint32_t nextRandom(std::uint32_t& state)
{
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence does not depend on the
    // platform. Changing either constant changes the noise of existing descriptions.
    state = state * 1664525u + 1013904223u;
    return state;
}

void addNoise(part const& p, std::size_t first, std::size_t count, bool ring, std::vector<double>& mix)
{
    std::uint32_t state = p.seed;
    std::vector<double> n(count);
    // The upper 24 bits are mapped onto -1 up to just under 1: 0 gives -1 and 0x800000 gives 0.
    for (double& v : n)
        v = double(nextRandom(state) >> 8) / double(1u << 24) * 2.0 - 1.0;
    if (p.smooth > 0) {
        // Around a ring the filter's state at the start is the one it has at
        // the end: a second pass carries it over.
        double y = 0;
        for (int pass = ring ? 0 : 1; pass < 2; ++pass)
            for (std::size_t i = 0; i < count; ++i) {
                // With smooth 0.9 each output keeps nine tenths of the last one and takes a tenth
                // of the new value. Pass 0 must leave n untouched, so that pass 1 filters the same
                // raw noise.
                y = p.smooth * y + (1 - p.smooth) * n[i];
                if (pass == 1)
                    n[i] = y;
            }
        // Smoothing lowers the level, so the noise is scaled back to a peak of 1 and amp keeps its
        // meaning at any smoothing.
        double peak = 0;
        for (double v : n)
            peak = std::max(peak, std::fabs(v));
        if (peak > 0)
            for (double& v : n)
                v /= peak;
    }
    for (std::size_t i = 0; i < count; ++i)
        mix[first + i] += p.amp * n[i];
}

void addSine(part const& p, std::size_t first, std::size_t count, bool ring, std::vector<double>& mix)
{
    // parse refuses timed parts in a loop, so a looped tone fills the mix and the mix's length is
    // the length of the loop.
    double from = ring ? wholeCycles(p.from, mix.size()) : p.from;
    double to = ring ? from : p.to;
    double fadeSamples = p.decayMs * kRate / 1000.0;
    // A short fade in and out keeps a timed part from clicking.
    std::size_t edge = ring ? 0 : std::min<std::size_t>(count / 2, kRate / 500);
    for (std::size_t i = 0; i < count; ++i) {
        // The phase of a linear glide, taken afresh at each sample so that
        // no error piles up over a long sound.
        double t = double(i);
        // The frequency at sample t is from + (to - from) * t / count, and the phase is its
        // integral, hence the 2 in the divisor. A sweep from 100 to 300 Hz passes 200 Hz halfway;
        // without the 2 it would end at 500 Hz.
        double phase = 2 * std::numbers::pi * (from * t + (to - from) * t * t / (2.0 * double(count))) / kRate;
        double level = p.amp;
        if (fadeSamples > 0)
            level *= std::exp(-double(i) / fadeSamples);
        // edge is 44 samples, about 2 ms, or half of a part shorter than 88. Testing it for 0
        // avoids dividing by zero in rings and one-sample parts.
        if (edge && i < edge)
            level *= double(i) / double(edge);
        if (edge && count - i <= edge)
            level *= double(count - i - 1) / double(edge);
        mix[first + i] += level * std::sin(phase);
    }
}

// The stages are tested in order, so attack and decay win where they overlap the release. A zero
// attack or decay makes its test false, which avoids the division. With 10 10 0.5 30 on a 100 ms
// sound, 15 ms gives 0.75 and 85 ms gives 0.25.
double envelopeAt(sound const& s, double ms)
{
    if (ms < s.attack)
        return ms / s.attack;
    if (ms < s.attack + s.decay)
        return 1 - (1 - s.sustain) * (ms - s.attack) / s.decay;
    double releaseFrom = s.ms - s.release;
    if (s.release > 0 && ms >= releaseFrom)
        return s.sustain * std::max(0.0, (s.ms - ms) / s.release);
    return s.sustain;
}

} // namespace

std::vector<std::int16_t> render(sound const& s)
{
    std::size_t total = std::size_t(s.ms) * kRate / 1000;
    std::vector<double> mix(total, 0.0);
    for (part const& p : s.parts) {
        std::size_t first = std::size_t(p.atMs) * kRate / 1000;
        // The subtraction below is unsigned and would wrap for a part starting past the end.
        if (first >= total)
            continue;
        // In a 100 ms sound, a part from 90 ms for 50 ms starts at sample 1984 and gets the 221
        // samples left of 2205.
        std::size_t count = p.forMs ? std::min(total - first, std::size_t(p.forMs) * kRate / 1000) : total - first;
        if (p.kind == part::noise)
            addNoise(p, first, count, s.loop, mix);
        else
            addSine(p, first, count, s.loop, mix);
    }
    double tremolo = s.loop && s.tremoloHz > 0 ? wholeCycles(s.tremoloHz, total) : s.tremoloHz;
    std::vector<std::int16_t> out(total);
    for (std::size_t i = 0; i < total; ++i) {
        double v = mix[i];
        // The gain starts at 1 and dips to 1 - depth in mid-cycle, so a depth of 0.4 swings
        // between 1 and 0.6 and never amplifies.
        if (s.tremoloDepth > 0)
            v *= 1 - s.tremoloDepth * 0.5 * (1 - std::cos(2 * std::numbers::pi * tremolo * double(i) / kRate));
        if (s.hasEnvelope)
            v *= envelopeAt(s, double(i) * 1000.0 / kRate);
        // Parts add up, and two of amplitude 0.8 can reach 1.6, which would not fit in 16 bits.
        v = std::clamp(v, -1.0, 1.0);
        out[i] = std::int16_t(std::lround(v * 32767));
    }
    return out;
}

std::string wavFile(std::vector<std::int16_t> const& samples)
{
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto bytes = std::uint32_t(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so it is 36 header bytes plus the data,
    // while the whole header takes 44.
    std::string w = "RIFF" + le32(36 + bytes) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
                    le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(bytes);
    w.reserve(w.size() + bytes);
    for (std::int16_t v : samples)
        w += le16(std::uint16_t(v));
    return w;
}

} // namespace sndgen

// Writes "StM2" animation files for the tests and the fuzzer's seeds:
// header, global sounds, frames with their sounds and pictures of every
// pixel type, each payload in a stored (method 0) envelope.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace stm2 {

using bytes = std::vector<unsigned char>;

inline void le16(bytes& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void le32(bytes& b, std::uint32_t v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
inline void append(bytes& b, bytes const& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// A stored envelope holding a u32 length prefix and the data.
inline bytes envelope(bytes const& data)
{
    bytes payload;
    le32(payload, static_cast<std::uint32_t>(data.size()));
    append(payload, data);
    bytes e;
    le32(e, static_cast<std::uint32_t>(payload.size()));
    le32(e, static_cast<std::uint32_t>(payload.size()));
    le32(e, 0);
    append(e, payload);
    return e;
}

// 16-bit mono WAV of `frames` samples of `value`.
inline bytes wav(int frames, int value = 0, int rate = 22050)
{
    bytes w{'R', 'I', 'F', 'F'};
    le32(w, static_cast<std::uint32_t>(36 + 2 * frames));
    append(w, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(w, 16);
    le16(w, 1);
    le16(w, 1);
    le32(w, static_cast<std::uint32_t>(rate));
    le32(w, static_cast<std::uint32_t>(rate * 2));
    le16(w, 2);
    le16(w, 16);
    append(w, {'d', 'a', 't', 'a'});
    le32(w, static_cast<std::uint32_t>(2 * frames));
    for (int i = 0; i < frames; i++)
        le16(w, static_cast<unsigned>(value) & 0xFFFF);
    return w;
}

struct sound {
    unsigned type = 3; // 3 WAV, 22 speech, 23 Vorbis
    bool loop = false;
    bytes data; // the blob after its length prefix
};

struct picture {
    unsigned x = 0, y = 0, type = 1, w = 1, h = 1;
    bytes pixels; // after the payload's prefix
    std::optional<bytes> alpha;
};

struct frame {
    std::optional<sound> snd;
    std::vector<picture> pictures;
};

inline bytes soundRecord(sound const& s)
{
    bytes r;
    le32(r, 0);
    le16(r, s.type);
    le16(r, s.loop ? 1 : 0);
    le32(r, 0);
    append(r, envelope(s.data));
    return r;
}

inline bytes pictureRecord(picture const& p)
{
    bytes r;
    le16(r, p.x);
    le16(r, p.y);
    le32(r, 0);
    le32(r, 0);
    le16(r, p.type);
    le16(r, p.alpha ? 1 : 0);
    le16(r, p.w);
    le16(r, p.h);
    append(r, envelope(p.pixels));
    if (p.alpha) {
        le32(r, 0);
        append(r, envelope(*p.alpha));
    }
    return r;
}

inline bytes frameRecord(frame const& f)
{
    bytes body;
    le32(body, f.snd ? 1 : 0);
    if (f.snd)
        append(body, soundRecord(*f.snd));
    le32(body, static_cast<std::uint32_t>(f.pictures.size()));
    for (picture const& p : f.pictures)
        append(body, pictureRecord(p));
    bytes r;
    le32(r, static_cast<std::uint32_t>(body.size() + 4));
    append(r, body);
    return r;
}

struct file {
    std::uint32_t version = 0x00010001;
    std::uint32_t frameTime = 100;
    unsigned width = 200, height = 100;
    std::vector<sound> globals;
    std::vector<frame> frames;
    std::optional<std::uint32_t> statedFrames; // default: frames.size()

    bytes write() const
    {
        bytes b{'S', 't', 'M', '2'};
        le32(b, version);
        le32(b, frameTime);
        le32(b, statedFrames ? *statedFrames : static_cast<std::uint32_t>(frames.size()));
        le32(b, 0);
        le16(b, width);
        le16(b, height);
        le32(b, static_cast<std::uint32_t>(globals.size()));
        for (sound const& s : globals)
            append(b, soundRecord(s));
        for (frame const& f : frames)
            append(b, frameRecord(f));
        return b;
    }
};

// A picture at (0, 0) of the type and size with its payload as given.
inline picture sized(unsigned type, unsigned w, unsigned h, bytes pixels, std::optional<bytes> alpha = std::nullopt)
{
    picture p;
    p.type = type;
    p.w = w;
    p.h = h;
    p.pixels = std::move(pixels);
    p.alpha = std::move(alpha);
    return p;
}

// A 16-bit picture of one x-R5-G5-B5 colour.
inline picture solid16(unsigned x, unsigned y, unsigned w, unsigned h, unsigned colour)
{
    picture p;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    p.type = 1;
    for (unsigned i = 0; i < w * h; i++)
        le16(p.pixels, colour);
    return p;
}

// `count` frames of 100 ms: frame i shows a 2 x 2 picture at x = i and
// plays a sound of i + 1 samples, so both tell which frame it was.
inline file numbered(int count)
{
    file f;
    for (int i = 0; i < count; i++) {
        frame fr;
        fr.snd = sound{3, false, wav(i + 1)};
        fr.pictures.push_back(solid16(static_cast<unsigned>(i), 0, 2, 2, 0x7C00));
        f.frames.push_back(fr);
    }
    return f;
}

} // namespace stm2

// Speech and Ogg Vorbis blobs decoded into WAV images, and the memory file
// the decoders work in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "soundCodecFixtures.h"
#include "mSoundObj.h"
#include "mSoundXFile.h"

namespace soundDecode_test_unit {

namespace {

using soundfx::le32;
using soundfx::prefixed;

// Reads a little-endian value byte by byte, so p needs no alignment: 24 7D 00 00 (hex) gives
// 32036. The top byte is widened to unsigned first, because a value of 0x80 or more shifted by 24
// would not fit a signed int.
std::uint32_t at32(char const* p)
{
    auto const* u = reinterpret_cast<unsigned char const*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t(u[3]) << 24);
}

// A decoded WAV image with its 44-byte header in front of the samples. The accessors index fixed
// header offsets, so they may be used only once ok is true; on failure wav is empty.
struct image {
    bool ok = false;
    std::string wav; // without the prefix
    int channels() const { return static_cast<unsigned char>(wav[22]) | (static_cast<unsigned char>(wav[23]) << 8); }
    std::uint32_t rate() const { return at32(&wav[24]); }
    std::uint32_t riffSize() const { return at32(&wav[4]); }
    std::uint32_t dataSize() const { return at32(&wav[40]); }
    std::vector<std::int16_t> samples() const
    {
        // The division drops an odd last byte. memcpy avoids reading 16-bit values from an
        // unaligned address, but takes the host to be little-endian like the file.
        std::vector<std::int16_t> s((wav.size() - 44) / 2);
        std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
        return s;
    }
};

// The blob is taken by value because the decoders want a writable char*, and the caller's string
// must not be at risk. A null result leaves ok false.
image decode(std::string blob, char* (*decoder)(char*), void (*freer)(char*))
{
    image r;
    char* out = decoder(blob.data());
    if (!out)
        return r;
    r.ok = true;
    // The decoder's output starts with a 4-byte length that does not count itself, so the image
    // begins at out + 4. It is copied before the matching freer gives the buffer back.
    r.wav.assign(out + 4, at32(out));
    freer(out);
    return r;
}

image speech(std::string const& blob)
{
    return decode(blob, deCompressSpeex, freeSpeexMem);
}

// Takes a bare Ogg stream and adds the length prefix here, whereas speech() expects a blob that
// already carries one.
image vorbis(std::string const& stream)
{
    return decode(prefixed(stream), deCompressVorbis, freeVorbisMem);
}

// Energy of one frequency in a signal (Goertzel).
double toneEnergy(std::vector<std::int16_t> const& s, double hz, int rate)
{
    // a and b hold the last two states of the recurrence, and k is fixed by the frequency: 440 Hz
    // at 8000 gives about 1.88.
    double k = 2 * std::cos(2 * M_PI * hz / rate), a = 0, b = 0;
    for (auto x : s) {
        double c = x + k * a - b;
        b = a;
        a = c;
    }
    // The result is not divided by the signal's length, so compare only energies taken over the
    // same samples.
    return a * a + b * b - k * a * b;
}

TEST(XFile, FreshWriteGrowsInKilobyteStepsAndRetrievesItsLength)
{
    XFILE* x = _xfcreat();
    ASSERT_EQ(_xfputc(0x41, x), 0x41);
    EXPECT_EQ(x->capacity, 1024);
    // The first 4 bytes are kept for the length prefix, so one byte written puts the position at
    // 5.
    EXPECT_EQ(x->position, 5);
    EXPECT_EQ(x->length, 5);
    std::vector<char> big(2000, 'b');
    EXPECT_EQ(_xfwrite(big.data(), 1, big.size(), x), big.size());
    EXPECT_EQ(x->capacity, 2048); // ((5 + 2000) & ~1023) + 1024
    EXPECT_EQ(_xfprintf(x, "%d-%s", 42, "z"), 4);
    EXPECT_EQ(x->length, 2009);
    char* data = _xfretrievedata(x);
    ASSERT_NE(data, nullptr);
    // The prefix counts the payload alone: 2009 - 4 = 2005. The text below also starts at index
    // 2005, but for another reason: 4 prefix bytes, one 'A' and 2000 'b'.
    EXPECT_EQ(at32(data), 2005u);
    EXPECT_EQ(data[4], 'A');
    EXPECT_EQ(std::string(data + 2005, 4), "42-z");
    // Retrieving hands the buffer over to the caller. The XFILE is still closed as usual, and the
    // data is deleted separately with delete[].
    EXPECT_EQ(x->buffer, nullptr);
    _xfclose(x);
    delete[] data;
}

TEST(XFile, ReadOnlyBlobReadsSeeksAndRefusesWrites)
{
    std::string blob = prefixed("0123456789");
    XFILE* x = _xfcreat(blob.data(), true);
    ASSERT_NE(x, nullptr);
    char buf[12] = {};
    EXPECT_EQ(_xfread(buf, 4, 3, x), 2u); // 10 bytes left: copied, 2 whole elements
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_TRUE(_xfeof(x));
    EXPECT_EQ(_xfread(buf, 1, 1, x), 0u);
    EXPECT_EQ(_xfgetc(x), -1);

    // Positions count the 4-byte prefix, so payload offset n is position n + 4 and the end is 14.
    // Rows run in order on one file, each starting where the last left off: from 7, a step of -4
    // would reach 3, inside the prefix, and is refused without moving. Seeking exactly to the end
    // is allowed, one past it is not.
    struct seekCase {
        long offset;
        int whence;
        int result;
        int position;
    } const cases[] = {
        {0, 0, 0, 4},   {-1, 0, -1, 4}, {9, 0, 0, 13},  {1, 0, 0, 5},   {2, 1, 0, 7},
        {-4, 1, -1, 7}, {0, 2, 0, 14},  {1, 2, -1, 14}, {-3, 2, 0, 11}, {0, 3, -1, 11},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(_xfseek(x, c.offset, c.whence), c.result) << c.offset << "," << c.whence;
        EXPECT_EQ(x->position, c.position) << c.offset << "," << c.whence;
    }
    // The last successful seek left position 11, which is payload offset 7.
    EXPECT_EQ(_xfgetc(x), '7');
    EXPECT_EQ(_xfwrite("q", 1, 1, x), 0u);
    EXPECT_EQ(_xfputc('q', x), -1);
    // The refusals differ in value: _xfputc gives -1, while _xfwrite and _xfprintf give 0.
    EXPECT_EQ(_xfprintf(x, "q"), 0);
    EXPECT_EQ(_xfretrievedata(x), nullptr);
    _xfclose(x);
    EXPECT_EQ(blob, prefixed("0123456789")); // the caller's blob is untouched
}

TEST(XFile, WavHeaderWrittenIsReadBack)
{
    XFILE* x = _xfcreat();
    // The size passed is that of the whole image, the 44-byte header plus 8 bytes of samples.
    ASSERT_EQ(out_file_open(x, 44 + 8, 22050, 2), 1);
    for (int i = 0; i < 8; i++)
        _xfputc(i, x);
    // Seek offsets do not count the length prefix, so 12 is a plain WAV offset. read_wav_header
    // starts at the chunk after "WAVE", and the caller has to place it there.
    ASSERT_EQ(_xfseek(x, 12, 0), 0); // past "RIFF", its size and "WAVE"
    int rate = 0, channels = 0, bits = 0, size = 0;
    EXPECT_EQ(read_wav_header(x, &rate, &channels, &bits, &size), 1);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(size, 0x7FFFFFFF); // not yet patched
    _xfclose(x);

    // A data chunk with no "fmt " chunk before it leaves the format unknown, so the header is
    // refused with -1.
    std::string bad = prefixed("RIFF" + le32(0) + "WAVE" + "data" + le32(0));
    XFILE* r = _xfcreat(bad.data(), true);
    _xfseek(r, 12, 0);
    EXPECT_EQ(read_wav_header(r, &rate, &channels, &bits, &size), -1);
    _xfclose(r);
}

TEST(SampleConversion, SpeechValuesClipAndRoundHalfUp)
{
    // Rounding is floor(x + 0.5): -10.5 gives -10 and -0.51 gives -1. The limits are 32000 either
    // way, not those of 16 bits. NaN has to be caught, since converting it to an integer is
    // undefined.
    struct {
        float in;
        int out;
    } const cases[] = {{40000.0f, 32000}, {-33000.5f, -32000}, {10.5f, 11},      {-10.5f, -10},
                       {0.49f, 0},        {-0.51f, -1},        {32000.f, 32000}, {NAN, 0}};
    for (auto const& c : cases)
        EXPECT_EQ(speexToPcm16(c.in), c.out) << c.in;
}

TEST(SampleConversion, VorbisValuesScaleTruncateAndClamp)
{
    // The factor is 32767 and the fraction is dropped: 0.5 gives 16383.5, hence 16383. -32768
    // comes from clamping, as -1.0 gives only -32767. 1e30 must be clamped while still a float,
    // because an out-of-range conversion is undefined.
    struct {
        float in;
        int out;
    } const cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767},  {-1.5f, -32768},
                       {0.5f, 16383}, {-0.5f, -16383}, {1e30f, 32767}, {NAN, 0}};
    for (auto const& c : cases)
        EXPECT_EQ(vorbisToPcm16(c.in), c.out) << c.in;
}

TEST(SpeechDecode, OutputIsCutToTheHeadersTotal)
{
    // A frame is 160 samples or 320 bytes, so the header's total of 32000 cuts the output after
    // 100 of the 110 frames.
    auto packets = soundfx::speechPackets(440, 110); // 110 frames decode to 35,200 bytes
    image r = speech(soundfx::speechBlob(32000, packets));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.wav.size(), 44u + 32000u);
    EXPECT_EQ(r.dataSize(), 32000u);
    EXPECT_EQ(r.riffSize(), 32036u);
    EXPECT_EQ(r.rate(), 8000u);
    EXPECT_EQ(r.channels(), 1);
    EXPECT_EQ(r.wav.substr(0, 4), "RIFF");
    auto s = r.samples();
    std::vector<std::int16_t> tail(s.begin() + 1600, s.end()); // past the codec's start-up
    // The codec is lossy, so the samples are not compared one by one. It is enough that the
    // encoded tone far outweighs a frequency that was not put in.
    EXPECT_GT(toneEnergy(tail, 440, 8000), 50 * toneEnergy(tail, 1300, 8000));
}

TEST(SpeechDecode, LastFlagAndShortInputEndDecodingKeepingWhatWasDecoded)
{
    auto packets = soundfx::speechPackets(440, 10);
    std::string full = soundfx::speechBlob(100000, packets);
    // The last flag ends decoding even when more bytes follow.
    std::string trailing = full.substr(4) + le32(0) + le32(8) + "x";
    // Each packet is a last flag, a bit count and its bytes. The extra packet follows the flagged
    // one and must add nothing: 10 frames x 320 bytes = 3200.
    image r = speech(prefixed(trailing));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dataSize(), 3200u);

    // A packet cut short, and one over 200 bytes, end decoding; the earlier
    // frames stay and the sizes are patched to them.
    std::vector<soundfx::speechPacket> three(packets.begin(), packets.begin() + 3);
    std::string body = soundfx::speechBlob(100000, three).substr(4);
    // Three bytes are missing from the third packet, so two frames remain, 640 bytes, although the
    // header promised 100000.
    std::string cut = body.substr(0, body.size() - 3);
    image c = speech(prefixed(cut));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.dataSize(), 640u);
    EXPECT_EQ(c.wav.size(), 44u + 640u);

    // 1601 bits need 201 bytes, one more than a packet may have. Only the frame before it
    // survives, 320 bytes.
    std::string oversized = soundfx::speechBlob(100000, {packets[0], {std::string(201, '\0'), 1601}}).substr(4);
    image o = speech(prefixed(oversized));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.dataSize(), 320u);
    image most = speech(soundfx::speechBlob(100000, {packets[0], {std::string(200, '\0'), 1600}}));
    ASSERT_TRUE(most.ok);
    // 200 bytes is still accepted. The bound is a minimum because the test does not fix how much
    // such a packet decodes to.
    EXPECT_GE(most.dataSize(), 640u);
}

TEST(SpeechDecode, RefusedBlobsGiveNoImage)
{
    auto packets = soundfx::speechPackets(440, 2);
    std::string good = soundfx::speechBlob(640, packets).substr(4);
    // Overwrites one 32-bit header field in a copy and adds the prefix again. good has its prefix
    // removed, so offsets count from the start of the speech header.
    auto with = [&](int offset, std::int32_t value) {
        std::string b = good;
        std::memcpy(&b[static_cast<std::size_t>(offset)], le32(static_cast<std::uint32_t>(value)).data(), 4);
        return prefixed(b);
    };
    struct {
        char const* what;
        std::string blob;
    } const cases[] = {
        {"mode 3", soundfx::speechBlob(640, packets, 3)},
        {"negative mode", with(40, -1)},
        {"bit-stream version 2", with(28, 2)},
        {"newer mode version", with(44, 5)},
        {"no channels", with(48, 0)},
        {"three channels", with(48, 3)},
        {"rate 0", with(36, 0)},
        {"under 80 bytes", prefixed(good.substr(0, 79))},
        {"empty", prefixed("")},
    };
    for (auto const& c : cases)
        EXPECT_FALSE(speech(c.blob).ok) << c.what;
    // The unchanged blob must decode, or the refusals above could have a cause other than the
    // changed field.
    EXPECT_TRUE(speech(prefixed(good)).ok);
}

// A header may promise any total: what a blob decodes to is bounded all the
// same. Packets of zero bits decode 320 silent frames each, 100 KB of
// samples from 208 bytes of input.
TEST(SpeechDecode, OutputStopsAtTheDecodersBoundWhateverTheHeaderPromises)
{
    // One packet yields 320 frames of 320 bytes, 102400 bytes. Dividing the bound by that and
    // adding 8 makes the input decode to more than the bound.
    int packets = kMaxDecodedSoundBytes / (320 * 320) + 8;
    std::string body = soundfx::speechHeader(0x7FFFFFFF) + le32(0);
    // Offset 64 holds the number of frames per packet, raised here to 320.
    std::memcpy(&body[64], le32(320).data(), 4);
    for (int i = 0; i < packets; i++)
        body += le32(i + 1 == packets ? 1u : 0u) + le32(1600) + std::string(200, '\0');
    std::string blob = prefixed(body);
    char* out = deCompressSpeex(blob.data());
    ASSERT_NE(out, nullptr);
    std::uint32_t length = at32(out);
    // 4 skips the length prefix, and 40 is the offset of the data size within the WAV header.
    std::uint32_t data = at32(out + 4 + 40);
    freeSpeexMem(out);
    EXPECT_EQ(data, static_cast<std::uint32_t>(kMaxDecodedSoundBytes));
    EXPECT_EQ(length, data + 44);
}

TEST(SpeechDecode, ImageParsesAsWaveData)
{
    image r = speech(soundfx::speechBlob(3200, soundfx::speechPackets(300, 10), 0, "skipped comment"));
    ASSERT_TRUE(r.ok);
    // decode() stripped the prefix, and _xfcreat needs it back to know where the data ends. The
    // string must outlive x, which reads from it.
    std::string withPrefix = le32(static_cast<std::uint32_t>(r.wav.size())) + r.wav;
    XFILE* x = _xfcreat(withPrefix.data(), true);
    _xfseek(x, 12, 0);
    int rate = 0, channels = 0, bits = 0, size = 0;
    EXPECT_EQ(read_wav_header(x, &rate, &channels, &bits, &size), 1);
    EXPECT_EQ(size, 3200);
    EXPECT_EQ(rate, 8000);
    _xfclose(x);
}

// Borrows the string, which must outlive the reader. pos never passes the string's size, so the
// subtraction in memRead cannot wrap.
struct memReader {
    std::string const* data;
    std::size_t pos = 0;
};

std::size_t memRead(void* dst, std::size_t size, std::size_t count, void* src)
{
    auto* m = static_cast<memReader*>(src);
    std::size_t n = std::min(size * count, m->data->size() - m->pos);
    std::memcpy(dst, m->data->data() + m->pos, n);
    m->pos += n;
    // Follows fread: whole elements are counted, and 0 means the end. The test on size avoids a
    // division by zero.
    return size ? n / size : 0;
}

// The reference: libvorbisfile's float output under the same rule.
std::vector<std::int16_t> referenceDecode(std::string const& stream, int& channels, long& rate)
{
    memReader m{&stream};
    OggVorbis_File vf;
    // With no seek callback libvorbisfile reads the stream straight through, and with no close
    // callback ov_clear leaves m alone.
    ov_callbacks cb{memRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0)
        return {};
    vorbis_info* vi = ov_info(&vf, -1);
    channels = vi->channels;
    rate = vi->rate;
    std::vector<std::int16_t> out;
    float** pcm;
    int section;
    long n;
    // n counts frames per channel. 0 is the end and a negative value an error, and both stop the
    // loop. The output has one array per channel, interleaved here as WAV wants it.
    while ((n = ov_read_float(&vf, &pcm, 1024, &section)) > 0)
        for (long i = 0; i < n; i++)
            for (int c = 0; c < channels; c++) {
                // The product is formed in float and widened only afterwards. Multiplying in
                // double could truncate differently and break the exact match.
                double v = std::trunc(double(pcm[c][i] * 32767.f));
                out.push_back(static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)));
            }
    ov_clear(&vf);
    return out;
}

TEST(VorbisDecode, MatchesTheReferenceDecoderSampleForSample)
{
    struct {
        int rate, channels, samples;
    } const cases[] = {{44100, 1, 44100}, {22050, 2, 30000}, {8000, 1, 100}};
    for (auto const& c : cases) {
        std::string stream = soundfx::vorbisStream(1000, c.rate, c.channels, c.samples);
        int channels = 0;
        long rate = 0;
        auto want = referenceDecode(stream, channels, rate);
        // Without this check a reference that failed to open would be an empty list to compare
        // against.
        ASSERT_FALSE(want.empty());
        image r = vorbis(stream);
        ASSERT_TRUE(r.ok) << c.rate;
        EXPECT_EQ(r.channels(), c.channels);
        EXPECT_EQ(r.rate(), static_cast<std::uint32_t>(c.rate));
        // want holds the values of all channels, so 2 bytes per entry gives the data size without
        // the channel count.
        EXPECT_EQ(r.dataSize(), want.size() * 2);
        EXPECT_EQ(r.riffSize(), want.size() * 2 + 36);
        EXPECT_EQ(r.samples(), want) << c.rate << " Hz, " << c.channels << " channels";
    }
}

TEST(VorbisDecode, ChainedStreamsGiveTheFirstOnly)
{
    std::string first = soundfx::vorbisStream(500, 22050, 1, 5000);
    std::string second = soundfx::vorbisStream(900, 44100, 2, 5000);
    image alone = vorbis(first);
    image chained = vorbis(first + second);
    ASSERT_TRUE(alone.ok);
    ASSERT_TRUE(chained.ok);
    // The second stream differs in rate and channel count, so equality of the whole images covers
    // the header as well as the samples.
    EXPECT_EQ(chained.wav, alone.wav);
}

TEST(VorbisDecode, BrokenInputGivesNoImageAndAnEndedStreamKeepsItsSamples)
{
    std::string stream = soundfx::vorbisStream(700, 22050, 1, 5 * 22050);
    // Where the third header ends: the first audio page starts after it.
    std::size_t audio = stream.find("OggS", stream.find("OggS", 1) + 1);
    ASSERT_NE(audio, std::string::npos);
    struct {
        char const* what;
        std::string input;
    } const nulls[] = {
        {"not Ogg", std::string(10000, 'x')},
        {"short text", "hello"},
        {"empty", ""},
        {"first page only", stream.substr(0, stream.find("OggS", 1))},
        {"headers cut", stream.substr(0, audio - 10)},
        {"identification header broken",
         [&] {
             std::string s = stream;
             // An Ogg page header takes 27 bytes and its one-entry segment table 1, so the packet
             // starts at 28. Byte 30 is then the second letter of its "vorbis" signature.
             s[30] ^= 0x55;
             return s;
         }()},
    };
    for (auto const& c : nulls)
        EXPECT_FALSE(vorbis(c.input).ok) << c.what;

    image full = vorbis(stream);
    // Ten bytes of the last page's header are kept, so the input ends inside a page and not neatly
    // between two.
    image cut = vorbis(stream.substr(0, stream.rfind("OggS") + 10)); // the last page cut short
    ASSERT_TRUE(full.ok);
    ASSERT_TRUE(cut.ok);
    EXPECT_GT(cut.dataSize(), 0u);
    EXPECT_LT(cut.dataSize(), full.dataSize());
    EXPECT_EQ(cut.wav.size(), 44 + cut.dataSize());
    EXPECT_EQ(full.wav.substr(44, cut.dataSize()), cut.wav.substr(44)); // a prefix of the whole
}

} // namespace

} // namespace soundDecode_test_unit

// sndgen: descriptions read strictly, sounds that are the same bytes on
// every run, tones at their pitch, loops without a seam; and the shipped
// sounds as the client reads them.
#include <gtest/gtest.h>

#include <mSoundObj.h>
#include <mStream.h>
#include <mSuitCase.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sndgen.h"

namespace {

using sndgen::kRate;

// Tests the parser, the renderer and the command-line tool, then the shipped sounds through the
// client's own loading classes. Rendered samples are judged by figures that follow from the
// description: rising zero crossings for pitch, the peak for amplitude, and for loops the step
// across the seam against the largest step inside. The tool is run from SNDGEN_PATH and the
// shipped sounds are read from SOUNDS_BIN, so both must exist before the tests run.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The largest step between neighbouring samples, and the step from the
// last sample back to the first.
struct steps {
    int inside = 0, seam = 0;
};
// v must hold at least one sample, because front and back are undefined on an empty vector.
steps stepsOf(std::vector<int16_t> const& v)
{
    steps s;
    for (size_t i = 1; i < v.size(); ++i)
        s.inside = std::max(s.inside, std::abs(int(v[i]) - int(v[i - 1])));
    s.seam = std::abs(int(v.front()) - int(v.back()));
    return s;
}

// EXPECT_EQ records a failure but carries on, so an empty result is replaced by a default sound
// instead of being indexed.
sndgen::sound one(std::string const& text)
{
    std::vector<sndgen::sound> all = sndgen::parse(text);
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? sndgen::sound{} : all[0];
}

TEST(Sndgen, DescriptionsAreReadStrictly)
{
    struct badCase {
        char const* text;
        char const* message;
    };
    badCase const cases[] = {
        {"tone 440 0.5\n", "1: 'tone' before any sound"},
        {"sound a 100\nsound a 50\n", "2: a second sound named a"},
        {"sound ../a 100\n", "1: a sound needs a plain name"},
        {"sound a 0\n", "1: length 0 is outside 1-60000"},
        {"sound a 100 forever\n", "1: 'forever' is not 'loop'"},
        {"sound a 100\n\ntone 440\n", "3: expected 2 to 5 numbers"},
        {"sound a 100\ntone 440 1.5\n", "2: amplitude 1.5 is outside 0-1"},
        {"sound a 100\ntone 30000 0.5\n", "2: frequency 30000 is outside 1-11025"},
        {"sound a 100\ntone 440 x\n", "2: 'x' is not a number"},
        {"sound a 100\ntone 440 nan\n", "2: 'nan' is not a number"},
        {"sound a 100\ntone 440 0.5 200\n", "2: the part starts after its sound ends"},
        {"sound a 100 loop\nsweep 100 200 0.5\n", "2: a looped sound takes only steady tones and noise"},
        {"sound a 100 loop\nenvelope 1 1 1 1\n", "2: a looped sound has no envelope"},
        {"sound a 100\nnoise 0.5 1 1.2\n", "2: smoothing 1.2 is outside 0-0.99"},
        {"sound a 100\nchord 1 2\n", "2: unknown line 'chord'"},
    };
    // The whole message is compared, line number included, so rewording an error or reordering the
    // parser's checks can break a case. The blank line in the "tone 440" case shows that skipped
    // lines are still counted.
    for (badCase const& c : cases) {
        try {
            sndgen::parse(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (std::runtime_error const& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    // A line holding only a comment, a trailing comment and CRLF endings must all be accepted, and
    // the tone must land in sound a, the one open at that point.
    std::vector<sndgen::sound> fine =
        sndgen::parse("# head\r\nsound a 10 # short\r\ntone 440 0.5\r\nsound b 20 loop\n");
    ASSERT_EQ(fine.size(), 2u);
    EXPECT_EQ(fine[0].parts.size(), 1u);
    EXPECT_TRUE(fine[1].loop);
}

TEST(Sndgen, TonesSoundAtTheirPitchForTheirTime)
{
    std::vector<int16_t> v = sndgen::render(one("sound a 1000\ntone 441 0.5\n"));
    ASSERT_EQ(v.size(), size_t(kRate));
    int rising = 0, peak = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        // One rise from negative to non-negative marks one cycle. The first sample is already 0,
        // so the first cycle's start is not counted, which the tolerance of 1 below allows for.
        rising += v[i - 1] < 0 && v[i] >= 0;
        peak = std::max(peak, std::abs(int(v[i])));
    }
    EXPECT_NEAR(rising, 441, 1);
    // Half of full scale is about 16384, but at 50 samples a cycle the nearest sample to the crest
    // is 12/50 of the way round. That gives 0.998 of the peak, about 16351, hence the margin of
    // 40.
    EXPECT_NEAR(peak, 16384, 40);

    // A timed part is silent outside its time, and an envelope ends at 0.
    std::vector<int16_t> late = sndgen::render(one("sound a 100\ntone 1000 0.5 50 20\n"));
    for (size_t i = 0; i < late.size(); ++i) {
        // The bounds repeat render's integer rounding, so only samples 1102 to 1542 may sound.
        if (i < size_t(kRate) * 50 / 1000 || i >= size_t(kRate) * 70 / 1000) {
            EXPECT_EQ(late[i], 0) << i;
        }
    }
    std::vector<int16_t> faded = sndgen::render(one("sound a 100\nnoise 0.8 3\nenvelope 10 10 0.5 30\n"));
    // The last sample lies about 0.045 ms before the end, where the release has brought the
    // envelope down to about 0.00076. Noise of peak 0.8 then gives at most about 20.
    EXPECT_LE(std::abs(int(faded.back())), 40);
    EXPECT_EQ(faded.front(), 0);
}

TEST(Sndgen, LoopsJoinWithoutASeam)
{
    // 441 Hz does not fit 0.7 s a whole number of times: the loop tunes it.
    struct loopCase {
        char const* text;
    };
    loopCase const cases[] = {
        {"sound a 700 loop\ntone 441 0.6\n"},
        {"sound a 700 loop\nnoise 0.5 9 0.9\n"},
        {"sound a 8000 loop\ntone 110 0.3\ntone 277.18 0.2\nnoise 0.2 5 0.95\ntremolo 0.3 0.4\n"},
    };
    for (loopCase const& c : cases) {
        steps s = stepsOf(sndgen::render(one(c.text)));
        // Silence would pass the seam test with 0 against 0, so some movement is required first.
        EXPECT_GT(s.inside, 0) << c.text;
        EXPECT_LE(s.seam, s.inside) << c.text;
    }
    // 308.7 cycles of 441 Hz in 0.7 s: the loop plays 309 whole ones.
    std::vector<int16_t> tuned = sndgen::render(one("sound a 700 loop\ntone 441 0.6\n"));
    int rising = 0;
    for (size_t i = 1; i < tuned.size(); ++i)
        rising += tuned[i - 1] < 0 && tuned[i] >= 0;
    // The last cycle closes across the seam, so the rise from the last sample to the first is
    // counted along with those inside.
    EXPECT_EQ(rising + (tuned.back() < 0 && tuned.front() >= 0), 309);
}

TEST(Sndgen, TheToolWritesTheSameBytesEveryRun)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    std::string dir = std::filesystem::temp_directory_path() / ("sndgen_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir + "/1");
    std::filesystem::create_directories(dir + "/2");
    std::ofstream(dir + "/s.snd") << "sound hum 300 loop\ntone 220 0.4\nnoise 0.2 4 0.5\nsound pip 50\ntone 2000 0.3\n";
    for (char const* out : {"/1", "/2"})
        ASSERT_EQ(std::system((std::string(SNDGEN_PATH) + " " + dir + "/s.snd " + dir + out).c_str()), 0);
    for (char const* name : {"/hum.wav", "/pip.wav"}) {
        std::string a = readFile(dir + "/1" + name);
        // 44 header bytes and two for each sample: hum has 6615 samples and 13,274 bytes, pip has
        // 1102 samples and 2248 bytes. name[1] is the letter after the slash.
        EXPECT_EQ(a.size(), 44u + 2u * (size_t(kRate) * (name[1] == 'h' ? 300 : 50) / 1000));
        EXPECT_EQ(a, readFile(dir + "/2" + name));
    }
    // Six numbers are one more than a tone takes. Only the exit status is checked, so the expected
    // error message is discarded.
    std::ofstream(dir + "/bad.snd") << "sound a 10\ntone 1 2 3 4 5 6\n";
    EXPECT_NE(std::system((std::string(SNDGEN_PATH) + " " + dir + "/bad.snd " + dir + " 2>/dev/null").c_str()), 0);
    std::filesystem::remove_all(dir);
}

// The samples of a 16-bit mono sound effect.
std::vector<int16_t> samplesOf(Qor::mSoundEffect* e)
{
    auto const* p = static_cast<unsigned char const*>(e->getData());
    std::vector<int16_t> v(e->getDataLength() / 2);
    // Joining the bytes low first gives the same samples on any host and needs no alignment of the
    // effect's data.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(p[2 * i] | p[2 * i + 1] << 8);
    return v;
}

TEST(ShippedSounds, ArchivesHoldTheirEntriesAndTheAmbientLoops)
{
    struct archiveCase {
        char const* file;
        size_t entries;
        int loops; // the entry that must loop, or -1
    };
    archiveCase const cases[] = {
        {"wubrikol/stdsnda.sui", 7, 6},
        {"wubrikol/zqtsnda.sui", 5, 3},
        {"DRUVSlots/DRUVlobbyAudioa.sui", 6, -1},
    };
    for (archiveCase const& c : cases) {
        Qor::mSuitCase archive((std::string(SOUNDS_BIN) + "/" + c.file).c_str());
        // ASSERT rather than EXPECT, because the loop below loads entries by index up to this
        // count.
        ASSERT_EQ(size_t(archive.getCount()), c.entries) << c.file;
        for (size_t i = 0; i < c.entries; ++i) {
            Qor::mSoundEffect* e = archive.loadSound(int(i), false);
            ASSERT_NE(e, nullptr) << c.file << " " << i;
            EXPECT_EQ(e->getRate(), kRate);
            EXPECT_GT(e->getDuration(), 20);
            // The -1 of an archive without a loop matches no index, so its entries get only the
            // checks above.
            if (int(i) == c.loops) {
                steps s = stepsOf(samplesOf(e));
                EXPECT_LE(s.seam, s.inside) << c.file << " " << i;
            }
            e->release();
        }
    }
    Qor::mSoundStream* ambient =
        Qor::mSoundStream::create((std::string(SOUNDS_BIN) + "/DRUVSlots/DRUV_Lobby1.wav").c_str());
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->getDuration(), 8000);
    ambient->release();
    std::string wav = readFile(std::string(SOUNDS_BIN) + "/DRUVSlots/DRUV_Lobby1.wav");
    // Eight seconds make 352,844 bytes with the header. This must stop the test on failure, since
    // the subtraction below would wrap for a file shorter than 44 bytes.
    ASSERT_EQ(wav.size(), 44u + 2u * 8u * size_t(kRate));
    std::vector<int16_t> v((wav.size() - 44) / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(uint8_t(wav[44 + 2 * i]) | uint8_t(wav[45 + 2 * i]) << 8);
    steps s = stepsOf(v);
    EXPECT_LE(s.seam, s.inside);
}

} // namespace

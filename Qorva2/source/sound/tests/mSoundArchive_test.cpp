// The archive loader of sounds: data clamped to what is there, compressed
// forms, and data that is no wave.
#include <gtest/gtest.h>

#include <memory>

#include "mSoundObj.h"
#include "soundCodecFixtures.h"
#include "../../core/tests/suiArchiveFixture.h"

namespace mSoundArchive_test_unit {

using namespace suikit;
using Qor::mSuitCase;
using Qor::tocEntry;

// Builds small archives in memory and checks what loadSound makes of their sound entries. The
// first test covers plain waves, a data chunk longer than its bytes, damaged compressed entries
// and a RIFF file that is no wave; the second covers valid speech and Vorbis. Bad compressed data
// is expected to give null, while a bad plain wave throws.
TEST_F(SuitCase, SoundsClampTheirDataToWhatIsThere)
{
    entry s8{tocEntry::sound, 0, 0, 0, payload(wave(2, 8000, 8, {1, 2, 3, 4}))};
    entry lying{tocEntry::sound, 0, 0, 0, payload(wave(1, 8000, 16, {1, 0, 2, 0, 3}, 100000))};
    // The prefix announces 5 bytes but only 2 follow.
    entry speexBadPrefix{tocEntry::speex, 0, 0, 0, {5, 0, 0, 0, 1, 2}};
    entry speex{tocEntry::speex, 0, 0, 0, payload({1, 2, 3})};
    entry vorbis{tocEntry::vorbis, 0, 0, 0, payload({1, 2, 3})};
    entry notWave{tocEntry::sound, 0, 0, 0, payload({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '})};
    std::unique_ptr<mSuitCase> a(open(build({s8, lying, speexBadPrefix, speex, vorbis, notWave})));
    ref<Qor::mSoundEffect> b(a->loadSound(0, false));
    EXPECT_EQ(b->getBits(), 8);
    EXPECT_EQ(b->getChannels(), 2);
    EXPECT_EQ((Bytes(b->getData(), b->getData() + 4)), (Bytes{1, 2, 3, 4}));
    ref<Qor::mSoundEffect> c(a->loadSound(1, true));
    // The data chunk claims 100000 bytes; 5 are there, 4 make whole samples.
    EXPECT_EQ(c->getDataLength(), 4u);
    // Loading the entry again while c still holds it must give the very same object.
    ref<Qor::mSoundEffect> cached(a->loadSound(1, true));
    EXPECT_EQ(cached.get(), c.get());
    EXPECT_EQ(a->loadSound(2, false), nullptr);
    // Garbage in compressed speech and Vorbis entries gives no sound.
    EXPECT_EQ(a->loadSound(3, false), nullptr);
    EXPECT_EQ(a->loadSound(4, false), nullptr);
    EXPECT_EQ(errorOf([&] { a->loadSound(5, false); }), "Invalid wav data");
}

TEST_F(SuitCase, SpeechAndVorbisEntriesLoadAsSixteenBitEffects)
{
    auto bytes = [](std::string const& s) { return Bytes(s.begin(), s.end()); };
    std::string speech = soundfx::speechBlob(3200, soundfx::speechPackets(440, 12));
    std::string ogg = soundfx::vorbisStream(440, 22050, 2, 4000);
    entry sp{tocEntry::speex, 0, 0, 0, bytes(speech)};
    entry vo{tocEntry::vorbis, 0, 0, 0, payload(bytes(ogg))};
    std::unique_ptr<mSuitCase> a(open(build({sp, vo})));
    ref<Qor::mSoundEffect> s(a->loadSound(0, false));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->getRate(), 8000);
    EXPECT_EQ(s->getChannels(), 1);
    EXPECT_EQ(s->getBits(), 16);
    // At 16 bits mono, 3200 bytes are 1600 samples, or 200 ms at 8000 Hz.
    EXPECT_EQ(s->getDataLength(), 3200u);
    ref<Qor::mSoundEffect> v(a->loadSound(1, false));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_EQ(v->getRate(), 22050);
    EXPECT_EQ(v->getChannels(), 2);
    // 4000 frames of two channels with two bytes each make 16000 bytes.
    EXPECT_EQ(v->getDataLength(), 4000u * 2 * 2);
}

} // namespace mSoundArchive_test_unit

// Resource archives: the container - header, table of contents, envelopes,
// compression, raw entries and the version trailer - its error texts, and
// damaged or hostile archives. The loaders of pictures, fonts and sounds
// are tested beside them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mLZSS.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "suiTestKit.h"
#include "suiArchiveFixture.h"

namespace mSuitCase_test_unit {

using namespace suikit;
using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mSize;
using Qor::mSuitCase;
using Qor::mSuitCasePacker;
using Qor::tocEntry;

// ---- writer layout -------------------------------------------------------------

TEST_F(SuitCase, EmptyArchiveAndVersionTrailer)
{
    {
        // The archive is written by the packer's destructor, so the inner scope has to close
        // before the file is read back. Most tests here rely on that instead of calling finish.
        mSuitCasePacker p(path("empty.sui").c_str());
    }
    Bytes empty = readFile(path("empty.sui"));
    // With no entries and the version left at 0, the file is just the ten-byte header: nothing is
    // written for a version of 0.
    EXPECT_EQ(empty, (Bytes{'S', 'u', 'I', 't', 1, 0, 1, 0, 0, 0}));

    {
        mSuitCasePacker p(path("v3.sui").c_str());
        p.setVersion(3);
    }
    Bytes v3 = readFile(path("v3.sui"));
    // 18 is the 10-byte header plus an 8-byte trailer: a four-letter tag at offset 10 and the
    // version as a little-endian 32-bit number at offset 14.
    ASSERT_EQ(v3.size(), 18u);
    EXPECT_EQ(std::string(v3.begin() + 10, v3.begin() + 14), "VeRs");
    EXPECT_EQ(getLE32(v3, 14), 3u);

    std::unique_ptr<mSuitCase> a(new mSuitCase(path("v3.sui").c_str()));
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->getVersion(), 3u);
    // In an archive without entries, index 0 is already out of range. getType answers 0 for it
    // instead of throwing, unlike the load methods.
    EXPECT_EQ(a->getType(0), 0u);
    EXPECT_EQ(a->getType(-1), 0u);
    EXPECT_EQ(a->getCountType(tocEntry::image16Bit), 0);
    std::unique_ptr<mSuitCase> b(new mSuitCase(path("empty.sui").c_str()));
    EXPECT_EQ(b->getVersion(), 0u);
}

// Reader and writer are things of types 54 and 55; each keeps its option in
// an extension block under its own type: the alpha-caching byte (1 = on) and
// the archive version.
TEST_F(SuitCase, ThingTypesAndOptionBlocks)
{
    std::unique_ptr<mSuitCase> a(open(build({})));
    EXPECT_EQ(a->getThingType(), 54);
    // The pointer is fetched once and read again after each setAlphaCaching call, so the setter
    // has to change the existing block in place. A setter that replaced the block would leave this
    // pointer stale.
    auto const* caching = static_cast<uint8_t const*>(a->getExtension(54));
    ASSERT_NE(caching, nullptr);
    EXPECT_EQ(*caching, 1);
    a->setAlphaCaching(mSuitCase::alphaCacheOff);
    EXPECT_EQ(*caching, 2);
    a->setAlphaCaching(mSuitCase::alphaCacheOn);
    EXPECT_EQ(*caching, 1);

    mSuitCasePacker p(path("t.sui").c_str());
    EXPECT_EQ(p.getThingType(), 55);
    auto const* version = static_cast<uint32_t const*>(p.getExtension(55));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, 0u);
    p.setVersion(7);
    EXPECT_EQ(*version, 7u);
    p.finish();
}

TEST_F(SuitCase, VersionOnlyFromTheLastEightBytes)
{
    // The tag is followed by 7 in little-endian order, the same eight bytes the packer writes for
    // setVersion(7).
    Bytes trailer = {'V', 'e', 'R', 's', 7, 0, 0, 0};
    std::unique_ptr<mSuitCase> a(open(build({}, trailer)));
    EXPECT_EQ(a->getVersion(), 7u);
    Bytes buried = trailer;
    // One extra byte moves the tag to nine bytes before the end. The last eight bytes then start
    // with 'e', so the reader finds no trailer and reports version 0, though the tag is still in
    // the file.
    buried.push_back(0);
    std::unique_ptr<mSuitCase> b(open(build({}, buried)));
    EXPECT_EQ(b->getVersion(), 0u);
}

TEST_F(SuitCase, RawEntryKindsRoundTrip)
{
    // Pairs the type given to add with the number getType must report for it after reading. The
    // two numberings differ, and a type without a kind of its own reports 0, the same answer as an
    // index out of range.
    struct Case {
        tocEntry::scObjType type;
        unsigned kind;
    };
    // The JPEG has to stay at index 6: the body is swapped for a real picture by that number
    // below, and loadBitmap is called with it. A row inserted above it would break both. The last
    // row uses 300, a value given by cast, to show that an unknown type survives the trip and
    // reports 0.
    std::vector<Case> cases = {
        {tocEntry::type4, 3},   {tocEntry::html, 6},         {tocEntry::rawData, 9},
        {tocEntry::dialog, 10}, {tocEntry::menu, 11},        {tocEntry::animCtl, 12},
        {tocEntry::jpeg, 1},    {tocEntry::themeHeader, 13}, {tocEntry::type18, 0},
        {tocEntry::type19, 14}, {tocEntry::colorXForm, 15},  {tocEntry::type21, 0},
        {tocEntry::speex, 16},  {tocEntry::vorbis, 17},      {static_cast<tocEntry::scObjType>(300), 0}};
    std::vector<Bytes> bodies;
    {
        mSuitCasePacker p(path("raw.sui").c_str());
        for (size_t i = 0; i < cases.size(); i++) {
            // Lengths grow by 37 per entry, from 0 for the first to 518 for the last (14 * 37),
            // and each body has its own letter. That covers the empty entry and makes a mixed-up
            // index visible in the content.
            Bytes body(i * 37, static_cast<unsigned char>('a' + i));
            if (i == 6)
                body.assign(kGreyJpeg, kGreyJpeg + sizeof kGreyJpeg);
            bodies.push_back(body);
            // add returns the entry's index. With only raw entries in the archive, this is simply
            // the order of adding.
            EXPECT_EQ(p.add(body.data(), body.size(), cases[i].type), static_cast<int>(i));
        }
    }
    std::unique_ptr<mSuitCase> a(new mSuitCase(path("raw.sui").c_str()));
    ASSERT_EQ(a->count, static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); i++) {
        int index = static_cast<int>(i);
        EXPECT_EQ(a->getType(index), cases[i].kind) << i;
        std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(index, false));
        // A loaded blob starts with the four-byte length prefix, so it is 4 longer than the bytes
        // that were added, and the content starts at offset 4. The empty first entry therefore
        // loads as 4 bytes, not as null.
        ASSERT_EQ(blob->getLength(), bodies[i].size() + 4) << i;
        EXPECT_EQ(Bytes(blob->getData() + 4, blob->getData() + blob->getLength()), bodies[i]) << i;
    }
    // A JPEG written as raw data has no size in its record: it loads at the
    // picture's own size.
    ref<mBitmap> jpeg(a->loadBitmap(6, false));
    ASSERT_TRUE(jpeg.get());
    EXPECT_EQ(jpeg->getSize().width, 16);
    EXPECT_EQ(jpeg->getSize().height, 8);
}

TEST_F(SuitCase, CompressedOnlyWhenStrictlyShorter)
{
    // The fixed seed gives the same noise on every run, so whether the bytes compress doesn't vary
    // between runs.
    std::mt19937 rng(3);
    Bytes noise(1000);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    Bytes runs(1000, 'z');
    {
        mSuitCasePacker p(path("c.sui").c_str());
        p.add(runs.data(), runs.size(), tocEntry::rawData);
        p.add(noise.data(), noise.size(), tocEntry::rawData);
        p.setVersion(9);
    }
    Bytes file = readFile(path("c.sui"));
    // Each stored payload is preceded by a 12-byte envelope of raw length, stored length and
    // method. Method 1 means compressed, 0 means stored as is. The raw length is 1004 here, the
    // 1000 bytes plus their length prefix.
    envelope e0 = envelopeOf(file, 0), e1 = envelopeOf(file, 1);
    EXPECT_EQ(e0.method, 1u);
    EXPECT_EQ(e0.raw, 1004u);
    EXPECT_LT(e0.stored, e0.raw);
    // Noise doesn't shrink, so the packer gives up the compressed attempt and stores the payload
    // itself. Raw and stored lengths must then agree.
    EXPECT_EQ(e1.method, 0u);
    EXPECT_EQ(e1.raw, 1004u);
    EXPECT_EQ(e1.stored, 1004u);
    // The file ends right after the trailer: no bytes of a longer attempt
    // stay behind it.
    EXPECT_EQ(file.size(), 10u + 24 + 12 + e0.stored + 12 + 1004 + 8);
    std::unique_ptr<mSuitCase> a(open(file));
    EXPECT_EQ(a->getVersion(), 9u);
    for (int i = 0; i < 2; i++) {
        std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(i, false));
        Bytes const& src = i ? noise : runs;
        ASSERT_EQ(blob->getLength(), 1004u);
        EXPECT_EQ(std::memcmp(blob->getData() + 4, src.data(), 1000), 0);
    }
}

// A compressed form exactly as long as the payload is no gain: the payload
// is stored as it is.
TEST_F(SuitCase, CompressedFormOfEqualLengthIsStoredRaw)
{
    std::string const data = "baabababcb";
    // Rebuilds by hand what the packer compresses: the length 10 as four little-endian bytes, then
    // the ten characters, 14 bytes together. Compressing the characters without the prefix would
    // give another length and miss the case under test.
    Bytes payload = {static_cast<unsigned char>(data.size()), 0, 0, 0};
    payload.insert(payload.end(), data.begin(), data.end());
    Qor::mOMemFile packed;
    // The sample only tests the boundary while its compressed form is exactly 14 bytes. The assert
    // stops the test if a change to the compressor shifts that, as the checks below could
    // otherwise pass for the wrong reason.
    ASSERT_EQ(Qor::mLzss::compress(payload.data(), packed, payload.size()), payload.size())
        << "the sample must compress to exactly its own length";
    {
        mSuitCasePacker p(path("eq.sui").c_str());
        p.add(data.data(), data.size(), tocEntry::rawData);
    }
    Bytes file = readFile(path("eq.sui"));
    envelope e = envelopeOf(file, 0);
    EXPECT_EQ(e.method, 0u);
    EXPECT_EQ(e.raw, payload.size());
    EXPECT_EQ(e.stored, payload.size());
    // Header 10, one table record 12, envelope 12 and payload 14: 48 bytes, with no trailer
    // because no version was set.
    EXPECT_EQ(file.size(), 10u + 12 + 12 + payload.size());
    std::unique_ptr<mSuitCase> a(open(file));
    std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(0, false));
    ASSERT_TRUE(blob);
    EXPECT_EQ(Bytes(blob->getData(), blob->getData() + blob->getLength()), payload);
}

TEST_F(SuitCase, RewritingAShorterArchiveLeavesNoStaleTail)
{
    // The fill with 'q' is overwritten by noise below. Noise matters here: a run of one letter
    // would compress to very little, and the first archive has to be clearly longer than the
    // second.
    Bytes big(5000, 'q');
    std::mt19937 rng(5);
    for (auto& b : big)
        b = static_cast<unsigned char>(rng());
    {
        mSuitCasePacker p(path("r.sui").c_str());
        p.add(big.data(), big.size(), tocEntry::rawData);
        p.setVersion(1);
    }
    {
        mSuitCasePacker p(path("r.sui").c_str());
        p.add("hi", 2, tocEntry::rawData);
        p.setVersion(2);
    }
    Bytes file = readFile(path("r.sui"));
    // Header 10, table record 12, envelope 12, the payload of 6 (prefix 4 and "hi") and trailer 8
    // make 48 bytes. Anything left of the 5000-byte entry would make the file longer, and would
    // also hide the version trailer, which must come last.
    EXPECT_EQ(file.size(), 10u + 12 + 12 + 6 + 8);
    std::unique_ptr<mSuitCase> a(open(file));
    EXPECT_EQ(a->getVersion(), 2u);
    EXPECT_FALSE(::access(path("r.sui.tmp").c_str(), F_OK) == 0);
}

namespace {
// Packs 10,000 bytes of noise under a 2,000-byte file-size limit; 0 when the
// failure was reported as it should be.
int packUnderSizeLimit(std::string const& target)
{
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the packer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered along with the soft one, and an ordinary process can't raise it
    // again. This function must therefore only run in a child process.
    rlimit lim{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &lim);
    // The bytes have to be noise: a compressible payload could fit under the 2,000 bytes and
    // nothing would fail.
    Bytes noise(10000);
    std::mt19937 rng(1);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    // Results: 0 for the expected error text, 2 for another text, 1 when nothing was thrown. When
    // finish throws, the packer's destructor runs during unwinding, so a second exception leaving
    // it would end the program before the catch is reached.
    try {
        mSuitCasePacker p(target.c_str());
        p.add(noise.data(), noise.size(), tocEntry::rawData);
        p.finish();
    } catch (Qor::mError const& e) {
        return std::string(e.getMessage()) == "Suitcase write failed" ? 0 : 2;
    }
    return 1;
}
} // namespace

namespace {
// Lets the destructor write an archive whose payload runs out of memory on
// the way; 0 when the program lives through it.
int packWithoutMemory(std::string const& target)
{
    // Starts from a copy of the registered kind, so that only the body writer differs. The changed
    // kind is then registered for the whole process, which is why this too belongs in a child.
    Qor::archiveObjectKind starved = *Qor::findArchiveKind(1); // alpha planes
    starved.writeBody = [](Qor::mThing*, Qor::mOMemFile&) { throw std::bad_alloc(); };
    Qor::registerArchiveKind(starved);
    ref<mAlphaMap> tiny(plane(2, 2, 0));
    {
        // finish isn't called, so the destructor has to do the writing and meets the bad_alloc.
        // Destructors are noexcept by default: an exception leaving this one would call
        // std::terminate, and the child wouldn't exit with 0.
        mSuitCasePacker p(target.c_str());
        p.add(tiny.get());
    }
    return 0;
}
} // namespace

// A write that fails part way, in a child: under a file-size limit, and with
// memory running out while the destructor writes. Each child exits 0 when
// the failure went as it should.
TEST_F(SuitCase, FailedWritesKeepTheOldArchive)
{
    // One row for each way to fail. The functions return the exit code of their child, and the
    // name is printed when a check fails.
    struct {
        char const* what;
        int (*pack)(std::string const&);
    } const cases[] = {
        {"file-size limit", packUnderSizeLimit},
        {"memory running out in the destructor", packWithoutMemory},
    };
    for (auto const& c : cases) {
        {
            // A complete archive is put at the target first, since the point is that a failed
            // rewrite leaves these bytes alone.
            mSuitCasePacker p(path("keep.sui").c_str());
            p.add("old", 3, tocEntry::rawData);
        }
        Bytes old = readFile(path("keep.sui"));
        std::string target = path("keep.sui");
        // EXPECT_EXIT runs the statement in a child process, so the size limit, the ignored signal
        // and the altered kind vanish with it. Files on disk remain, and the parent inspects them
        // afterwards.
        EXPECT_EXIT(std::exit(c.pack(target)), ::testing::ExitedWithCode(0), "") << c.what;
        EXPECT_EQ(readFile(target), old) << c.what;
        EXPECT_FALSE(::access(path("keep.sui.tmp").c_str(), F_OK) == 0) << c.what;
    }
}

TEST_F(SuitCase, EntryCountIsLimitedTo65535)
{
    // The same 1 by 1 plane is added over and over to keep the many entries small.
    ref<mAlphaMap> tiny(plane(1, 1, 0));
    {
        mSuitCasePacker p(path("many.sui").c_str());
        for (int i = 0; i < 65534; i++)
            p.add(tiny.get());
        // This is the 65,535th entry, yet its index is 0: raw entries are numbered ahead of object
        // entries, whatever the order of adding. An index handed out for an object therefore can't
        // be taken as its final place while raw entries may still follow.
        EXPECT_EQ(p.add("x", 1, tocEntry::rawData), 0);
        int32_t value = 0;
        // The limit is checked on both ways in, for raw bytes and for objects. A refused add must
        // leave the packer usable, as finish still has to write the 65,535 entries it holds.
        EXPECT_EQ(errorOf([&] { p.add("y", 1, tocEntry::rawData); }, &value), "Too many Suitcase entries");
        EXPECT_EQ(errorOf([&] { p.add(tiny.get()); }), "Too many Suitcase entries");
        p.finish();
    }
    std::unique_ptr<mSuitCase> a(new mSuitCase(path("many.sui").c_str()));
    EXPECT_EQ(a->count, 65535);
    // Reading back confirms the order: the raw entry, added last, is first in the table, and the
    // planes follow.
    EXPECT_EQ(a->getEntry(0)->type, tocEntry::rawData);
    EXPECT_EQ(a->getEntry(65534)->type, tocEntry::alpha);
}

TEST_F(SuitCase, ObjectTypesCannotBeAddedAsRawData)
{
    mSuitCasePacker p(path("t.sui").c_str());
    // Entries of these types need their own record or body layout, so add refuses plain bytes for
    // them. Each call throws before anything is added.
    for (auto t : {tocEntry::image8Bit, tocEntry::image16Bit, tocEntry::alpha, tocEntry::font, tocEntry::cursor,
                   tocEntry::alias, tocEntry::image32Bit, tocEntry::image24Bit})
        EXPECT_EQ(errorOf([&] { p.add("abc", 3, t); }), "Invalid Suitcase entry type") << t;
}

// ---- reader: the error texts -----------------------------------------------------------

TEST_F(SuitCase, ReaderErrorTexts)
{
    Bytes shortPal(1000, 0);
    Bytes fontBody;
    le16(fontBody, 5);
    le16(fontBody, 1);
    le16(fontBody, 0); // 1 of the 6 offsets
    Bytes cursorBody;
    le16(cursorBody, 0);
    le16(cursorBody, 0);
    le16(cursorBody, 1); // 1 of the 4 pixels
    // The index in each trailing comment is the one used by the cases below. Entries 3 to 5 are a
    // single byte short: 2 by 2 pixels take 8, 12 and 16 bytes at 16, 24 and 32 bits, and the
    // payloads hold 7, 11 and 15.
    std::vector<entry> entries = {
        {tocEntry::image16Bit, 0, 2, 2, payload({1, 2, 3})},    // 0 short picture
        {tocEntry::alpha, 0, 4, 4, payload({1, 2})},            // 1 short plane
        {tocEntry::image8Bit, 0, 2, 2, payload(Bytes(512, 0))}, // 2
        {tocEntry::image16Bit, 0, 2, 2, payload(Bytes(7, 0))},  // 3
        {tocEntry::image24Bit, 0, 2, 2, payload(Bytes(11, 0))}, // 4
        {tocEntry::image32Bit, 0, 2, 2, payload(Bytes(15, 0))}, // 5
        {tocEntry::palette, 0, 0, 0, payload(shortPal)},        // 6
        {tocEntry::font, 7, 0, 0, payload(fontBody)},           // 7
        {tocEntry::cursor, 0, 2, 2, payload(cursorBody)},       // 8
        {tocEntry::rawData, 0, 0, 0, payload({1})},             // 9
    };
    entry farAway{tocEntry::rawData};
    // The offset lies 16 below 2^31, far beyond the end of this small file, so adding a length to
    // it can overflow a signed 32-bit number. The table itself is intact: the archive opens, and
    // only loading this entry fails.
    farAway.offsetOverride = 0x7FFFFFF0;
    entries.push_back(farAway); // 10
    std::unique_ptr<mSuitCase> a(open(build(entries)));

    // An action that must throw, with the text and the number its error carries.
    struct Case {
        char const* text;
        int32_t value;
        std::function<void()> action;
    };
    // The number is mostly the index asked for, but "bad cursor data" carries 0 although entry 8
    // is loaded. Index 11 is the first past the table, which ends with entry 10.
    std::vector<Case> cases = {
        {"Bad Suitcase!", 10, [&] { a->loadBlob(10, false); }},
        {"Suitcase Item not Bitmap or Alpha", 9, [&] { a->loadBitmap(9, false); }},
        {"Suitcase Item not Bitmap or Alpha", 11, [&] { a->loadBitmap(11, false); }},
        {"bad bitmap data", 0, [&] { a->loadBitmap(0, false); }},
        {"Suitcase Item not alpha or bitmap", -1, [&] { a->loadAlpha(-1, false); }},
        {"Invalid Alpha entry!", 1, [&] { a->loadAlpha(1, false); }},
        {"Invalid Alpha (image8Bit) entry!", 2, [&] { a->loadAlpha(2, false); }},
        {"Invalid Alpha (image16Bit) entry!", 3, [&] { a->loadAlpha(3, false); }},
        {"Invalid Alpha (image24Bit) entry!", 4, [&] { a->loadAlpha(4, false); }},
        {"Invalid Alpha (image32Bit) entry!", 5, [&] { a->loadAlpha(5, false); }},
        {"Suitcase Item not palette", 9, [&] { a->loadPal(9, false); }},
        {"Invalid palette data", 6, [&] { a->loadPal(6, false); }},
        {"Suitcase Item not font", 9, [&] { a->loadFont(9, false); }},
        {"Bad Font data", 7, [&] { a->loadFont(7, false); }},
        {"SuitCase item not a cursor!", 9, [&] { a->loadCursor(9, false); }},
        {"bad cursor data", 0, [&] { a->loadCursor(8, false); }},
        {"Suitcase Item not sound", 9, [&] { a->loadSound(9, false); }},
        // Entry indexes are checked everywhere, also where only callers
        // that asked getType first were expected.
        {"Bad Suitcase!", 11, [&] { a->loadBlob(11, false); }},
        {"Bad Suitcase!", -1, [&] { a->loadBlob(-1, false); }},
        {"Suitcase Item not font", 11, [&] { a->loadFont(11, 0, 0, 0); }},
        {"Suitcase Item not font", 9, [&] { a->loadFont(9, 0, 0, 0); }},
    };
    for (auto const& c : cases) {
        // 12345 is none of the expected numbers, so an error that doesn't deliver its value is
        // noticed.
        int32_t value = 12345;
        EXPECT_EQ(errorOf(c.action, &value), c.text);
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(SuitCase, HeaderAndTableErrors)
{
    Bytes good = build({{tocEntry::rawData, 0, 0, 0, payload({1})}, {tocEntry::rawData, 0, 0, 0, payload({2})}});
    struct Case {
        char const* name;
        Bytes bytes;
        char const* text;
        int32_t value;
    };
    Bytes badMagic = good;
    // Only the case of one letter changes, so the magic has to match exactly.
    badMagic[0] = 's';
    Bytes badVersion = good;
    badVersion[4] = 2;
    // The short header is one byte less than the ten needed. The short table has the header, one
    // full record of 12 bytes and 5 bytes of the second, and its error carries 1, the index of the
    // record that is cut off.
    std::vector<Case> cases = {
        {"empty", {}, "Invalid Suitcase File", 0},
        {"short header", Bytes(good.begin(), good.begin() + 9), "Invalid Suitcase File", 0},
        {"magic", badMagic, "Invalid Suitcase File", 0},
        {"version", badVersion, "Invalid Suitcase File", 0},
        {"short table", Bytes(good.begin(), good.begin() + 10 + 12 + 5), "Invalid Suitcase TOC", 1},
    };
    for (auto const& c : cases) {
        int32_t value = -7;
        // The constructor should throw. If it doesn't, delete frees the archive and the text
        // comparison fails.
        EXPECT_EQ(errorOf([&] { delete open(c.bytes); }, &value), c.text) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(SuitCase, DamagedEnvelopesAndSizes)
{
    // Builds an entry whose envelope is written by hand, so that its lengths and method can
    // contradict the data. rawEnvelope marks the payload as already containing its envelope.
    auto env = [](uint32_t raw, uint32_t stored, uint32_t method, Bytes const& data) {
        Bytes e;
        le32(e, raw);
        le32(e, stored);
        le32(e, method);
        e.insert(e.end(), data.begin(), data.end());
        entry x{tocEntry::rawData};
        x.payload = e;
        x.rawEnvelope = true;
        return x;
    };
    // A stream of 18-byte matches that decodes beyond its raw length.
    Bytes overrun = {0x00, 0xDC, 0xFF, 0xDC, 0xFF};
    // In the compressed rows, the set bits of the first byte announce literals: 0x01 stands for
    // one, so row 4 yields 1 byte of 10, and 0x1F for five, one more than row 5 holds.
    std::vector<entry> entries = {
        env(8, 8, 2, Bytes(8, 1)),                 // 0 unknown method
        env(100000, 100000, 0, Bytes(10, 1)),      // 1 stored length past the end
        env(0xFFFFFFF0, 3, 1, {0x01, 0x61, 0x62}), // 2 raw length no stream can give
        env(20, 5, 1, overrun),                    // 3 decodes to more than 20
        env(10, 2, 1, {0x01, 0x61}),               // 4 decodes to fewer than 10
        env(5, 5, 1, {0x1F, 'a', 'b', 'c', 'd'}),  // 5 announces 5 literals, holds 4
    };
    // 0x0F announces four literals, which give exactly the raw length of 4. The stored length 5 is
    // greater than the raw one, and the reader accepts that.
    entries.push_back(env(4, 5, 1, {0x0F, 0x04, 0x00, 0x00, 0x00}));    // 6 decodes to prefix only
    // 40000 is above 32767, the largest value of the short that bitmap sizes are made of.
    entry huge{tocEntry::image16Bit, 0, 40000, 40000, payload({1, 2})}; // 7 too wide for a bitmap
    entries.push_back(huge);
    std::unique_ptr<mSuitCase> a(open(build(entries)));
    // Rows 0 to 2 can be rejected from the envelope alone, and loadBlob answers with null. Rows 3
    // to 5 look plausible until they are decoded, and then it throws. Callers have to handle both
    // outcomes.
    EXPECT_EQ(a->loadBlob(0, false), nullptr);
    EXPECT_EQ(a->loadBlob(1, false), nullptr);
    EXPECT_EQ(a->loadBlob(2, false), nullptr);
    EXPECT_EQ(errorOf([&] { delete a->loadBlob(3, false); }), "Hit EOF on decompression");
    EXPECT_EQ(errorOf([&] { delete a->loadBlob(4, false); }), "Hit EOF on decompression");
    EXPECT_EQ(errorOf([&] { delete a->loadBlob(5, false); }), "Hit EOF on decompression");
    std::unique_ptr<Qor::mIMemFile> ok(a->loadBlob(6, false));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getLength(), 4u);
    EXPECT_EQ(errorOf([&] { a->loadBitmap(7, false); }), "bad bitmap data");
}

} // namespace mSuitCase_test_unit

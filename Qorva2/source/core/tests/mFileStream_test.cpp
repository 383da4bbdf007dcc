// File streams: the 16,384-byte read buffer and its end-of-file rules,
// direct reads, positioning, line reading across the 256-byte chunks, line
// writing, the open flags, and where relative names are read from and
// written to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fileTestEnv.h"
#include "mError.h"
#include "mStream.h"
#include "sourceEnvironment.h"

namespace mFileStream_test_unit {

using namespace Qor;
using namespace qvtest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new FileEnv);

// Checks the file streams against real files below the temporary folders that FileEnv makes,
// reading results back with getFile so that the streams do not judge themselves. Tests of reading
// put bytes into the preferences folder and open them by full path; the SearchList tests use bare
// names, so the order preferences, application support, application decides. Test text repeats
// every 23 characters, which divides neither 256 nor 16384, so data taken one chunk or one buffer
// off shows up as wrong letters.
std::string pattern(size_t n)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 23);
    return s;
}

// Rewrites the file from empty on each call, so the cases of a loop can share one name. Returns
// the full path for opening.
std::string fixture(char const* name, std::string const& bytes)
{
    std::string p = prefs() + "/" + name;
    putFile(p, bytes);
    return p;
}

TEST(FileRead, EndOfFileRulesOfTheBuffer)
{
    struct Case {
        size_t fileSize;
        int request;
        int got;
        bool eofAfter;
    };
    // The end is noticed only when a fill comes back short. Asking 16384 of 16384 bytes fills the
    // buffer whole and leaves the flag off; asking 100 of 100 fills it short and sets the flag at
    // once. With 50 of 100 the fill was short too, but 50 bytes still wait in the buffer, so the
    // flag stays off.
    Case cases[] = {
        {16384, 16384, 16384, false}, // buffer filled whole: not yet at the end
        {100, 100, 100, true},        // filled short: at the end at once
        {100, 50, 50, false},         {0, 10, 0, true}, {30000, 20000, 20000, false}, // direct read of a larger request
        {30000, 40000, 30000, true},
    };
    for (auto const& c : cases) {
        std::string p = fixture("eof", pattern(c.fileSize));
        mInputFile in(p.c_str(), true);
        std::vector<char> buf(static_cast<size_t>(c.request) + 1);
        EXPECT_EQ(in.readBytes(buf.data(), c.request), c.got) << c.fileSize << "/" << c.request;
        EXPECT_EQ(in.atEOF(), c.eofAfter) << c.fileSize << "/" << c.request;
        EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(c.got)),
                  pattern(c.fileSize).substr(0, static_cast<size_t>(c.got)));
        // The position counts bytes handed to the caller, not bytes fetched from the file into the
        // buffer.
        EXPECT_EQ(in.getCurrentPosition(), c.got);
    }
    // The read after a whole buffer returns 0 and sets the flag.
    std::string p = fixture("eof2", pattern(16384));
    mInputFile in(p.c_str(), true);
    std::vector<char> buf(16384);
    in.readBytes(buf.data(), 16384);
    EXPECT_FALSE(in.atEOF());
    EXPECT_EQ(in.readBytes(buf.data(), 10), 0);
    EXPECT_TRUE(in.atEOF());
    EXPECT_FALSE(in.hadError()) << "the end is no error";
}

TEST(FileRead, ReadsAcrossBufferRefills)
{
    std::string data = pattern(50000);
    std::string p = fixture("refill", data);
    mInputFile in(p.c_str(), true);
    EXPECT_EQ(in.getFileSize(), 50000);
    std::string got;
    // 7000 does not divide the buffer size, so requests straddle refills: the third read covers
    // bytes 14000 to 20999 and crosses the boundary at 16384. The eighth read gets the last 1000
    // bytes.
    char buf[7000];
    int n;
    while ((n = in.readBytes(buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(got, data);
    EXPECT_TRUE(in.atEOF());
}

TEST(FileRead, SeekInsideAndOutsideTheBuffer)
{
    std::string data = pattern(30000);
    std::string p = fixture("seek", data);
    mInputFile in(p.c_str(), true);
    char buf[10];
    ASSERT_EQ(in.readBytes(buf, 10), 10);
    // Goes back from 10 to 5, inside the bytes already buffered; the read that follows must use
    // the new place.
    EXPECT_TRUE(in.seek(-5, mFile::fromCurrent));
    EXPECT_EQ(in.getCurrentPosition(), 5);
    char c;
    ASSERT_EQ(in.readBytes(&c, 1), 1);
    EXPECT_EQ(c, data[5]) << "the next byte read is the sixth";

    EXPECT_FALSE(in.seek(100000, mFile::fromCurrent)) << "a read-only file does not grow";
    EXPECT_EQ(in.getCurrentPosition(), 6) << "a failed seek keeps the position";
    // From 6 this leads to 20006, past the first 16384 bytes, so the old buffer contents must not
    // be used for the next read.
    EXPECT_TRUE(in.seek(20000, mFile::fromCurrent));
    EXPECT_EQ(in.getCurrentPosition(), 20006);
    ASSERT_EQ(in.readBytes(&c, 1), 1);
    EXPECT_EQ(c, data[20006]);
    EXPECT_TRUE(in.seek(-1, mFile::fromEnd));
    EXPECT_FALSE(in.atEOF());
    ASSERT_EQ(in.readBytes(&c, 1), 1);
    EXPECT_EQ(c, data[29999]);
    // Seeking exactly to the end is allowed and sets the end flag without a read. One byte
    // further, or before the start, is refused.
    EXPECT_TRUE(in.seek(0, mFile::fromEnd));
    EXPECT_TRUE(in.atEOF());
    EXPECT_FALSE(in.seek(1, mFile::fromEnd));
    EXPECT_FALSE(in.seek(-1, mFile::fromStart));
    // A seek away from the end clears the flag again.
    EXPECT_TRUE(in.seek(0, mFile::fromStart));
    EXPECT_FALSE(in.atEOF());
}

TEST(FileWrite, SeekBeyondTheEndGrowsAWritableFile)
{
    std::string p = prefs() + "/grow";
    mOutputFile out(p.c_str(), true, mFile::outNone);
    // The file is empty at this point, so the seek alone must extend it; the byte written next
    // lands at index 10000 and makes the size 10001.
    EXPECT_TRUE(out.seek(10000, mFile::fromStart));
    EXPECT_EQ(out.getCurrentPosition(), 10000);
    out.writeBytes("z", 1);
    out.close();
    std::string got = getFile(p);
    ASSERT_EQ(got.size(), 10001u);
    EXPECT_EQ(got[10000], 'z');

    putFile(p, "");
    // The same seek on an empty file opened for reading has to fail.
    mInputFile in(p.c_str(), true);
    EXPECT_FALSE(in.seek(10000, mFile::fromStart));
}

TEST(FileRead, ReadLineEnds)
{
    // CR LF and LF CR each count as one line end, as do a lone CR and a lone LF. The last line has
    // no end and is still returned.
    std::string p = fixture("lines", "a\r\nb\n\rc\rd\ne");
    mInputFile in(p.c_str(), false);
    std::vector<std::string> got;
    while (!in.atEOF())
        got.push_back(in.readLine());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(in.readLine(), "");
}

TEST(FileRead, ReadLineAcrossTheChunkBoundary)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    std::string l255(255, 'x');
    std::string l256(256, 'y');
    std::string l600 = pattern(600);
    // Lines are gathered in 256-byte chunks. After 255 characters the first end byte closes one
    // chunk and its partner opens the next, so the pair must be matched across the boundary. CR CR
    // is no pair: it makes two line ends with an empty line between them.
    std::vector<Case> cases = {
        {l255 + "\r\nnext", {l255, "next"}}, // CR at byte 255, LF at 256: one line end
        {l255 + "\n\rnext", {l255, "next"}}, // LF CR likewise
        {l255 + "\r\rnext", {l255, "", "next"}},
        {l255 + "\rnext", {l255, "next"}},
        {l256 + "\r\nnext", {l256, "next"}},
        {l600 + "\nz", {l600, "z"}},
        {l255 + "\r", {l255}},
        {pattern(40000) + "\r\nz", {pattern(40000), "z"}}, // across buffer refills
    };
    for (auto const& c : cases) {
        std::string p = fixture("chunk", c.text);
        mInputFile in(p.c_str(), false);
        std::vector<std::string> got;
        // The guard stops the loop after 10 rounds, so a stream that does not reach its end fails
        // the comparison instead of hanging.
        for (int guard = 0; guard < 10 && !in.atEOF(); ++guard) {
            std::string line = in.readLine();
            // An empty result at the end of the file can be the mere discovery of that end, so it
            // is not recorded as a line. An empty line with text after it, as in the CR CR case,
            // is kept.
            if (line.empty() && in.atEOF())
                break;
            got.push_back(line);
        }
        EXPECT_EQ(got, c.lines) << "text of " << c.text.size() << " bytes";
    }
}

TEST(FileWrite, WriteLineEndsWithLf)
{
    std::string p = prefs() + "/wl";
    {
        // The inner scope destroys the stream, so the file is closed before its bytes are
        // compared.
        mOutputFile out(p.c_str(), false, mFile::outNone);
        EXPECT_TRUE(out.writeLine("x"));
        EXPECT_TRUE(out.writeLine(""));
    }
    EXPECT_EQ(getFile(p), std::string("x\n\n"));
}

TEST(FileWrite, OpenFlags)
{
    std::string p = prefs() + "/flags";
    struct Case {
        mFile::access acc;
        mFile::mOutputFlags flags;
        bool opens;
        std::string after; // contents after writing "Z"
    };
    // Write access without flags empties the file, while read-write access keeps it and overwrites
    // from the start, giving Zbc. Append writes behind the old text in both modes, and the refused
    // open leaves abc untouched.
    Case cases[] = {
        {mFile::accWrite, mFile::outNone, true, "Z"},
        {mFile::accWrite, mFile::outAppend, true, "abcZ"},
        {mFile::accWrite, mFile::outFailIfExists, false, "abc"},
        {mFile::accReadWrite, mFile::outNone, true, "Zbc"},
        {mFile::accReadWrite, mFile::outAppend, true, "abcZ"},
    };
    for (auto const& c : cases) {
        putFile(p, "abc");
        // Stays null when the open throws, which is how the refused case is told apart below.
        sysFile* sf = nullptr;
        try {
            sf = sysFile::open(p.c_str(), c.acc, true, c.flags);
        } catch (mError const&) {
            // A refused open is one of the outcomes judged below
        }
        EXPECT_EQ(sf != nullptr, c.opens) << c.acc << "/" << c.flags;
        if (sf) {
            EXPECT_EQ(sf->writeBytes("Z", 1), 1);
            // The caller owns the object; deleting it comes before the contents are read back.
            delete sf;
        }
        EXPECT_EQ(getFile(p), c.after) << c.acc << "/" << c.flags;
    }
    // Through a file entry the refusal is a false result.
    mFile f(p.c_str());
    EXPECT_FALSE(f.open(mFile::accWrite, true, mFile::outFailIfExists));
    EXPECT_FALSE(f.isOpen());
    // A missing file is never created for reading.
    mFile missing((prefs() + "/nocreate").c_str());
    EXPECT_FALSE(missing.open(mFile::accRead, true, mFile::outNone));
    EXPECT_FALSE(pathExists(prefs() + "/nocreate"));
}

TEST(FileWrite, OpenErrorsCarryResultCodes)
{
    try {
        sysFile::open((prefs() + "/absent").c_str(), mFile::accRead, true, mFile::outNone);
        ADD_FAILURE();
    } catch (mError const& e) {
        EXPECT_EQ(e.getValue(), kErrNotFound);
        // Finding the text at position 0 makes this a test of the beginning only; the rest of the
        // message is left open.
        EXPECT_EQ(std::string(e.getMessage()).rfind("File Access Error for file: ", 0), 0u);
    }
    putFile(prefs() + "/present", "x");
    try {
        sysFile::open((prefs() + "/present").c_str(), mFile::accWrite, true, mFile::outFailIfExists);
        ADD_FAILURE();
    } catch (mError const& e) {
        EXPECT_EQ(e.getValue(), kErrExists);
    }
    try {
        // The stream constructor reports the refusal with its own message and the full path, not
        // with the text that sysFile::open uses.
        mOutputFile out((prefs() + "/present").c_str(), true, mFile::outFailIfExists);
        ADD_FAILURE();
    } catch (mError const& e) {
        EXPECT_EQ(std::string(e.getMessage()), "Open failed for file " + prefs() + "/present");
    }
    // A folder is not a file.
    EXPECT_THROW(mInputFile(prefs().c_str(), true), mError);
}

TEST(FileRead, SwapFlagAndNamedHelpers)
{
    // Seven bytes: two for the swapped word, four for the big-endian value and one left over that
    // cannot form a word.
    std::string p = fixture("words", std::string("\x12\x34\x01\x02\x03\x04\x05", 7));
    mInputFile in(p.c_str(), true);
    uint16_t w = 0;
    ASSERT_EQ(in.readWords(&w, 1, true), 1);
    uint16_t raw;
    std::memcpy(&raw, "\x12\x34", 2);
    // The expected value is built from the host's own reading of the two bytes, so the check holds
    // for either byte order. A little-endian host reads 0x3412 and expects 0x1234.
    EXPECT_EQ(w, static_cast<uint16_t>((raw >> 8) | (raw << 8)));
    uint32_t be = 0;
    EXPECT_TRUE(in.readBE32(be));
    EXPECT_EQ(be, 0x01020304u);
    uint16_t tail = 0;
    EXPECT_EQ(in.readWords(&tail, 1, false), 0) << "one byte left: no whole word";
    EXPECT_TRUE(in.atEOF());
}

TEST(FileWrite, NamedWritersRoundTrip)
{
    std::string p = prefs() + "/le";
    {
        mOutputFile out(p.c_str(), true, mFile::outNone);
        EXPECT_TRUE(out.writeLE32(0xA1B2C3D4));
        EXPECT_TRUE(out.writeBE16(0x0102));
        // Four bytes of the first value and two of the second.
        EXPECT_EQ(out.getCurrentPosition(), 6);
        EXPECT_TRUE(out.flush());
    }
    EXPECT_EQ(getFile(p), std::string("\xD4\xC3\xB2\xA1\x01\x02", 6));
    mInputFile in(p.c_str(), true);
    uint32_t v = 0;
    EXPECT_TRUE(in.readLE32(v));
    EXPECT_EQ(v, 0xA1B2C3D4u);
}

TEST(SearchList, ReadingPrefersTheFirstFolderThatHoldsTheName)
{
    putFile(appFolder() + "/both.txt", "app");
    // The name exists in two folders; the preferences folder comes first in the search list and
    // must win.
    putFile(prefs() + "/both.txt", "prefs");
    putFile(appSupport() + "/sup.txt", "sup");
    {
        mInputFile in("both.txt", false);
        EXPECT_EQ(in.readLine(), "prefs");
        // The stream's base path is the folder where the name was found.
        EXPECT_EQ(std::string(in.getBasePath()->getPath()), prefs());
    }
    {
        mInputFile in("sup.txt", false);
        EXPECT_EQ(in.readLine(), "sup");
    }
    try {
        mInputFile in("missing.txt", false);
        ADD_FAILURE();
    } catch (mError const& e) {
        // When no folder holds the name, the path tried, and so the one in the message, lies in
        // the application folder.
        EXPECT_EQ(std::string(e.getMessage()), "Open failed for file " + appFolder() + "/missing.txt")
            << "the fallback is the application folder";
    }
}

TEST(SearchList, WritingCopiesFromAnotherFolderFirst)
{
    putFile(appFolder() + "/seed.txt", "old");
    putFile(appFolder() + "/seed2.txt", "old");
    {
        // Only the application folder holds this name. Writing goes to the preferences folder, so
        // the file is copied there first and the append then gives old+new.
        mOutputFile out("seed.txt", false, mFile::outAppend);
        out.writeBytes("+new", 4);
    }
    EXPECT_EQ(getFile(prefs() + "/seed.txt"), "old+new");
    {
        mOutputFile out("seed2.txt", false, mFile::outNone);
        out.writeBytes("new", 3);
    }
    EXPECT_EQ(getFile(prefs() + "/seed2.txt"), "new") << "without append the copy is emptied";
    // The source of the copy must stay as it was in both cases.
    EXPECT_EQ(getFile(appFolder() + "/seed.txt"), "old");
    EXPECT_EQ(getFile(appFolder() + "/seed2.txt"), "old");
}

TEST(SearchList, WritingCreatesMissingFolders)
{
    {
        // Neither sub nor dir exists yet in the preferences folder; opening for writing makes
        // both.
        mOutputFile out("sub/dir/new.txt", false, mFile::outNone);
        out.writeLine("x");
    }
    EXPECT_EQ(getFile(prefs() + "/sub/dir/new.txt"), "x\n");
}

TEST(FileStreams, EntriesBuiltOnABaseNeitherCopyNorCreate)
{
    mDir base(prefs().c_str());
    // Placed only in the application folder, so a search or a copy would show up in the checks
    // below.
    putFile(appFolder() + "/based.txt", "app");
    EXPECT_THROW(mInputFile(base, "based.txt", false), mError) << "no search along the list";
    EXPECT_THROW(mOutputFile(base, "nosuchdir/x.txt", false, mFile::outNone), mError) << "no folder creation";
    {
        // A copy made first would leave appown after this append; own alone shows that the file
        // started empty.
        mOutputFile out(base, "based.txt", false, mFile::outAppend);
        out.writeBytes("own", 3);
    }
    EXPECT_EQ(getFile(prefs() + "/based.txt"), "own") << "no copy from the application folder";
    mFile entry((prefs() + "/based.txt").c_str());
    mInputFile second(entry, false);
    EXPECT_EQ(second.readLine(), "own");
    EXPECT_FALSE(entry.isOpen()) << "the second entry opens on its own";

    // Memory streams resolve names against the preferences folder.
    mIMemFile mi;
    mOMemFile mo;
    ASSERT_NE(mi.getBasePath(), nullptr);
    EXPECT_EQ(std::string(mi.getBasePath()->getPath()), prefs());
    EXPECT_EQ(std::string(mo.getBasePath()->getPath()), prefs());
    // With the platform interface the memory line end is CR LF (files: CR).
    EXPECT_TRUE(mo.writeLine("x"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mo.getData()), static_cast<size_t>(mo.getDataLength())), "x\r\n");
}

TEST(FileStreams, WithoutAnOpenFileNothingHappens)
{
    // Without a file, calls return neutral values instead of throwing: 0 bytes, position -1, an
    // empty line. The end flag stays false as well, so a loop that waits for it needs an open
    // file.
    mInputFile in;
    char b;
    EXPECT_EQ(in.readBytes(&b, 1), 0);
    EXPECT_EQ(in.getCurrentPosition(), -1);
    EXPECT_EQ(in.readLine(), "");
    EXPECT_FALSE(in.seek(0, mFile::fromStart));
    EXPECT_FALSE(in.atEOF());
    EXPECT_FALSE(in.hadError());
    EXPECT_EQ(in.getFileSize(), 0);
    // The writing side follows the same rule: 0 bytes written, false results and position -1.
    mOutputFile out;
    EXPECT_EQ(out.writeBytes("x", 1), 0);
    EXPECT_FALSE(out.writeLine("x"));
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.getCurrentPosition(), -1);
}

} // namespace

} // namespace mFileStream_test_unit

// The library's settings: port numbers, key lists, and the small ini reader
// for the client's "config.txt", whose lines may end in LF, CRLF or CR.
#include "settings.h"
#include "vorskKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

namespace settings_test_unit {

namespace {

using namespace vorsk;

// Feeds fixed text to the settings parsers and compares what comes back, mostly from tables or
// lists of good and bad input. The tests share no state and can run in any order. The parsers
// report refusals in different ways: a false return with the output left alone, a list of rejected
// entries, a count, or the caller's default. Only the ini test touches the disk, through a
// temporary file that it rewrites for each line ending and removes at the end.
TEST(Settings, PortNumbers)
{
    // Digits alone count, up to 65535, and leading zeros are harmless. 4294967376 is 2^32 + 80, so
    // a parser that wrapped at 32 bits would take it for port 80.
    const struct {
        const char* text;
        bool ok;
        int port;
    } cases[] = {
        {"7171", true, 7171}, {"0", true, 0},   {"65535", true, 65535}, {"00080", true, 80},  {"65536", false, 0},
        {"abc", false, 0},    {"", false, 0},   {"-1", false, 0},       {"+80", false, 0},    {" 80", false, 0},
        {"80 ", false, 0},    {"8o", false, 0}, {"0x50", false, 0},     {"999999", false, 0}, {"4294967376", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No valid port is negative, so -7 shows a stray write even where the parser would have
        // stored 0.
        int port = -7;
        EXPECT_EQ(parsePort(c.text, port), c.ok);
        EXPECT_EQ(port, c.ok ? c.port : -7); // untouched on failure
    }
}

TEST(Settings, KeyListsSkipEmptyEntries)
{
    EXPECT_EQ(splitKeys("K1"), std::vector<std::string>{"K1"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(splitKeys("K1,,K2,"), (std::vector<std::string>{"K1", "K2"}));
    EXPECT_TRUE(splitKeys("").empty());
    EXPECT_TRUE(splitKeys(",,").empty());
}

// The peer addresses an operator lists are kept as the host writes them;
// what is no IPv4 address is named, never taken, and the list is bounded.
TEST(Settings, PeerAddressListsKeepOnlyAddresses)
{
    std::vector<std::string> bad;
    EXPECT_EQ(splitAddresses(" 10.0.0.7 ,127.0.0.1,,10.0.0.7", bad),
              (std::vector<std::string>{"10.0.0.7", "127.0.0.1"}));
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(splitAddresses("lobby.example,10.0.0,10.0.0.256,::1,1.2.3.4/8", bad).empty());
    EXPECT_EQ(bad, (std::vector<std::string>{"lobby.example", "10.0.0", "10.0.0.256", "::1", "1.2.3.4/8"}));
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ",";
    // Emptied of the five names above, so the last check proves that addresses beyond the bound
    // are dropped without being reported as bad.
    bad.clear();
    EXPECT_EQ(splitAddresses(many, bad).size(), kMaxPeerAddresses);
    EXPECT_TRUE(bad.empty());
}

// A server key long enough but plain is refused like a short one; the keys a
// host makes for itself (32 random hex digits) all pass.
TEST(Settings, PlainServerKeysAreToldFromRandomOnes)
{
    const struct {
        const char* what;
        std::string key;
        bool plain;
    } cases[] = {
        {"one letter", std::string(32, 'a'), true},
        {"one digit", std::string(32, '0'), true},
        {"a word four times", "passwordpasswordpasswordpassword", true},
        {"the hex digits twice", "0123456789abcdef0123456789abcdef", true},
        {"a repeat cut short", "abcdefghabcdefghabcdefghabcdefghabcd", true},
        {"the alphabet", "abcdefghijklmnopqrstuvwxyz012345", true},
        {"a run down", "zyxwvutsrqponmlkjihgfedcba987654", true},
        {"two letters taking turns", "abababababababababababababababab", true},
        {"seven kinds of character", "a1b2c3da1b2c3dab1c2d3a1b2c3d1aba", true},
        {"a word four times and a digit", "passwordpasswordpasswordpassword1", true},
        {"a word three times and digits", "secretkeysecretkeysecretkey12345", true},
        {"the keyboard's rows", "qwertyuiopasdfghjklzxcvbnm123456", true},
        {"the keyboard's rows in capitals", "QWERTYUIOPASDFGHJKLZXCVBNM098765", true},
        {"letters doubled", "aabbccddeeffgghhiijjkkllmmnnoopp", true},
        {"a digit between letters", "0a0b0c0d0e0f0g0h0i0j0k0l0m0n0o0p", true},
        {"a phrase with its number", "correcthorsebatterystaple1234567", false},
        {"random hex", "5f0c2a9e81d4b7364ac0e95d12f8b3a7", false},
        {"random letters", "QmT7vRzK2pXw9LcYhN4sJd8FgB6eA3uW", false},
        {"eight kinds of character, no pattern", "a1b2c3d4d3c2b1a44a1bb2c3dd1c2a3b", false},
        {"random hex, 64 digits", "9c41e07b2fd85a36c0e17f94b2d6a85e3f09c1b74d2e68a5f130b9c7e4d28a61", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plainServerKey(c.key), c.plain) << c.key;
    }
    // Two of the four keys count: the repeated letter and the repeated word. The random one is not
    // plain, and "z7" is too short to be counted here.
    EXPECT_EQ(plainServerKeys(cases[0].key + ",5f0c2a9e81d4b7364ac0e95d12f8b3a7,z7," + cases[2].key), 2u)
        << "short ones are counted as short";
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937_64 rng(20261216);
    const std::string hex = "0123456789abcdef",
                      letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (const std::string* alphabet : {&hex, &letters}) {
        for (int i = 0; i < 50000; ++i) {
            std::string key;
            for (int k = 0; k < 32; ++k)
                key.push_back((*alphabet)[rng() % alphabet->size()]);
            // ASSERT stops at the first wrongly refused key rather than reporting up to 100000 of
            // them.
            ASSERT_FALSE(plainServerKey(key)) << key;
        }
    }
}

TEST(Settings, IniValuesWhateverTheLineEnds)
{
    // A writable array, because mkstemp replaces the X's in place.
    char path[] = "/tmp/vorskiniXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string overlong(5000, 'x');
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(eol[0] == '\r' ? (eol[1] ? "CRLF" : "CR") : "LF");
        std::string e = eol;
        // Binary mode keeps the line ends exactly as written. The unnamed stream is destroyed at
        // the end of the statement, which flushes and closes the file before the reads below.
        std::ofstream(path, std::ios::binary)
            << "; comment" << e << "[Other]" << e << "nameServerURL=wrong" << e << "[Server]" << e
            << "junk=" << overlong << e << "nameServerURL = host.example" << e
            << "nameServerPort=7272"; // no end of line at the end
        // The same key under [Other] comes first, so getting "wrong" here would mean sections were
        // ignored.
        EXPECT_EQ(readIniValue(path, "Server", "nameServerURL", "def"), "host.example");
        EXPECT_EQ(readIniValue(path, "Server", "nameServerPort", "def"), "7272");
        EXPECT_EQ(readIniValue(path, "Server", "junk", "def"), "def"); // overlong lines are skipped
        EXPECT_EQ(readIniValue(path, "Server", "missing", "def"), "def");
        EXPECT_EQ(readIniValue(path, "Nowhere", "nameServerURL", "def"), "def");
    }
    std::remove(path);
    EXPECT_EQ(readIniValue(path, "Server", "nameServerURL", "def"), "def"); // no file
}

} // namespace

} // namespace settings_test_unit

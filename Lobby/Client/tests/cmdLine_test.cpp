// The command line: tokenizer, switches with their case rules and cuts, the
// order of the look-alike switches, command-line files and the password rule.
#include "cmdLine.h"
#include "sessionKit.h"

#include <cstring>
#include <filesystem>

namespace cmdLine_test_unit {

using namespace sessionkit;
using testkit::readFile;
using testkit::writeFile;

namespace {

class CmdLine : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The lambda captures nothing and reaches moved because that is static. Positions are
        // recorded as "x,y" text in place of moving a window.
        seams().moveWindow = [](int x, int y) { moved.push_back(std::to_string(x) + "," + std::to_string(y)); };
        // Being static, the list outlives the fixture object, so it is emptied for the next test.
        moved.clear();
    }
    // Takes the text by value, since processCmdLineArg wants a pointer to a string it may change.
    void parse(std::string text) { processCmdLineArg(&text); }
    static inline std::vector<std::string> moved;
};

TEST(CmdLineText, Tokenizer)
{
    // The size counts the terminator: with 4, "abcdef" is cut to "abc" and the remaining letters
    // are skipped, not returned as the next token. Quotes may open inside a word and are dropped,
    // so a"b c"d becomes ab cd. A leading blank yields an empty token, with the rest starting at
    // the word after it.
    struct {
        char const* src;
        int size;
        char const* token;
        char const* rest;
    } const cases[] = {
        {"abc def", 64, "abc", "def"},      {"\"two words\" next", 64, "two words", "next"},
        {"a\"b c\"d  e", 64, "ab cd", "e"}, {"abcdef x", 4, "abc", "x"},
        {" lead", 64, "", "lead"},          {"", 64, "", ""},
        {"tab\tx", 64, "tab", "x"},
    };
    for (auto const& c : cases) {
        char dst[64];
        // Old contents make sure that an empty token is really written and not just left over.
        std::strcpy(dst, "junk");
        char const* rest = getNextArg(c.src, dst, c.size);
        EXPECT_STREQ(dst, c.token) << c.src;
        EXPECT_STREQ(rest, c.rest) << c.src;
    }
}

TEST_F(CmdLine, Switches)
{
    std::string u200(200, 'u'), t400(400, 't');
    // The functions read the state after parsing, so a row can look at whatever its switches
    // touch. /u, /p and /g work in either case, while /o and /q must be lower case. A login is
    // made only when /o or /s follows: /u=Ann /p=x alone gives none. A plain word in front is
    // passed over, but one between /u=A and /s leaves no login; unknown switches there do no harm.
    // Long values are cut, a 200-letter name to 127 and a 400-letter ticket to 299.
    struct {
        std::string line;
        std::function<std::string()> seen;
        std::string expected;
    } const cases[] = {
        {"/U=Bob /o",
         [] { return cmdLine().clP ? cmdLine().clP->user + (cmdLine().clP->online ? " online" : " offline") : "none"; },
         "Bob online"},
        {"/u=Bob /O", [] { return cmdLine().clP ? cmdLine().clP->user : "none"; }, "none"},
        {"/u=Bob /s /o", [] { return cmdLine().clP && cmdLine().clP->online ? "online" : "other"; }, "online"},
        {"/u=" + u200 + " /s", [] { return std::to_string(cmdLine().clP ? cmdLine().clP->user.size() : 0); }, "127"},
        {"/u=Bob /P=sec /s", [] { return cmdLine().clP ? cmdLine().clP->password : "none"; }, "sec"},
        {"/G=Slots", [] { return cmdLine().g_gameName ? *cmdLine().g_gameName : "none"; }, "Slots"},
        {"/g=One /g=Two", [] { return cmdLine().g_gameName ? *cmdLine().g_gameName : "none"; }, "Two"},
        {"/R=a|b|c|", [] { return std::string(cmdLine().g_reservationID); }, "a\tb\tc\t"},
        {"/r=abc", [] { return std::string(cmdLine().g_reservationID); }, "abc"},
        {"/V=10.0.0.1 /T=9100",
         [] {
             // The "!" spoils the comparison unless both flags were set along with the two values.
             return std::string(cmdLine().serverURL) + ":" + cmdLine().serverPort +
                    (cmdLine().setServer && cmdLine().setPort ? "" : "!");
         },
         "10.0.0.1:9100"},
        {"/k=" + t400, [] { return std::to_string(cmdLine().gAuthTicket.size()); }, "299"},
        {"/M=home", [] { return cmdLine().gOwningLobby; }, "home"},
        {"/mce", [] { return std::string(cmdLine().gWinMediaCenter ? "mce" : "-") + cmdLine().gOwningLobby; }, "mce"},
        {"/MCE /m=x", [] { return std::string(cmdLine().gWinMediaCenter ? "mce " : "- ") + cmdLine().gOwningLobby; },
         "mce x"},
        {"/t=55 /TULK", [] { return std::string(cmdLine().serverPort) + (cmdLine().doTULK ? " tulk" : ""); },
         "55 tulk"},
        {"/tulkd", [] { return std::string(cmdLine().doTULK && cmdLine().noPICO ? "tulkd" : "-"); }, "tulkd"},
        {"/k=T /kivo /tulk /u=K /p=Q",
         [] {
             // The long switches share first letters with /k= and /t=, so they must not be read as
             // those: the ticket stays T after /kivo. After /kivo, /tulk leaves its flag unset,
             // and name and password land in gUserName and gPassword.
             return cmdLine().gAuthTicket + (cmdLine().doKIVO ? " kivo" : "") + (cmdLine().doTULK ? " tulk" : "") +
                    " " + cmdLine().gUserName + "/" + cmdLine().gPassword;
         },
         "T kivo K/Q"},
        {"/q", [] { return std::string(cmdLine().g_Quiet ? "quiet" : "-"); }, "quiet"},
        {"/Q", [] { return std::string(cmdLine().g_Quiet ? "quiet" : "-"); }, "-"},
        {"junk /u=A /s", [] { return cmdLine().clP ? cmdLine().clP->user : "none"; }, "A"},
        {"/u=A stray /s", [] { return cmdLine().clP ? cmdLine().clP->user : "none"; }, "none"},
        {"/u=A /zzz /u:x /s", [] { return cmdLine().clP ? cmdLine().clP->user : "none"; }, "A"},
        {"/u=\"Ann Lee\" /o",
         [] { return cmdLine().clP ? cmdLine().clP->user + (cmdLine().clP->online ? " online" : "") : "none"; },
         "Ann Lee online"},
        {"/u=Ann /p=x", [] { return std::string(cmdLine().clP ? "login" : "none"); }, "none"},
    };
    for (auto const& c : cases) {
        // Clears what the previous row left behind; without it the rows expecting "none" could
        // find an earlier login.
        startFreshRun();
        parse(c.line);
        EXPECT_EQ(c.seen(), c.expected) << c.line;
    }
}

TEST_F(CmdLine, WindowPositionNeedsBothAtLeastMinus100)
{
    // Both coordinates have to be given, and -100 is the lowest accepted: -101 moves nothing, nor
    // does /x=5 without a y.
    parse("/x=-100 /y=0");
    parse("/x=-101 /Y=0");
    parse("/x=5");
    parse("/X=7 /y=8");
    // A coordinate that is not a whole number a window can stand at is no
    // position at all.
    for (char const* line : {"/x=abc /y=5", "/x=12px /y=3", "/x=70000 /y=0", "/x=0 /y=-40000", "/x=99999999999 /y=1"})
        parse(line);
    // The largest signed 16-bit number is still a position; 70000 above is past it.
    parse("/x=32767 /y=-100");
    // The moves pile up over the whole test, so this one comparison also shows that the refused
    // lines added nothing in between.
    EXPECT_EQ(moved, (std::vector<std::string>{"-100,0", "7,8", "32767,-100"}));
}

TEST(CmdLineText, Reservations)
{
    // Bars and commas both turn into tabs, one character for one, so the text keeps its length and
    // can be changed in place.
    struct {
        char const* in;
        char const* out;
    } const cases[] = {{"a|b|c|", "a\tb\tc\t"}, {"abc", "abc"}, {"x,y,", "x\ty\t"}, {"", ""}, {"a1", "a1"}};
    for (auto const& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        fixReservation(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST_F(CmdLine, FilesJoinTheirLinesAndSwitchesAreNeverOpened)
{
    writeFile(app.prefsPath("login.txt"), "/u=Ann /p=pw /s\r\n/q\n");
    // The caller owns the returned string, hence the unique_ptr. A null result means the argument
    // was not read as a file.
    std::unique_ptr<std::string> text(isCmdLineFile("login.txt"));
    ASSERT_NE(text, nullptr);
    // A line break, CR LF or LF, becomes one blank between lines, and the last one leaves no blank
    // at the end.
    EXPECT_EQ(*text, "/u=Ann /p=pw /s /q");
    // Leading blanks and the quotes around a name are taken off before the file is looked for.
    std::unique_ptr<std::string> quoted(isCmdLineFile("  \"login.txt\""));
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(*quoted, *text);
    EXPECT_EQ(isCmdLineFile("/u=x"), nullptr);
    // An absolute path is a switch too: '/' arguments are never opened.
    EXPECT_EQ(isCmdLineFile(app.prefsPath("login.txt").c_str()), nullptr);
    EXPECT_EQ(isCmdLineFile("no-such-file.txt"), nullptr);
    writeFile(app.prefsPath("empty.txt"), "");
    // An empty file gives the same null as one that does not exist.
    EXPECT_EQ(isCmdLineFile("empty.txt"), nullptr);
}

// A file named on the command line is also found in the working folder the
// program was started from; one found nowhere is reported with every folder
// searched, on stderr and in the log.
TEST_F(CmdLine, FilesInTheWorkingFolderAreReadAndMissingOnesReported)
{
    std::string work = testkit::makeTempDir("qvcmdwork");
    ASSERT_FALSE(work.empty());
    // The working folder belongs to the whole process, so the old one is kept to be put back.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work);
    writeFile(work + "/here.txt", "/u=Cy /o\n");
    std::unique_ptr<std::string> text(isCmdLineFile("here.txt"));
    // Logging has to be on before the failing lookup, because the log file is read at the end.
    Qor::mApp::app->enableLogging(true);
    ::testing::internal::CaptureStderr();
    // Looked up while the temporary folder is still current, so that folder must appear in the
    // report.
    std::unique_ptr<std::string> missing(isCmdLineFile("gone.txt"));
    std::string err = ::testing::internal::GetCapturedStderr();
    // Put back before the first ASSERT on the results: a failing one returns at once and would
    // leave later tests in a removed folder.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(work);

    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "/u=Cy /o");
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(err.find("\"gone.txt\" was not found"), std::string::npos) << err;
    EXPECT_NE(err.find(work), std::string::npos) << err;
    EXPECT_NE(err.find(app.home + "/config/Tavrel"), std::string::npos) << err;
    EXPECT_NE(readFile(app.prefsPath("client_tests.log")).find("\"gone.txt\" was not found"), std::string::npos);
}

TEST_F(CmdLine, PasswordsComeFromFilesOnly)
{
    writeFile(app.prefsPath("login.txt"), "/u=Ann /p=filepw /o\n");
    Qor::mApp::app->enableLogging(true);
    // A /p= given as an argument is left out of the collected text, while its neighbours stay.
    collectCmdLineArg("/u=Bob /P=argpw /q");
    collectCmdLineArg("login.txt");
    ASSERT_NE(cmdLine().g_cmdLine, nullptr);
    // The pieces are joined in the order collected, with one blank between them. The file's
    // password is kept where the argument's was dropped.
    EXPECT_EQ(*cmdLine().g_cmdLine, "/u=Bob /q /u=Ann /p=filepw /o");
    processCmdLineArg(cmdLine().g_cmdLine.get());
    ASSERT_NE(cmdLine().clP, nullptr);
    EXPECT_EQ(cmdLine().clP->password, "filepw");
    std::string log = readFile(app.prefsPath("client_tests.log"));
    // The log still shows that a password switch was given, but not its value.
    EXPECT_NE(log.find("/p="), std::string::npos) << log;
    EXPECT_EQ(log.find("argpw"), std::string::npos) << log;
    // Once this is set, further arguments are ignored and the collected text stays as it was.
    cmdLine().noMoreCmdLineArgs = true;
    collectCmdLineArg("/g=late");
    EXPECT_EQ(cmdLine().g_cmdLine->find("late"), std::string::npos);
}

// A command-line file is read as people write it nowadays (UTF-8, maybe
// with a byte-order mark) into the program's ISO 8859-1; a file that is not
// UTF-8 is ISO 8859-1 already; a character without a byte stays visible as
// the substitute, for the name rule to refuse in words.
TEST_F(CmdLine, FilesAndArgumentsInUtf8BecomeProgramText)
{
    // The bytes C3 AB stand for U+00EB, which fits in the single byte EB. C5 81 stands for U+0141,
    // past FF, so it becomes 1A. The last literals are split because the "e" after an escape is a
    // hex digit and would be read as part of it.
    struct {
        char const* file;
        char const* user;
    } const cases[] = {
        {"/u=Zo\xC3\xAB /o\n", "Zo\xEB"},             // UTF-8
        {"\xEF\xBB\xBF/u=Zo\xC3\xAB /o\n", "Zo\xEB"}, // with a byte-order mark
        {"/u=Zo\xEB /o\n", "Zo\xEB"},                 // ISO 8859-1 already
        {"/u=\xC5\x81ukasz /o\n",
         "\x1A"
         "ukasz"}, // no byte for it: not dropped
        {"/u=Ren\xC3\xA9"
         "e /o\n",
         "Ren\xE9"
         "e"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        // Collecting appends, so the previous row's text would otherwise come first. The old login
        // goes too, or it could satisfy the null check below.
        cmdLine().g_cmdLine.reset();
        cmdLine().clP.reset();
        writeFile(app.prefsPath("login.txt"), c.file);
        collectCmdLineArg("login.txt");
        ASSERT_NE(cmdLine().g_cmdLine, nullptr);
        processCmdLineArg(cmdLine().g_cmdLine.get());
        ASSERT_NE(cmdLine().clP, nullptr);
        EXPECT_EQ(cmdLine().clP->user, c.user);
    }
    // An argument given by the system is UTF-8 too.
    cmdLine().g_cmdLine.reset();
    cmdLine().clP.reset();
    // The name and the switch that makes the login arrive as separate arguments and are parsed as
    // one line.
    collectCmdLineArg("/u=Zo\xC3\xAB");
    collectCmdLineArg("/o");
    processCmdLineArg(cmdLine().g_cmdLine.get());
    ASSERT_NE(cmdLine().clP, nullptr);
    EXPECT_EQ(cmdLine().clP->user, "Zo\xEB");
}

} // namespace

} // namespace cmdLine_test_unit

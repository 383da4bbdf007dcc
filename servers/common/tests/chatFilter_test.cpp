// Chat lines: commands, lines not worth logging, and the word-filter
// machinery (matching across separators, stand-alone words, exceptions,
// word breaks, the mask cycle).
#include "srvTestEnv.h"

#include <memory>

namespace chatFilter_test_unit {

using namespace srvtest;

namespace {

// Gives each test empty word lists, filtering switched off and the mask cycle at its start. Tests
// add their own words and turn filtering on themselves.
class Chat : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ctx.helper.cleanupChatFiltering();
        ctx.helper.which = 0;
        ctx.helper.chatFilteringEnabled = false;
    }
    void TearDown() override
    {
        // The words added by the test are freed first, so that initChatFiltering starts from empty
        // lists.
        ctx.helper.cleanupChatFiltering();
        ctx.helper.initChatFiltering();
        Fixture::TearDown();
    }
    // Links a word straight into the helper's lists, without a word file. The helper owns it from
    // then on and frees it in cleanupChatFiltering. Words must be given in lower case, since a
    // capital first letter would land in bucket 26.
    chatFilterList* addWord(const char* word, int qualifier = 0)
    {
        auto* e = new chatFilterList(word);
        e->qualifier = qualifier;
        char c = word[0];
        // Buckets 0 to 25 stand for the first letters a to z and 26 takes everything else: "abd"
        // goes to 0, "other" to 14, "1st" to 26.
        int bucket = (c >= 'a' && c <= 'z') ? c - 'a' : 26;
        e->next = ctx.helper.filterList[bucket];
        ctx.helper.filterList[bucket] = e;
        return e;
    }
    static void addException(chatFilterList* word, const char* text, int offset)
    {
        auto* ex = new chatFilterList(std::string(text));
        // In an exception the qualifier field holds the offset of the filtered word inside the
        // exception text, such as 1 for "abd" in "xabd".
        ex->qualifier = offset;
        ex->next = word->exceptions;
        word->exceptions = ex;
    }
    std::string filtered(const char* text)
    {
        // filterChat hands over a new char array that the caller must free with delete[], or null
        // when the text needs no change.
        std::unique_ptr<char[]> p(ctx.helper.filterChat(text));
        return p ? std::string(p.get()) : std::string("(unchanged)");
    }
};

} // namespace

TEST_F(Chat, CommandsAndLogging)
{
    struct Case {
        const char* text;
        bool command;
        bool log;
    };
    const Case cases[] = {
        {"/who", true, true},         {"/", true, true},        {"LOL", false, false},
        {"Ty Vm", false, false},      {"lol!", false, true},    {"k", false, false},
        {"K", false, false},          {"tytyty", false, false}, {"", false, true},
        {"hello there", false, true}, {"lol lol", false, true}, {"bye bye", false, true}, // 7 characters: always logged
    };
    for (const Case& c : cases) {
        // Both flags start as the opposite of what is expected, so a case passes only if
        // processChatMsg really writes them.
        bool isCommand = !c.command, log = !c.log;
        // A non-null result would be a replacement text owned by the caller; with filtering off
        // there is none.
        std::unique_ptr<std::string> r(ctx.helper.processChatMsg(c.text, isCommand, log));
        EXPECT_EQ(r, nullptr) << c.text;
        EXPECT_EQ(isCommand, c.command) << c.text;
        EXPECT_EQ(log, c.log) << c.text;
    }
}

TEST_F(Chat, EverySkipPhraseInAnyCaseIsNotLogged)
{
    const char* expected[18] = {"bye",  "gh", "lmao", "nh",  "ty",  "ty ty", "ty vm", "tyty", "tytyty",
                                "tyvm", "vg", "vgh",  "vnh", "vvg", "wb",    "lol",   "wtg",  "k"};
    // The index ties both lists together, so adding or moving a skip phrase in skipLogs means
    // changing this table too.
    for (int i = 0; i < 18; ++i) {
        EXPECT_STREQ(skipLogs[i], expected[i]);
        std::string upper = expected[i];
        for (char& ch : upper)
            ch = char(toupper((unsigned char)ch));
        for (const std::string& t : {std::string(expected[i]), upper}) {
            bool isCommand = true, log = true;
            std::unique_ptr<std::string> r(ctx.helper.processChatMsg(t.c_str(), isCommand, log));
            EXPECT_FALSE(log) << t;
            EXPECT_FALSE(isCommand) << t;
        }
        // The same phrase with more around it is logged.
        bool isCommand = false, log = false;
        // Even "k" grows to eight characters this way, more than the six of "tytyty", the longest
        // phrase in the list.
        std::string longer = std::string(expected[i]) + " again!";
        std::unique_ptr<std::string> r(ctx.helper.processChatMsg(longer.c_str(), isCommand, log));
        EXPECT_TRUE(log) << longer;
    }
}

TEST_F(Chat, WithoutWordListsNothingChanges)
{
    // Returns false when there are no word lists to load.
    EXPECT_FALSE(ctx.helper.initChatFiltering());
    bool isCommand, log;
    std::unique_ptr<std::string> r(ctx.helper.processChatMsg("any words at all", isCommand, log));
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(ctx.helper.filterChat("abd"), nullptr) << "filtering off";
    // Switching the filter on separates the two reasons for a null result: first the filter is
    // off, then it is on but has no words.
    ctx.helper.chatFilteringEnabled = true;
    EXPECT_EQ(ctx.helper.filterChat("abd"), nullptr) << "nothing loaded";
    EXPECT_TRUE(ctx.helper.validateName("abd"));
    EXPECT_TRUE(ctx.helper.validateName(""));
}

TEST_F(Chat, MatchingRules)
{
    ctx.helper.chatFilteringEnabled = true;
    addWord("abd");
    struct Case {
        const char* text;
        const char* result;
    };
    // The mask covers the whole stretch from the first letter to the last, so "a.b.d" uses five
    // mask characters for a three-letter word. In "abd abd" the space between the matches is kept,
    // and the second match continues the cycle with "$*!".
    const Case cases[] = {
        {"abd", "%#@"},         {"a.b.d", "%#@$*"},         // separators between the letters are covered too
        {"A B D!", "%#@$*!"},                               // any letter case; the '!' after the word is kept
        {"xabd", "x%#@"},                                   // inside a word without a break
        {"ab", "(unchanged)"},                              // the text ends first
        {"abx", "(unchanged)"}, {"xab dog", "(unchanged)"}, // one word break, beginning inside another word
        {"ab d", "%#@$"},                                   // one break at the start of the text
        {"x.a.b.d", "x.%#@$*"},                             // two breaks: counts
        {"abd abd", "%#@ $*!"},
    };
    for (const Case& c : cases) {
        ctx.helper.which = 0; // each line from the start of the cycle
        EXPECT_EQ(filtered(c.text), c.result) << c.text;
    }
}

TEST_F(Chat, MaskCycleRunsAcrossLines)
{
    ctx.helper.chatFilteringEnabled = true;
    addWord("abd");
    std::string all;
    // The position in the cycle lives in the helper and carries on from one line to the next; six
    // lines with three masked letters each use 18 masks.
    for (int line = 0; line < 6; ++line) {
        bool isCommand, log;
        std::unique_ptr<std::string> r(ctx.helper.processChatMsg("hey abd", isCommand, log));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->substr(0, 4), "hey ");
        all += r->substr(4);
    }
    // 18 masks: the 15 characters, then the cycle starts over.
    EXPECT_EQ(all, std::string("%#@$*!&#^*@$*%&") + "%#@");
}

TEST_F(Chat, StandAloneQualifier)
{
    ctx.helper.chatFilteringEnabled = true;
    // With qualifier 1 a letter directly before or after the word rules the match out, and so does
    // the hyphen in "x-abd", while spaces around it are accepted.
    addWord("abd", 1);
    const std::pair<const char*, const char*> cases[] = {{"xabd", "(unchanged)"},
                                                         {"abdx", "(unchanged)"},
                                                         {"abd", "%#@"},
                                                         {"say abd now", "say %#@ now"},
                                                         {"x-abd", "(unchanged)"}};
    for (auto& [text, result] : cases) {
        ctx.helper.which = 0;
        EXPECT_EQ(filtered(text), result) << text;
    }
}

TEST_F(Chat, ExceptionsKeepAllowedWords)
{
    ctx.helper.chatFilteringEnabled = true;
    chatFilterList* w = addWord("abd");
    addException(w, "abde", 0);
    addException(w, "xabd", 1);    // the word sits one character into this exception
    addException(w, "zzzzabd", 9); // an offset before the text start is skipped
    addException(w, "abd", -100);  // an offset past the text end is skipped
    // In "xabd" the word starts at 1 and the exception's offset is 1, so the comparison begins at
    // 0 and fits. "yabd" is compared from the same place, fails on its first letter and is masked.
    const std::pair<const char*, const char*> cases[] = {
        {"abde", "(unchanged)"}, {"abd", "%#@"}, {"xabd", "(unchanged)"}, {"yabd", "y%#@"}};
    for (auto& [text, result] : cases) {
        ctx.helper.which = 0;
        EXPECT_EQ(filtered(text), result) << text;
    }
    // Both calls give false for different reasons: the first text is a listed exception, while in
    // the second no exception fits but the flag passed in is already false.
    EXPECT_TRUE(ctx.helper.checkExceptions("abde", 0, true, w) == false);
    EXPECT_TRUE(ctx.helper.checkExceptions("abdx", 0, false, w) == false);
}

TEST_F(Chat, NamesWithFilteredWords)
{
    // Filtering stays switched off here, yet names are still refused, so validateName does not
    // depend on chatFilteringEnabled.
    addWord("abd");
    const std::pair<const char*, bool> cases[] = {{"myabdname", false}, {"A.B.D", false}, {"xab dog", true},
                                                  {"clean", true},      {"12abd", false}, {"", true}};
    for (auto& [name, ok] : cases)
        EXPECT_EQ(ctx.helper.validateName(name), ok) << name;
}

TEST_F(Chat, FindBadWordReportsPositionAndLength)
{
    addWord("abd");
    int pos = 0, len = 0;
    // pos is both where the search starts and where the match is reported. The word is found at 3
    // and spans the five characters of "a-b-d", separators included.
    EXPECT_TRUE(ctx.helper.findbadword("zz a-b-d zz", pos, len));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(len, 5);
    // 8 is the first position after the match (3 + 5), so nothing is left to find, and a failed
    // search must leave pos alone.
    pos = 8;
    EXPECT_FALSE(ctx.helper.findbadword("zz a-b-d zz", pos, len));
    EXPECT_EQ(pos, 8);
    // findbadword2 tests the given position only and does not search ahead, so "xabd" fails at 0
    // although the word starts at 1.
    EXPECT_TRUE(ctx.helper.findbadword2("abd", 0, len));
    EXPECT_FALSE(ctx.helper.findbadword2("xabd", 0, len));
}

TEST_F(Chat, CleanupFreesEveryBucket)
{
    // The three words fall into the first bucket, one in the middle and the last, and one of them
    // carries an exception of its own to be freed.
    chatFilterList* w = addWord("abd");
    addException(w, "abde", 0);
    addWord("other");
    addWord("1st");
    ctx.helper.cleanupChatFiltering();
    for (chatFilterList* bucket : ctx.helper.filterList)
        EXPECT_EQ(bucket, nullptr);
}

} // namespace chatFilter_test_unit

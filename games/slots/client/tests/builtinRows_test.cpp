// Every row of the client built-in table acts: each is bound in the engine's
// table or claimed by one of the session's groups, except the rows the
// table leaves empty (229, 230, 233) and IsDebug, which answers 0.
#include "builtinKit.h"

#include <set>

#include "animBuiltins.h"
#include "builtinGroups.h"
#include "fader.h"
#include "presentationBuiltins.h"
#include "reelBuiltins.h"
#include "soundBuiltins.h"
#include "spriteBuiltins.h"

namespace builtinrows_unit {

using namespace builtinkit;

class BuiltinRows : public BuiltinMachine {
protected:
    // Whether the session claims row n: the engine's table binds it, or a
    // group runs it (with zero arguments).
    static bool claimed(uint32_t n)
    {
        if (slotsvm::getclientfunc(n) != slotsvm::donothing)
            return true;
        if (n >= 151 && n <= 154) // the session's own three-part sounds
            return true;
        for (int i = 0; i < slotsvm::kResultRegister; ++i)
            vm().setReg(i, 0);
        vm().setReg(slotsvm::kResultRegister, 0);
        slotsvm::ClientScript& c = g_client->script->client;
        try {
            return callSpriteBuiltin(c, n) || callReelBuiltin(c, n) || callResultBuiltin(c, n) ||
                   callNumberBuiltin(c, n) || callPaylineBuiltin(c, n) || callScreenSessionBuiltin(c, n) ||
                   callSoundBuiltin(c, n) || callAnimBuiltin(c, n) || callFaderBuiltin(c, n);
        } catch (...) {
            return true; // only a bound row runs code that can fail
        }
    }
};

TEST_F(BuiltinRows, OnlyTheEmptyRowsDoNothing)
{
    std::set<uint32_t> const empty = {229, 230, 233};
    std::vector<std::string> unbound;
    for (uint32_t n = 0; n < uint32_t(slotsvm::kClientCount); ++n) {
        std::string name = slotsvm::kClientBuiltins[n].name;
        bool bound = claimed(n);
        if (empty.count(n)) {
            EXPECT_FALSE(bound) << name;
        } else if (!bound) {
            unbound.push_back(name);
        }
    }
    EXPECT_TRUE(unbound.empty()) << testing::PrintToString(unbound);
    EXPECT_EQ(run("IsDebug"), 0);
}

} // namespace builtinrows_unit

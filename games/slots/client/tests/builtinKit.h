// What the layer, bitmap, display and session built-in tests share: the
// machine fixture with a script loaded into the session's own engine (its
// words bound to the session's figures), built-ins run by name through the
// session's dispatch, and script memory to lay words and text into.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "builtinCaches.h"
#include "builtinNames.h"
#include "machineKit.h"
#include "scriptOps.h"
#include "sessionScript.h"

namespace builtinkit {

using namespace machinekit;

class BuiltinMachine : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        ASSERT_TRUE(g_client && g_client->script);
        slotsvm::AsmResult r = slotsvm::assemble(
            ".func 0 init\n  repdata 640 u32 0\n  call client.InitGlobalMemory\n  ret\n", "builtins.mas");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(vm().LoadMCB(r.image.data(), r.image.size()), 1);
    }

    static slotsvm::ScriptVM& vm() { return g_client->script->vm; }
    // The art letter, which the script's word holds once bound.
    static void letter(char art) { *CSlotSprite::g_artrez = art; }

    // Runs a built-in by name; gives word 63 (-12345 when it wrote none).
    static int32_t run(char const* name, std::vector<int32_t> const& args = {})
    {
        for (size_t i = 0; i < args.size(); ++i)
            vm().setReg(int(i) + 1, args[i]);
        vm().setReg(slotsvm::kResultRegister, -12345);
        int n = slotsvm::findClientBuiltin(name);
        EXPECT_GE(n, 0) << name;
        g_client->script->client.call(vm(), uint32_t(n));
        return vm().reg(slotsvm::kResultRegister);
    }
    // The list form: the count in word 63.
    static int32_t runList(char const* name, std::vector<int32_t> const& args)
    {
        for (size_t i = 0; i < args.size(); ++i)
            vm().setReg(int(i) + 1, args[i]);
        vm().setReg(slotsvm::kResultRegister, int32_t(args.size()));
        g_client->script->client.call(vm(), uint32_t(slotsvm::findClientBuiltin(name)));
        return vm().reg(slotsvm::kResultRegister);
    }
    // The array form: the words laid at kArray.
    static void runArray(char const* name, std::vector<int32_t> const& words)
    {
        put(kArray, words);
        run(name, {int32_t(words.size()), address(kArray)});
    }

    static constexpr int kArray = 400, kFree = 800, kText = 900;
    static int32_t address(int globalByte) { return int32_t(slotsvm::kRegisterBytes) + globalByte; }
    static void put(int globalByte, std::vector<int32_t> const& words)
    {
        uint8_t* p = vm().globals().plus(globalByte).span(4 * words.size());
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < words.size(); ++i)
            slotsvm::putLe32(p + 4 * i, uint32_t(words[i]));
    }
    static int32_t word(int globalByte)
    {
        uint8_t const* p = vm().globals().plus(globalByte).span(4);
        return p ? int32_t(slotsvm::le32(p)) : 0;
    }
    static int32_t text(std::string const& s, int globalByte = kText)
    {
        uint8_t* p = vm().globals().plus(globalByte).span(s.size() + 1);
        EXPECT_NE(p, nullptr);
        if (p)
            std::memcpy(p, s.c_str(), s.size() + 1);
        return address(globalByte);
    }
};

} // namespace builtinkit

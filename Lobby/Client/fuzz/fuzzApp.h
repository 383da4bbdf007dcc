// Where every lobby client fuzz target starts: the framework as a program
// of the target's own name, in a temporary home of its own, on a clock that
// only the input moves.
#pragma once

#include <cstdlib>
#include <string>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

namespace clientfuzz {

// The clock starts at 1000 ms.
inline Qor::testIFace* startFuzzApp(char const* name)
{
    std::string home = std::string("/tmp/qv") + name + "XXXXXX";
    if (!::mkdtemp(home.data()))
        std::abort();
    ::setenv("TAVREL_HOME", home.c_str(), 1);
    Qor::mApp::internalInitQorva();
    auto* clock = new Qor::testIFace(1000);
    Qor::mApp::sys = clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, name, nullptr), true);
    return clock;
}

} // namespace clientfuzz

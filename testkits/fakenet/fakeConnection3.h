// The tests' connection of the networking library and their stand-in for a
// loaded module: the loop connection and module of tools/lib/loopnet, under
// the names the tests use (classes of their own, so that a test's class
// derived from them names its base as it always did).
#ifndef QV_TESTKITS_FAKECONNECTION3_H
#define QV_TESTKITS_FAKECONNECTION3_H

#include "loopConnection.h"

namespace testkit {

class FakeConnection3 : public loopnet::LoopConnection3 {
public:
    using LoopConnection3::LoopConnection3;
};

class FakeNetModule : public loopnet::LoopNetModule {
public:
    using LoopNetModule::LoopNetModule;
};

} // namespace testkit

#endif

// A global test environment that belongs to one test source. Several
// sources share a test program, and CTest runs a program's tests in batches
// of several suites a process: the environment sets up only when a test of
// the source that added it is selected, so a framework application or
// temporary home of one source never meets another source's in the same
// process. The batches give such a source's tests processes of their own
// (cmake/QvTestSuites.cmake): when QV_LIST_SOURCE_ENVIRONMENTS names a file,
// each environment appends its source's path to it as the program starts,
// and the test listing reads it (keepSuitesApart below does the same for a
// source whose suites make their own application). A run that still selects the tests of two
// sources with environments stops with a clear failure before any test runs
// (pick one source's tests with --gtest_filter).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testkit {

// Appends "<kind> <source>" to the file QV_LIST_SOURCE_ENVIRONMENTS names, if
// any: the test listing keeps the tests of an "environment" source in
// processes of their own, and each suite of a "suites" source in one of its
// own.
inline bool listSourceApart(const char* kind, const char* source)
{
    if (const char* list = std::getenv("QV_LIST_SOURCE_ENVIRONMENTS"); list && *list) {
        if (std::FILE* f = std::fopen(list, "a")) {
            std::fprintf(f, "%s %s\n", kind, source);
            std::fclose(f);
        }
    }
    return true;
}

class sourceEnvironment : public ::testing::Environment {
public:
    sourceEnvironment(::testing::Environment* inner, const char* source) : inner_(inner), source_(source)
    {
        listSourceApart("environment", source_);
    }

    void SetUp() override
    {
        if (!selected())
            return;
        if (++activeCount() > 1)
            GTEST_FAIL() << "the selected tests need the environments of two sources; run " << source_
                         << "'s tests apart (--gtest_filter)";
        active_ = true;
        inner_->SetUp();
    }
    void TearDown() override
    {
        if (active_)
            inner_->TearDown();
    }

private:
    // True when a test defined in this environment's source is going to run.
    bool selected() const
    {
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        for (int s = 0; s < unit->total_test_suite_count(); ++s) {
            const ::testing::TestSuite* suite = unit->GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const ::testing::TestInfo* info = suite->GetTestInfo(t);
                if (info->should_run() && std::strcmp(info->file(), source_) == 0)
                    return true;
            }
        }
        return false;
    }
    static int& activeCount()
    {
        static int count = 0;
        return count;
    }

    std::unique_ptr<::testing::Environment> inner_;
    const char* source_;
    bool active_ = false;
};

// Adds `env` for the tests of the calling source file; returns `env`.
template <class Env>
Env* addSourceEnvironment(Env* env, const char* source = __builtin_FILE())
{
    ::testing::AddGlobalTestEnvironment(new sourceEnvironment(env, source));
    return env;
}

// For a source whose suites bring the framework application up themselves
// (in SetUpTestSuite) instead of adding an environment: a process makes its
// application once, so each suite of the source keeps to a process of its
// own. Call it once at namespace scope.
inline bool keepSuitesApart(const char* source = __builtin_FILE())
{
    return listSourceApart("suites", source);
}

} // namespace testkit

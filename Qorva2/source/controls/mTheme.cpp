/*
 * Loads themes from modules and counts the references to them. create accepts only a plain module
 * name, calls the module's entry function and gives the theme the module reference, which its
 * destructor returns. When the last reference goes, release runs cleanUpNow before deleting, while
 * internalSaferDelete skips that step.
 */
#include "mTheme.h"

#include <cstring>

#include "mModule.h"

namespace Qor {

char const* const mTheme::createFunc = "createTheme";

// Copies a fixed number of bytes, so t must have at least that many; no terminator is looked for.
mThemeData::mThemeData(char const* t)
{
    std::memcpy(tag, t, sizeof tag);
}

mThemeData::~mThemeData() = default;

bool mThemeData::hasTag(char const* t) const
{
    return std::memcmp(tag, t, sizeof tag) == 0;
}

mTheme::mTheme()
{
    thingType = 56;
}

mTheme::~mTheme()
{
    if (module)
        module->release();
}

void mTheme::internalSaferDelete()
{
    refCount = 0;
    delete this;
}

void mTheme::cleanUpNow() {}

std::int32_t mTheme::release()
{
    std::int32_t left = --refCount;
    if (left == 0) {
        cleanUpNow();
        delete this;
    }
    return left;
}

mTheme* mTheme::create(char const* name, char const* data)
{
    // The name comes from downloadable data: only a plain module name may
    // choose what gets loaded.
    if (!mModule::isModuleName(name))
        return nullptr;
    mModule* m = mModule::load(name);
    if (!m)
        return nullptr;
    using entryFn = mTheme* (*)(char const*);
    auto entry = reinterpret_cast<entryFn>(m->getEntryPoint(createFunc));
    mTheme* theme = nullptr;
    try {
        theme = entry ? entry(data) : nullptr;
    } catch (...) {
        m->release();
        throw;
    }
    if (!theme) {
        // No theme exists to take over the module reference, so it is given back here, as it is
        // when the entry function throws.
        m->release();
        return nullptr;
    }
    theme->module = m;
    return theme;
}

} // namespace Qor

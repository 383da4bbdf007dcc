// Themes lay out, hit-test and draw controls.
//
// A theme is shared by many controls and reference counted (1 after
// construction); a control keeps what a theme caches for it in a theme-data
// record that the control owns. A theme may come from a plug-in module,
// which stays loaded until the theme is gone.
#pragma once

#include <cstdint>

#include "mBitmap.h"
#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mCtl;
class mList;
class mListCtl;
class mLItem;
class mModule;
class mPopup;

// Per-control record made by a theme; the tag names the theme family.
class mThemeData {
public:
    virtual ~mThemeData();
    bool hasTag(char const* t) const;

    char tag[4];

protected:
    explicit mThemeData(char const* t);
};

class mSThemeData : public mThemeData {
public:
    mSThemeData() : mThemeData("STHM") {}
    bool ismSThemeData() const { return hasTag("STHM"); }
};

class mIThemeData : public mThemeData {
public:
    mIThemeData() : mThemeData("IMTM") {}
};

class mTheme : public mThing {
public:
    mTheme();
    ~mTheme() override; // releases the module after the derived parts are gone

    void internalSaferDelete() override;
    virtual void render(mCtl* ctl, mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip) = 0;
    virtual void internalCalcLayout(mCtl* ctl) = 0;
    // A part code at a point in the control's parent coordinates; 0 = miss.
    virtual int internalHitTest(mCtl* ctl, mPoint<short> const& p) = 0;
    virtual void cleanUpNow();
    virtual void renderListItem(mListCtl* list, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) = 0;
    virtual void renderPopupItem(mPopup* popup, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) = 0;
    virtual short calcListItemHeight(mList* list, mLItem* item) = 0;

    // A theme made by the plug-in module of that plain name, with count 1;
    // null when the name is not plain, the module or its entry is missing,
    // or the entry declines. What the entry throws reaches the caller, with
    // the module reference given back.
    static mTheme* create(char const* name, char const* data);

    void addRef() { ++refCount; }
    // Drops one reference; the last runs cleanUpNow and deletes the theme.
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }
    mModule* getModule() const { return module; }

    // The entry a theme plug-in exports: mTheme* (*)(char const* data).
    static char const* const createFunc;

protected:
    std::int32_t refCount = 1;
    mModule* module = nullptr; // one reference, null for built-in themes
};

} // namespace Qor

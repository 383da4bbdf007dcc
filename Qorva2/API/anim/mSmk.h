// The video layer: a layer whose frames come from the optional video
// plug-in "QorSmk". The framework decodes no video itself; create() hands
// the file to the plug-in's "createSmk" entry, which returns a layer of its
// own class derived from this one, and supplies the frame bitmap it draws.
// Without the plug-in every request yields no layer.
#pragma once

#include <cstdint>

#include "mLayer.h"

namespace Qor {

class mCompLayer;
class mInputFile;

class mSmk : public mLayer {
public:
    // The plug-in's entry: (full path, id, parent, position, priority).
    typedef mSmk* (*createEntry)(const char* path, unsigned long id, mCompLayer* parent, const mPoint<short>& position,
                                 short priority);

    // Null without the plug-in, for a file that cannot be opened, or when the
    // plug-in declines; never throws.
    static mSmk* create(const char* path, unsigned long id, mCompLayer* parent, const mPoint<short>& position,
                        short priority);
    static mSmk* create(mInputFile& file, unsigned long id, mCompLayer* parent, const mPoint<short>& position,
                        short priority);

    ~mSmk() override;

    // The plug-in decides the size.
    void setSize(mSize<short> s) override;
    std::int32_t getType() const override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;

    // The video operations, in this order. A plug-in's layer gives them
    // meaning; here they do nothing and answer 0.
    virtual bool gotoFrame(int frame);
    virtual int getCurFrame() const;
    virtual int getFrameCount() const;
    virtual bool isPlaying() const;
    virtual void setPlaying(bool playing);
    virtual void setLoopMode(bool loop);
    virtual bool getLoopMode() const;

    // The plug-in's own work; what it does is the plug-in's choice.
    virtual void advanceFrame() = 0;

    mBitmap* getFrame() const { return frame; }

protected:
    // A hidden layer of size 0 x 0, added to the parent when one is given.
    mSmk(unsigned long id, mCompLayer* parent, const mPoint<short>& position, short priority);
    // Replaces the frame bitmap, taking a reference on the new one.
    void setFrame(mBitmap* bitmap);

    mBitmap* frame = nullptr; // counted reference
};

} // namespace Qor

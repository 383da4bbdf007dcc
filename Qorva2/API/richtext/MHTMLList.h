// MHTMLList.h - lists and their items with generated markers, images
// (inline and floating) and horizontal rules.
#pragma once

#include <memory>
#include <string>

#include "MHTMLNode.h"

namespace Qor {
// Page nodes that need more than running text: they take their attributes through AddParameter,
// then Layout places them against the shared draw state. Line alignment may still shift them
// through AdjustLine and VAlign before Draw paints them, so layout has to come before drawing. A
// floating image can wait in the draw state's queue until a line start, which makes its placement
// a second step after its own Layout call.
class mBitmap;
} // namespace Qor

namespace Qor::html {

class MHTMLTextNode;
class MHTMLTextStyleNode;

class MHTMLListNode : public MHTMLNode {
public:
    // All values are zero or more, which leaves -1 free for TypeFromText to report an unknown
    // word; test for it before using the result as a type.
    enum markerType : int {
        mNone = 0,
        mDisc = 1,
        mCircle = 2,
        mSquare = 3,
        mUpperAlpha = 4,
        mLowerAlpha = 5,
        mUpperRoman = 6,
        mLowerRoman = 7,
        mDecimal = 8
    };
    explicit MHTMLListNode(const char* name);
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Clear() override;
    int SetType(int t);
    int SetValue(int v);
    // "A", "a", "I" with case; the rest without; -1 for an unknown value.
    static int TypeFromText(const char* value);
    // The marker of item `number` for a type ("" for none).
    static std::string MarkerText(int type, int number);

    int type = mNone;
    int start = 1;
    int value = 1;
};

class MHTMLListItemNode : public MHTMLNode {
public:
    explicit MHTMLListItemNode(const char* name);
    // The base destructor reaches only children and following siblings, so paraStyle, which is
    // outside the tree, has to be released here.
    ~MHTMLListItemNode() override;
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool AdjustLine(MHTMLDrawState& ds, int dx, int dy) override;
    void VAlign(int dy) override;
    bool FindInternal(MHTMLFindData& fd) override;

    int type = 0;
    // Needed because type 0 equals mNone: the number alone cannot tell an item without a type from
    // one set to no marker.
    bool typeSet = false;
    int value = 0;
    MHTMLTextNode* marker = nullptr;         // owned
    MHTMLTextStyleNode* paraStyle = nullptr; // owned, not a child
};

class MHTMLImgNode : public MHTMLNode {
public:
    MHTMLImgNode();
    ~MHTMLImgNode() override;
    void AddParameter(const char* name, const char* value) override;
    MHTMLNode* Find(const char* name, const char* src) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool AdjustLine(MHTMLDrawState& ds, int dx, int dy) override;
    bool Position(int& y) const override;
    void VAlign(int dy) override;
    // Hands out raw pointers while the node keeps ownership, so a collected list must be rebuilt
    // once the node or its link is gone.
    void CollectLinks(std::vector<HTMLLinkRec*>& links) override;
    void SetImage(mBitmap* bm);
    // Lays the image out again at a line start (a delayed float).
    void PlaceStored(MHTMLDrawState& ds);
    // Splits a source into archive name and entry (-1: a name).
    static void SplitSource(const char* src, std::string& archive, int& entry);

    std::string source;
    std::string archiveName;
    int entry = -1;
    mBitmap* bitmap = nullptr;
    bool loaded = false;
    int border = 0;
    // Alpha is 0 here, whereas a colour parsed by GetColor has alpha 255, so the top byte tells
    // the two apart.
    mColorSpec borderColour = 0x00FFFFFFu;
    // -1 means no size known yet, the same value the default loadImage reports when it has no
    // picture.
    int width = -1, height = -1;
    bool widthGiven = false, heightGiven = false, percentWidth = false;
    int givenWidth = 0;
    int computedWidth = 0;
    int hspace = 0, vspace = 0;
    int x = 0, y = 0;
    int leftOffset = 0, topOffset = 0, hExtra = 0, vExtra = 0;
    std::unique_ptr<HTMLLinkRec> link;
    // PlaceStored receives no host although Place takes one. This is a plain pointer, so the host
    // must outlive the wait.
    MHTMLHost* delayedHost = nullptr;

private:
    void Load(MHTMLHost* host, MHTMLDrawState& ds);
    void Place(MHTMLHost* host, MHTMLDrawState& ds, bool stored);
    void MakeLink(MHTMLDrawState& ds);
};

class MHTMLHrNode : public MHTMLNode {
public:
    MHTMLHrNode();
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool AdjustLine(MHTMLDrawState& ds, int dx, int dy) override;
    bool Position(int& y) const override;
    void VAlign(int dy) override;

    int thickness = 2;
    // -1 means no width was given. Otherwise percent selects the unit: 50 is either 50 pixels or
    // 50 per cent.
    int givenWidth = -1;
    bool percent = false;
    bool shaded = true;
    int top = 0, left = 0, ruleWidth = 0;
};

} // namespace Qor::html

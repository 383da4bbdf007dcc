// Layer built-ins: composite layers registered by id, translucent layers
// laid over them, and the moves, order and child search a script asks of
// any layer it holds a handle to, animation streams and videos included.
#include <algorithm>
#include <map>
#include <vector>

#include <mError.h>

#include "animBuiltins.h"
#include "animHandles.h"
#include "builtinBinding.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "scriptSession.h"
#include "slotSprite.h"
#include "translucentLayer.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

// The layers of the script's session; null for a script that runs for
// none (its layer built-ins then make and find nothing).
layerRegistry* registryOf(ClientScript const& c)
{
    builtinCaches* b = cachesOf(c);
    return b ? &b->layers : nullptr;
}

bool below(Qor::mLayer* root, Qor::mLayer const* wanted)
{
    if (root == wanted)
        return true;
    if (!Qor::mLayer::hasChildren(root->getType()))
        return false;
    for (Qor::mLayer* l = static_cast<Qor::mCompLayer*>(root)->getFirstChild(); l; l = l->getNext())
        if (below(l, wanted))
            return true;
    return false;
}

// Only addresses are compared until the layer is known to be alive.
bool reachable(layerRegistry const& r, Qor::mLayer const* l)
{
    for (auto const& [id, comp] : r.composites)
        if (below(comp, l))
            return true;
    for (CTranslucentLayer* t : r.translucent)
        if (below(t, l))
            return true;
    return false;
}

uint32_t handleFor(layerRegistry& r, ClientScript& c, Qor::mLayer* l)
{
    auto it = r.handles.find(l);
    if (it != r.handles.end() && c.handles.find(it->second, HandleKind::layer) == l)
        return it->second;
    uint32_t h = c.handles.add(HandleKind::layer, l);
    r.handles[l] = h;
    return h;
}

void forgetHandle(layerRegistry& r, ClientScript* c, Qor::mLayer* l)
{
    auto it = r.handles.find(l);
    if (it == r.handles.end())
        return;
    if (c && c->handles.find(it->second, HandleKind::layer) == l)
        c->handles.remove(it->second);
    r.handles.erase(it);
}

// Every handle below a layer about to be deleted goes with it.
void forgetTree(layerRegistry& r, ClientScript* c, Qor::mLayer* root)
{
    for (auto it = r.handles.begin(); it != r.handles.end();) {
        Qor::mLayer* l = (it++)->first;
        if (below(root, l))
            forgetHandle(r, c, l);
    }
}

void deleteTranslucent(layerRegistry& r, ClientScript* c, CTranslucentLayer* t)
{
    auto& list = r.translucent;
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end())
        list.erase(it);
    forgetHandle(r, c, t);
    delete t; // gives its source back to the parent
}

// A layer's translucent cover goes before the layer.
void uncover(layerRegistry& r, ClientScript* c, Qor::mLayer* l)
{
    for (CTranslucentLayer* t : std::vector<CTranslucentLayer*>(r.translucent))
        if (t->m_pSource == l)
            deleteTranslucent(r, c, t);
}

void deleteComposite(layerRegistry& r, ClientScript* c, Qor::mCompLayer* l)
{
    uncover(r, c, l);
    for (auto it = r.composites.begin(); it != r.composites.end(); ++it)
        if (it->second == l) {
            r.composites.erase(it);
            break;
        }
    forgetTree(r, c, l);
    delete l;
}

Qor::mCompLayer* registeredComposite(layerRegistry const& r, Qor::mLayer* l)
{
    if (!l)
        return nullptr;
    auto it = r.composites.find(l->getId());
    return it != r.composites.end() && it->second == l ? it->second : nullptr;
}

Qor::mLayer* layerArg(ClientScript& c, int i)
{
    return scriptLayer(c, argWord(c, i));
}

// A layer of this registry only: a stream's or a video's layer owns what is
// below it and goes with its own free, so nothing is searched in or laid
// over it.
Qor::mLayer* ownLayer(ClientScript& c, int32_t handle)
{
    if (handle == 0)
        return nullptr;
    layerRegistry const* r = registryOf(c);
    auto* l = static_cast<Qor::mLayer*>(c.handles.find(uint32_t(handle), HandleKind::layer));
    return l && r && reachable(*r, l) ? l : nullptr;
}
Qor::mCompLayer* ownComposite(ClientScript& c, int i)
{
    return dynamic_cast<Qor::mCompLayer*>(ownLayer(c, argWord(c, i)));
}

void CreateCompLayer(ClientScript& c)
{
    auto id = uint32_t(argWord(c, 1));
    layerRegistry* r = registryOf(c);
    if (!r) {
        setResult(c, 0);
        return;
    }
    auto it = r->composites.find(id);
    if (it != r->composites.end()) {
        setResult(c, int32_t(handleFor(*r, c, it->second)));
        return;
    }
    Qor::mRect<short> bounds(short(argWord(c, 2)), short(argWord(c, 3)), short(argWord(c, 4)), short(argWord(c, 5)));
    auto* l = new Qor::mCompLayer(id, bounds);
    if (Qor::mDisplay* d = clientDisplay())
        l->setParent(d);
    l->setPriority(short(argWord(c, 6)));
    l->setBgColor(Qor::mColorSpec(uint32_t(argWord(c, 7))));
    l->setVisible(true);
    r->composites[id] = l;
    setResult(c, int32_t(handleFor(*r, c, l)));
}

void DeleteCompLayer(ClientScript& c)
{
    // A layer of the script's own has its session's registry.
    if (Qor::mLayer* own = ownLayer(c, argWord(c, 1)))
        if (Qor::mCompLayer* l = registeredComposite(*registryOf(c), own))
            deleteComposite(*registryOf(c), &c, l);
}

void SetCompLayerBgColor(ClientScript& c)
{
    if (auto* l = dynamic_cast<Qor::mCompLayer*>(layerArg(c, 1)))
        l->setBgColor(Qor::mColorSpec(uint32_t(argWord(c, 2))));
}

void showLayer(ClientScript& c)
{
    if (Qor::mLayer* l = layerArg(c, 1))
        l->setVisible((argWord(c, 2) & 1) != 0);
}

void SetLayerPriority(ClientScript& c)
{
    Qor::mLayer* l = layerArg(c, 1);
    if (l && l->getPriority() != argWord(c, 2))
        l->setPriority(short(argWord(c, 2)));
}

void MoveLayer(ClientScript& c)
{
    moveLayer(layerArg(c, 1), (argWord(c, 2) & 1) != 0, argWord(c, 3), argWord(c, 4));
}

void CenterLayer(ClientScript& c)
{
    centerLayer(layerArg(c, 1), argWord(c, 2), argWord(c, 3), argWord(c, 4), argWord(c, 5));
}

void getLayerPos(ClientScript& c)
{
    Qor::mLayer* l = layerArg(c, 1);
    if (!l)
        return;
    Qor::mPoint<short> p = l->getPosition();
    putWordAt(c, uint32_t(argWord(c, 2)), p.x);
    putWordAt(c, uint32_t(argWord(c, 3)), p.y);
}

void setSpriteParent(ClientScript& c)
{
    CSlotSprite* s = CSlotSprite::Find(short(argWord(c, 1)));
    Qor::mLayer* own = ownLayer(c, argWord(c, 2));
    Qor::mCompLayer* l = own ? registeredComposite(*registryOf(c), own) : nullptr;
    if (s && l)
        s->setParent(l);
}

void FindChildBuiltin(ClientScript& c)
{
    Qor::mCompLayer* l = ownComposite(c, 1);
    Qor::mLayer* found = l ? FindChild(l, argWord(c, 2) != 0, argWord(c, 3), argWord(c, 4)) : nullptr;
    setResult(c, found ? int32_t(handleFor(*registryOf(c), c, found)) : 0);
}

void CreateTranslucentLayer(ClientScript& c)
{
    Qor::mCompLayer* source = ownComposite(c, 1);
    if (!source) {
        setResult(c, 0);
        return;
    }
    // One cover per layer, and none over a cover: a cover's source must
    // outlive it. A layer of the script's own has its session's registry.
    layerRegistry& r = *registryOf(c);
    if (std::any_of(r.translucent.begin(), r.translucent.end(),
                    [source](CTranslucentLayer* t) { return t == source || t->m_pSource == source; })) {
        setResult(c, 0);
        return;
    }
    auto* t = new CTranslucentLayer(source);
    r.translucent.push_back(t);
    setResult(c, int32_t(handleFor(r, c, t)));
}

void SetLayerAlpha(ClientScript& c)
{
    auto* t = dynamic_cast<CTranslucentLayer*>(layerArg(c, 1));
    if (!t)
        return;
    t->m_alpha = uint8_t(argWord(c, 2));
    t->setDirty();
}

void DeleteLayer(ClientScript& c)
{
    // A stream or a video leaves its registry as its own free has it leave.
    if (freeMedia(c, argWord(c, 1)))
        return;
    Qor::mLayer* l = ownLayer(c, argWord(c, 1));
    if (!l)
        return;
    // A layer of the script's own has its session's registry.
    layerRegistry& r = *registryOf(c);
    if (std::find(r.translucent.begin(), r.translucent.end(), l) != r.translucent.end()) {
        deleteTranslucent(r, &c, static_cast<CTranslucentLayer*>(l));
        return;
    }
    // A registered composite layer is unregistered with it: the registry
    // never keeps a deleted layer.
    if (Qor::mCompLayer* comp = registeredComposite(r, l)) {
        deleteComposite(r, &c, comp);
        return;
    }
    uncover(r, &c, l);
    forgetTree(r, &c, l);
    delete l;
}

constexpr builtinBinding kLayerBuiltins[] = {
    {"CreateCompLayer", CreateCompLayer},
    {"DeleteCompLayer", DeleteCompLayer},
    {"SetCompLayerBgColor", SetCompLayerBgColor},
    {"showLayer", showLayer},
    {"SetLayerPriority", SetLayerPriority},
    {"MoveLayer", MoveLayer},
    {"CenterLayer", CenterLayer},
    {"getLayerPos", getLayerPos},
    {"setSpriteParent", setSpriteParent},
    {"FindChild", FindChildBuiltin},
    {"CreateTranslucentLayer", CreateTranslucentLayer},
    {"SetLayerAlpha", SetLayerAlpha},
    {"DeleteLayer", DeleteLayer},
};

} // namespace

Qor::mLayer* scriptLayer(ClientScript& c, int32_t handle)
{
    if (Qor::mLayer* media = handle ? mediaLayer(c, handle) : nullptr)
        return media;
    return ownLayer(c, handle);
}

void FreeLayers(builtinCaches& b)
{
    for (auto const& [id, comp] : std::map<uint32_t, Qor::mCompLayer*>(b.layers.composites))
        deleteComposite(b.layers, nullptr, comp);
}

void FreeLayers()
{
    if (builtinCaches* b = currentCaches())
        FreeLayers(*b);
}

void DeleteAllTranslucentLayers(builtinCaches& b)
{
    for (CTranslucentLayer* t : std::vector<CTranslucentLayer*>(b.layers.translucent))
        deleteTranslucent(b.layers, nullptr, t);
    if (b.layers.composites.empty())
        b.layers.handles.clear();
}

void DeleteAllTranslucentLayers()
{
    if (builtinCaches* b = currentCaches())
        DeleteAllTranslucentLayers(*b);
}

bool callLayerBuiltin(ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kLayerBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS

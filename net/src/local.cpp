// The in-process transport: both ends of a connection live in this process
// and every record still passes through both sides' codec objects as bytes.
#include "auth.h"
#include "core.h"

namespace vorsk {

bool Core::startModuleFor(const std::string& service)
{
    std::string module = moduleForService(service);
    if (modulesTried_.count(module))
        return true;
    modulesTried_.insert(module);
    bool ok = false;
    try {
        ok = hooks.startServerModule(module);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        log("could not start the server module " + module);
        modulesTried_.erase(module); // a module that failed may be tried again on a later connect
    }
    return ok;
}

void Core::localConnect(Conn* c)
{
    uint64_t serial = c->serial_;
    auto fail = [&](int reason) {
        c->state_ = Conn::State::closed;
        if (c->listener_)
            c->listener_->onConnectionFailed(reason);
    };
    auto it = services_.find(c->service_);
    if (it == services_.end() && mode_ == Mode::offline && hooks.startServerModule) {
        startModuleFor(c->service_);
        if (!find(serial))
            return; // the entry point released the connection
        it = services_.find(c->service_);
    }
    Conn* l = it == services_.end() ? nullptr : find(it->second);
    if (!l || l->state_ != Conn::State::listening)
        return fail(vorskUnreachable);
    if (!validName(c->name_))
        return fail(vorskNameRejected);
    bool proved = false;
    if (c->name_[0] == '#') {
        std::string nonce = makeNonce();
        std::string proof = makeProof(c->key_, nonce, c->name_, c->service_);
        proved = proofMatchesAny(settings.serverKeys, proof, nonce, c->name_, c->service_);
        if (!proved) {
            log("key of " + c->name_ + " (in this process) rejected");
            return fail(vorskKeyRejected);
        }
    }
    Conn* a = acceptClient(l, c->name_, c->service_, proved);
    a->peer_ = c->serial_;
    a->info_ = c->name_ + "@local";
    c->peer_ = a->serial_;
    c->state_ = Conn::State::connected;
    c->info_ = c->service_ + "@local";
    post(Event::succeeded, a->serial_);
    post(Event::succeeded, c->serial_);
}

void Core::sendLocal(Conn* c, Event::Kind k, std::string&& bytes)
{
    if (Conn* p = find(c->peer_))
        post(k, p->serial_, 0, 0, std::move(bytes));
}

} // namespace vorsk

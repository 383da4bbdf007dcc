// The client built-in table and the calling convention. Rows not yet bound
// to their built-in are donothing.
#include "clientTable.h"

#include <array>
#include <cstring>
#include <optional>

#include "builtinNames.h"
#include "money.h"
#include "scriptOps.h"

namespace slotsvm {

// Routes a script's numbered calls to C++ functions. The table is filled with donothing and then
// overlaid by name during static initialisation, so no lookup ever meets a null entry. A
// ClientScript registers itself with the machine for its lifetime; call picks the function by
// index and passes it the ClientScript, through which it reaches registers, host and shared words.
// Events come in through ScriptOnEvent, which acts on the session flags only after the dispatch
// has returned.
void donothing(ClientScript&) {}

// The worth is worked out in 64 bits: a feature series may pay more coins
// than a 32-bit product of coins and denomination can hold.
bool offsetCredit(std::int32_t coins, std::int32_t denomination, std::int32_t& credit, qvMoney::Money& bankroll)
{
    using qvMoney::Money;
    // Widening before the multiplication matters: 3,000,000 coins of 1,000 cents make
    // 3,000,000,000, past the 32-bit maximum of 2,147,483,647. Neither figure is written until
    // this sum is known to fit.
    std::optional<Money> after = bankroll.plusWithinWords(Money::cents(std::int64_t(coins) * denomination));
    if (!after)
        return false;
    bankroll = *after;
    // Added as unsigned because signed overflow is undefined; 2147483647 plus 1 becomes
    // -2147483648.
    credit = static_cast<std::int32_t>(static_cast<std::uint32_t>(credit) + static_cast<std::uint32_t>(coins));
    return true;
}

namespace {

void InitGlobalMemory(ClientScript& c)
{
    // The words must point into the script's globals before any value is moved there; on failure
    // the client's figures stay where they were.
    if (!bindScriptWords(c.vm, c.words))
        return;
    CopyandPointGlobalVar(c.words, c.host.figures(), c.host.holding());
}

void OffsetCredit(ClientScript& c)
{
    SharedFigures& f = c.host.figures();
    std::int32_t coins = c.vm.reg(1);
    if (!f.credit || !f.holdsBankroll() || !f.stakeValue)
        return;
    qvMoney::Money bankroll = f.bankrollAmount();
    if (offsetCredit(coins, *f.stakeValue, *f.credit, bankroll)) {
        f.setBankrollAmount(bankroll);
        c.host.showControlBar();
    } else
        c.vm.trace("OffsetCredit: %d coins would take the bankroll past what it can hold", coins);
    c.vm.setReg(kResultRegister, *f.credit);
}

void ShowBankroll(ClientScript& c)
{
    c.host.showControlBar();
}

// A script message holds at most 256 words; a longer one is not sent.
void SendMsgToServer(ClientScript& c)
{
    std::vector<std::int32_t> words;
    if (!c.argumentArray(words))
        return;
    if (words.size() > 256) {
        c.vm.trace("SendMsgToServer: %zu words, more than a script message holds", words.size());
        return;
    }
    c.host.sendScriptMessage(words);
}

void MachineLoaded(ClientScript& c)
{
    c.host.machineLoaded();
}

void GotoLobby(ClientScript& c)
{
    c.host.setSessionFlags(sessionFlag::toLobby);
}
void ExitApp(ClientScript& c)
{
    c.host.setSessionFlags(sessionFlag::quitApp);
}

struct Binding {
    char const* name;
    ClientFunc run;
};

// The built-ins bound so far, by their row's name.
constexpr Binding kBound[] = {
    {"InitGlobalMemory", InitGlobalMemory},
    {"GotoLobby", GotoLobby},
    {"OffsetCredit", OffsetCredit},
    {"ShowBankroll", ShowBankroll},
    {"SendMsgToServer", SendMsgToServer},
    {"MachineLoaded", MachineLoaded},
    {"ExitApp", ExitApp},
};

std::array<ClientFunc, kClientCount> makeTable()
{
    std::array<ClientFunc, kClientCount> table{};
    table.fill(donothing);
    for (auto const& b : kBound) {
        int n = findClientBuiltin(b.name);
        // A name without a row gives a negative number, which as an index would fall far outside
        // the table.
        if (n >= 0)
            table[static_cast<std::size_t>(n)] = b.run;
    }
    return table;
}

std::array<ClientFunc, kClientCount> const clientfunc = makeTable();

} // namespace

ClientFunc getclientfunc(std::int64_t n)
{
    // The wide signed parameter keeps a script's index 0xFFFFFFFF a large positive number, so it
    // ends here at donothing instead of turning into -1.
    if (n < 0 || n >= kClientCount)
        return donothing;
    return clientfunc[static_cast<std::size_t>(n)];
}

ClientScript::ClientScript(ScriptVM& machine, ScriptHost& h) : vm(machine), host(h)
{
    vm.setClientTable(this);
}

ClientScript::~ClientScript()
{
    vm.setClientTable(nullptr);
}

void ClientScript::call(ScriptVM&, std::uint32_t index)
{
    getclientfunc(index)(*this);
}

bool ClientScript::ScriptOnEvent(std::uint32_t kind, std::int32_t id)
{
    int handled = vm.dispatchRTEvent(static_cast<std::int32_t>(kind), id, 0, 0, 0);
    std::uint32_t flags = host.sessionFlags();
    // Quitting is looked at first, so with both flags set and lobby services present only goAway
    // runs. Without those services a quit request does nothing here, and a lobby request set
    // beside it is still honoured.
    if ((flags & sessionFlag::quitApp) && host.hasLobbyServices())
        host.goAway();
    else if (flags & sessionFlag::toLobby)
        host.clientShutdown();
    // Only the low byte of the dispatch result counts: 0x100 would give false.
    return (handled & 0xFF) != 0;
}

bool ClientScript::argumentList(std::vector<std::int32_t>& out) const
{
    std::int32_t n = vm.reg(kResultRegister);
    // The count sits in word 63 itself, so a list can fill words 1 to 62 at most.
    if (n < 0 || n > kResultRegister - 1)
        return false;
    out.clear();
    for (int i = 1; i <= n; ++i)
        out.push_back(vm.reg(i));
    return true;
}

bool ClientScript::argumentArray(std::vector<std::int32_t>& out) const
{
    std::int32_t n = vm.reg(1);
    if (n < 0)
        return false;
    // The span is asked for the whole array at once, so one null check covers every word read
    // below. A count of zero succeeds with an empty list whatever the address, as p is then not
    // read.
    std::uint8_t const* p = vm.toLocal(static_cast<std::uint32_t>(vm.reg(2))).span(4 * static_cast<std::size_t>(n));
    if (!p && n > 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(le32(p + 4 * i));
    return true;
}

} // namespace slotsvm

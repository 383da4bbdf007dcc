/*
 * Runs a compiled script against a simulated client: a clock, reels, a result queue, money figures
 * and a text trace. The script's client calls enter through call(), which logs them and has act()
 * carry them out; events go back through raise(). runTo() moves the clock from one due time to the
 * next, and the script's globals hold the state both sides share.
 */
#include "scriptDesk.h"

#include "clientTable.h"
#include "records/slotsUserInfoFlags.h"
#include "scriptOps.h"
#include "scriptEvents.h"

namespace scriptdesk {

using namespace slotsvm;

std::string callWords(ScriptVM& vm, BuiltinInfo const& b)
{
    std::string out;
    // A LIST call carries its count in the result register, and an ARRAY call has two registers, a
    // count and an address; a count outside 0 to 62 prints no registers.
    int n = b.form == ArgForm::FIXED ? b.args : b.form == ArgForm::LIST ? vm.reg(kResultRegister) : 2;
    if (n < 0 || n > 62)
        n = 0;
    for (int i = 1; i <= n; ++i)
        out += " " + std::to_string(vm.reg(i));
    if (b.form == ArgForm::ARRAY) {
        std::int32_t count = vm.reg(1);
        Ref r = vm.toLocal(static_cast<std::uint32_t>(vm.reg(2)));
        // The whole array must lie in the script's memory before a word of it is read; otherwise
        // only the two registers are printed.
        if (count >= 0 && count <= 64 && r.span(4 * static_cast<std::size_t>(count))) {
            out += " [";
            for (std::int32_t i = 0; i < count; ++i)
                out += (i ? " " : "") + std::to_string(static_cast<std::int32_t>(le32(r.span(4) + 4 * i)));
            out += "]";
        }
    }
    return out;
}

Desk::Desk(std::function<void(std::vector<std::int32_t> const&)> sender) : send(std::move(sender))
{
    vm.setClientTable(this);
    vm.setTraceSink([this](std::string const& text) {
        std::string line = std::to_string(vm.now()) + " trace " + text;
        // Trace lines made inside a library call wait in `held`, because the call's own line is
        // written only once its result is known and should stand before them.
        if (inLibrary)
            held.push_back(line);
        else
            note(line);
    });
    vm.setLibraryObserver([this](ScriptVM& m, std::uint32_t n, bool after) {
        BuiltinInfo const& b = kLibraryBuiltins[n];
        if (!after) {
            inLibrary = true;
            libraryLine = std::to_string(m.now()) + " lib." + b.name + callWords(m, b);
            return;
        }
        inLibrary = false;
        note(libraryLine + (b.result ? " -> " + std::to_string(m.reg(kResultRegister)) : std::string(" -> -")));
        for (std::string& l : held)
            note(std::move(l));
        held.clear();
    });
}

Desk::~Desk()
{
    // The table pointer is this desk, so it is taken out before the desk's members go.
    vm.setClientTable(nullptr);
}

void Desk::note(std::string line)
{
    trace.push_back(std::move(line));
}

bool Desk::load(std::vector<std::uint8_t> const& image)
{
    // The choosing that brought the machine, as the client counts it when
    // it asks (no earlier than the server counted it here).
    discards.note(vm.now());
    return vm.LoadMCB(image.data(), image.size()) == 1;
}

void Desk::raise(std::int32_t kind, std::int32_t id)
{
    note(std::to_string(vm.now()) + " event " + std::to_string(kind) + " " + std::to_string(id));
    vm.dispatchRTEvent(kind, id, 0, 0, 0);
}

void Desk::stopReelsDue()
{
    for (int r = 0; r < 5; ++r)
        if (reels[r].moving && reels[r].due <= vm.now()) {
            // Cleared before the event, since the script may answer the stop with a new SpinReel,
            // which is ignored while the reel still moves.
            reels[r].moving = false;
            raise(std::int32_t(slotsvm::scriptEvent::reelStopped), r);
        }
}

bool Desk::settle(std::uint32_t limit)
{
    return runTo(vm.now() + limit, false);
}

bool Desk::advance(std::uint32_t ms)
{
    // The answer is turned round from settle(): true means that something still pends, or that the
    // turn limit ran out.
    return !runTo(vm.now() + ms, true);
}

// Runs what falls due until nothing pends (true) or the next due time is
// past `end` (false); the clock then stands at `end` when `toEnd`.
bool Desk::runTo(std::uint32_t end, bool toEnd)
{
    // The turn limit ends a script that keeps making new work without the clock ever passing
    // `end`.
    for (int turns = 0; turns < 1000000; ++turns) {
        if (between)
            between();
        stopReelsDue();
        std::uint32_t due = 0;
        bool any = timers.nextDue(due);
        // The earliest of the timers and the moving reels wins: with a timer due at 120 and a reel
        // at 100, the clock goes to 100 first.
        for (Reel const& r : reels)
            if (r.moving && (!any || r.due < due)) {
                due = r.due;
                any = true;
            }
        if (!any || due > end) {
            if (toEnd && end > vm.now())
                timers.advance(end - vm.now());
            return !any;
        }
        // A due time already behind the clock advances it by 0, since the unsigned difference
        // would wrap to a huge step.
        timers.advance(due > vm.now() ? due - vm.now() : 0);
    }
    return false;
}

std::int32_t Desk::word(int offset) const
{
    // An offset outside the globals reads as 0, and setWord() ignores one.
    std::uint8_t const* p = vm.globals().plus(offset).span(4);
    return p ? static_cast<std::int32_t>(le32(p)) : 0;
}

void Desk::setWord(int offset, std::int32_t v)
{
    if (std::uint8_t* p = vm.globals().plus(offset).span(4))
        putLe32(p, static_cast<std::uint32_t>(v));
}

void Desk::bindWords()
{
    // From here on applyMoney() writes to the script's words as well; figures that came earlier
    // are copied in below.
    isBound = true;
    // The character '6' is stored, that is its code 54 and not the number 6.
    setWord(12, '6');
    setWord(16, figures.maxCoins);
    setWord(20, figures.lines);
    setWord(24, figures.reels);
    setWord(word::denomination, figures.denomination);
    setWord(40, figures.credit);
    setBankroll(figures.bankroll);
    setWord(word::credit, figures.credit);
}

qvMoney::Money Desk::bankroll() const
{
    return qvMoney::Money::fromWords(word(word::bankroll), word(word::billionCents));
}

void Desk::setBankroll(qvMoney::Money amount)
{
    qvMoney::Money::words words = amount.toWords();
    setWord(word::bankroll, words.units);
    setWord(word::billionCents, words.billions);
}

void Desk::applyMoney(std::uint32_t flags, std::int32_t denomination, std::int32_t credit, qvMoney::Money bankroll)
{
    if (!(flags & slotsUserInfoFlag::setForm))
        return;
    // Keeps the desk's figure in step at all times, and the script's word only once the globals
    // are bound.
    auto put = [this](std::int32_t& figure, int offset, std::int32_t v) {
        figure = v;
        if (isBound)
            setWord(offset, v);
    };
    if (flags & slotsUserInfoFlag::denomination)
        put(figures.denomination, word::denomination, denomination);
    // Once bound, the script's own word is compared, because OffsetCredit moves that word without
    // touching `figures`. A negative credit changes nothing.
    bool creditChanged =
        (flags & slotsUserInfoFlag::credit) && credit >= 0 && credit != (isBound ? word(word::credit) : figures.credit);
    if (creditChanged)
        put(figures.credit, word::credit, credit);
    if (flags & slotsUserInfoFlag::bankroll) {
        figures.bankroll = bankroll;
        if (isBound)
            setBankroll(bankroll);
    }
    // Raised last, so that the script's handler finds the new denomination and bankroll in place
    // too.
    if (creditChanged)
        raise(std::int32_t(slotsvm::scriptEvent::creditChanged), 0);
}

int Desk::calls(std::string const& name) const
{
    int n = 0;
    // The closing space keeps a name from matching a longer one that starts with it; a call
    // without arguments gets that space from its " -> " part.
    std::string const part = " client." + name + " ";
    for (std::string const& l : trace)
        n += l.find(part) != std::string::npos;
    return n;
}

// The built-ins the shell's play rests on, as the client runs them.
bool Desk::act(std::string const& name, std::int32_t& result)
{
    if (name == "InitGlobalMemory") {
        bindWords();
    } else if (name == "OffsetCredit") {
        // The client's own move of the credit and the bankroll.
        std::int32_t credit = word(word::credit);
        qvMoney::Money amount = bankroll();
        if (slotsvm::offsetCredit(vm.reg(1), word(word::denomination), credit, amount)) {
            setWord(word::credit, credit);
            setBankroll(amount);
        }
        result = credit;
    } else if (name == "SendMsgToServer") {
        std::int32_t n = vm.reg(1);
        // A negative count asks for an empty span and is refused below; so are more than 256 words
        // or an array that leaves the script's memory, and nothing is sent.
        std::uint8_t const* p = vm.toLocal(static_cast<std::uint32_t>(vm.reg(2))).span(4 * std::size_t(n < 0 ? 0 : n));
        if (n < 0 || n > 256 || (!p && n > 0))
            return true;
        std::vector<std::int32_t> words;
        for (std::int32_t i = 0; i < n; ++i)
            words.push_back(static_cast<std::int32_t>(le32(p + 4 * i)));
        if (send)
            send(words);
    } else if (name == "RandomPosition") {
        std::int32_t r = vm.reg(1);
        // Reads the front result without using it up; -99 answers an empty queue or a reel outside
        // 0 to 4.
        result = results.empty() || r < 0 || r >= 5 ? -99 : results.front().stops[r];
    } else if (name == "GetResultData" || name == "PeekResultData") {
        // With nothing queued the script's words keep their old values. Peek leaves the result at
        // the front, so a later Get reads the same one.
        if (results.empty())
            return true;
        setWord(word::seqId, results.front().number);
        for (int i = 0; i < 20; ++i)
            setWord(word::randnums + 4 * i, results.front().words[i]);
        if (name == "GetResultData")
            results.pop_front();
    } else if (name == "FlushResultBuffer") {
        results.clear();
    } else if (name == "SpinReel") {
        std::int32_t r = vm.reg(1);
        // A reel that still moves keeps its first due time and target; a second spin is ignored.
        if (r >= 0 && r < 5 && !reels[r].moving) {
            reels[r].moving = true;
            reels[r].shown = true;
            reels[r].due = vm.now() + static_cast<std::uint32_t>(vm.reg(2) < 0 ? 0 : vm.reg(2));
            reels[r].target = vm.reg(4);
        }
    } else if (name == "StopSpinNow") {
        // As the client: every reel of the machine rests at once and each
        // one says so, the ones that were not moving as well, inside the
        // call.
        for (int r = 0; r < 5; ++r)
            if (reels[r].shown || r < figures.reels) {
                reels[r].moving = false;
                raise(std::int32_t(slotsvm::scriptEvent::reelStopped), r);
            }
    } else if (name == "ReadyForNextSpin") {
        result = 1;
    } else if (name == "DiscardAllowed") {
        result = discards.take(vm.now()) ? 1 : 0;
    } else if (name == "GetCurrentTime") {
        result = static_cast<std::int32_t>(vm.now());
    } else {
        return false;
    }
    return true;
}

void Desk::call(ScriptVM& m, std::uint32_t n)
{
    if (n >= static_cast<std::uint32_t>(kClientBuiltinCount)) {
        // A number past the table is logged by number alone, and the result register stays as it
        // was.
        note(std::to_string(m.now()) + " client." + std::to_string(n) + " -> -");
        return;
    }
    BuiltinInfo const& b = kClientBuiltins[n];
    // Kept as an index, because act() can raise events whose calls add trace lines, which may move
    // the strings; the result must still land on this call's line.
    std::size_t const at = trace.size();
    note(std::to_string(m.now()) + " client." + b.name + callWords(m, b));
    std::int32_t result = 0;
    // A name act() does not know still counts as called, with result 0.
    act(b.name, result);
    if (b.result)
        m.setReg(kResultRegister, result);
    trace[at] += b.result ? " -> " + std::to_string(result) : std::string(" -> -");
}

} // namespace scriptdesk

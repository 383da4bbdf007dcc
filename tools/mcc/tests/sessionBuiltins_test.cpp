// The credit, bankroll and message built-ins as a compiled script calls
// them, over a recording client host.
#include "clientTable.h"
#include "mccKit.h"
#include "recordingHost.h"

namespace {

// The order of the members matters: the timers are built before the machine that takes them, and
// the client comes after both the machine and the host. The host also keeps a pointer to this
// object's own log, so a Session must stay where it was built.
struct Session {
    std::vector<std::string> log;
    scriptkit::RecordingHost host;
    slotsvm::ManualTimers timers;
    slotsvm::ScriptVM vm{timers};
    slotsvm::ClientScript client{vm, host};
    mcc::Result compiled;

    explicit Session(std::string const& body)
    {
        host.log = &log;
        // The body becomes the handler of event (15, 1), so nothing in it runs until a test raises
        // that event. The result goes to a global because the test reads it after the handler has
        // ended.
        compiled = mcckit::compileText("include \"abi.mcs\";\nint out;\non event(15, 1) {\n" + body + "\n}\n");
        EXPECT_TRUE(compiled.ok) << compiled.error;
        EXPECT_EQ(vm.LoadMCB(compiled.image.data(), compiled.image.size()), 1);
    }
    std::int32_t out() const
    {
        // The compiler's offset table says where the global lies; its four little-endian bytes are
        // read unsigned, and the cast brings back negative values.
        return static_cast<std::int32_t>(slotsvm::le32(vm.globals().plus(compiled.globalOffset.at("out")).span(4)));
    }
};

TEST(SessionBuiltins, OffsetCreditMovesCreditAndBankrollExactly)
{
    struct Case {
        char const* what;
        std::int32_t coins, denom, credit, billions, cents;
        std::int32_t creditAfter, billionsAfter, centsAfter;
    };
    // In the borrowing row, -3 coins at 25 are -75 cents; 1 billion and 50 cents less 75 leaves 0
    // billions and 999,999,975 cents, while the credit goes from 5 to 2.
    Case const cases[] = {
        // 300,000 x 10,000 cents is 3 billions: past a 32-bit product.
        {"a feature series of 300,000 coins at 10,000", 300000, 10000, 10, 0, 0, 300010, 3, 0},
        {"three coins back at 25 borrow from the billions", -3, 25, 5, 1, 50, 2, 0, 999999975},
        {"a plain win", 40, 5, 100, 0, 1000, 140, 0, 1200},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Session s("out = OffsetCredit(" + std::to_string(c.coins) + ");");
        *s.host.figs.stakeValue = c.denom;
        *s.host.figs.credit = c.credit;
        // The words go in low part first, cents and then billions, the reverse of their order in
        // the case table.
        s.host.figs.setBankrollAmount(qvMoney::Money::fromWords(c.cents, c.billions));
        s.client.ScriptOnEvent(15, 1);
        EXPECT_EQ(*s.host.figs.credit, c.creditAfter);
        EXPECT_EQ(s.host.figs.bankrollAmount().toWords(), (qvMoney::Money::words{c.centsAfter, c.billionsAfter}));
        EXPECT_EQ(s.out(), c.creditAfter);
        EXPECT_EQ(s.log, std::vector<std::string>{"controlbar"});
    }
}

TEST(SessionBuiltins, ScriptMessagesBankrollAndMachineLoaded)
{
    Session s(R"(
int big[257];
SendMsgToServer(110, 0, 5);
SendMsgToServer(big);      // longer than a script message: not sent
ShowBankroll();
MachineLoaded();
)");
    s.client.ScriptOnEvent(15, 1);
    // The oversized message leaves no entry, yet the calls after it still run, so dropping it
    // doesn't stop the handler.
    EXPECT_EQ(s.log, (std::vector<std::string>{"8031 110 0 5", "controlbar", "machineloaded"}));
}

} // namespace

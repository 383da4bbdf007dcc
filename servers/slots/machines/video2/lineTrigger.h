// Machines whose first qualifying line opens a prize (4008, 4009, 4010,
// 4019): the common line loop with the machine's trigger test after each
// line, then its scatter.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class lineTriggerMachine : public video2Machine {
public:
    explicit lineTriggerMachine(uint32_t id);

    // One line's pay at bet; the machines whose prize needs a line that
    // pays nothing test for it here.
    virtual int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    // Result words into the spin words the prizes draw from.
    virtual void copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result) = 0;
    // Runs after each line until it reports the line as the trigger line.
    virtual bool triggers(SpinContext& spin, int line, const uint32_t* sym) = 0;
    virtual void scatter(SpinContext& spin) = 0;
    // What the spin adds to nPay after the scatter.
    virtual int32_t added(SpinContext& spin) const = 0;

    const v2Table& payt;
};

class mchZOPHRA final : public lineTriggerMachine {
public:
    mchZOPHRA();

protected:
    void copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    bool triggers(SpinContext& spin, int line, const uint32_t* sym) override;
    void scatter(SpinContext& spin) override;
    int32_t added(SpinContext& spin) const override;
};

class mchUXA final : public lineTriggerMachine {
public:
    mchUXA();
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const override;

protected:
    void copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    bool triggers(SpinContext& spin, int line, const uint32_t* sym) override;
    void scatter(SpinContext& spin) override;
    int32_t added(SpinContext& spin) const override;
};

class mchTWORBL final : public lineTriggerMachine {
public:
    mchTWORBL();
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const override;

protected:
    void copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    bool triggers(SpinContext& spin, int line, const uint32_t* sym) override;
    void scatter(SpinContext& spin) override;
    int32_t added(SpinContext& spin) const override;

private:
    const v2Table& inv;
};

class mchVREK final : public lineTriggerMachine {
public:
    mchVREK();

protected:
    void copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    bool triggers(SpinContext& spin, int line, const uint32_t* sym) override;
    void scatter(SpinContext& spin) override;
    int32_t added(SpinContext& spin) const override;
};

} // namespace QV_SERVER_NS

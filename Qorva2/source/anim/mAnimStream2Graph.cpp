// The archive animation player's frame graph: next links, chains of
// alternatives chosen at random or by selection, command frames, advancing,
// and the searches by frame numbers and by branch. Every walk over the
// file's links visits a frame at most once, so a cycle ends it.
#include <set>

#include "mAnimStream2.h"
#include "mRandom.h"
#include "mTimer.h"

namespace Qor {

namespace {
// Frame times of command 56.
constexpr int gooddelays[16] = {220, 200, 165, 140, 130, 120, 110, 100, 90, 80, 70, 60, 55, 50, 40, 30};
// Chained command frames run in turn, at most this many per advance.
constexpr int kMaxCommands = 1000;
} // namespace

// Picks one frame of the chain of alternatives starting at head. In selected mode it is the first
// one marked, in random mode each candidate is equally likely; with no mark or no candidate it is
// head. A head that is the loop start is returned without a choice.
int mAnimStream2::resolveSplit(int head)
{
    msaDataFrame* h = frame(head);
    if (head == loopStart || !h || !frame(h->nextAlt))
        return head;
    int choice = head, k = 0;
    std::set<int> seen;
    for (int i = head; frame(i) && seen.insert(i).second; i = frame(i)->nextAlt) {
        msaDataFrame* f = frame(i);
        if (playMode == 1) {
            if (f->flags & msaFrame::fSelected)
                return i;
        } else if (!(f->flags & msaFrame::fNotChosen)) {
            ++k;
            // The k-th candidate replaces the choice with chance 1/k. With three, the third wins
            // 1/3 of the time, and the second 1/2 times 2/3, which is 1/3 too; so the chain need
            // not be counted beforehand.
            if (mRandom::nextValue(0) % static_cast<unsigned>(k) == 0)
                choice = i;
        }
    }
    return choice;
}

// Gives the index that follows from, or -1. moveOn() leaves a picture frame with followCommands
// false, runCommands() leaves a command frame with it true; the two differ when the link is
// missing.
int mAnimStream2::nextFrame(int from, bool followCommands)
{
    msaDataFrame* f = frame(from);
    if (state != psPlaying || !f)
        return -1;
    int link = f->next;
    if (frame(link) && (!frame(link)->isCommand() || !followCommands)) {
        int r = resolveSplit(link);
        if (msaDataFrame* g = frame(r)) {
            if (g->flags & msaFrame::fLoopStart)
                loopStart = r;
            // Tested second, so a frame carrying both flags sends the loop back to 0.
            if (g->flags & msaFrame::fLoopAtZero)
                loopStart = 0;
        }
        return r;
    }
    // A picture frame without a link ends the play.
    if (!followCommands)
        return -1;
    // A command frame without a link goes back to the loop start instead; if that is the frame
    // itself there is nowhere to go.
    int r = resolveSplit(frame(link) ? link : loopStart);
    return r == from ? -1 : r;
}

// True means that the command has settled where to go, or has ended the play, and the link must
// not be followed; false sends runCommands() on along the link. A frame holds two commands: the
// second, in command[3] and command[4], runs just when the first one fires.
bool mAnimStream2::execCommand(bool second)
{
    msaDataFrame* f = frame(current);
    if (!f)
        return false;
    int op = second ? f->command[3] : f->command[0];
    int a = second ? f->command[4] : f->command[1];
    int b = second ? -1 : f->command[2];
    // A second command that fires has nothing further to run.
    auto fire = [&] { return second ? false : execCommand(true); };
    switch (op) {
    case 1:
        // Command 1 draws a number and tests it, command 2 tests the last draw again, so several
        // branches can share one draw.
        randomValue = static_cast<std::uint16_t>(mRandom::nextValue(10000));
        [[fallthrough]];
    case 2:
        if ((a == 0 && randomValue > b) || (a == 1 && randomValue < b))
            return fire();
        return false;
    case 3: {
        // While the loop counts, the command frame itself is the loop start, so command 59 comes
        // back to it. The former start is kept for the end.
        if (savedLoopStart == -1) {
            savedLoopStart = loopStart;
            loopStart = current;
        }
        // The counter is loaded on the first visit. With a = 2 it goes to 1 and 0 on two visits,
        // which follow the link, and to -1 on the third, which runs the second command to leave
        // the loop.
        if (countingFrame != current) {
            loopCounter = a;
            countingFrame = current;
        }
        if (--loopCounter >= 0)
            return false;
        countingFrame = -1;
        bool r = second ? false : execCommand(true);
        loopStart = savedLoopStart;
        savedLoopStart = -1;
        return r;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        int reg = registers[op - 4];
        // A negative operand names a register: -1 is register 0 and -4 is register 3. Below that
        // it is a plain number again, so -5 stands for 4.
        int value = b < 0 ? (~b <= 3 ? registers[~b] : ~b) : b;
        if ((a == 0 && reg > value) || (a == 1 && reg < value) || (a == 2 && reg == value))
            return fire();
        return false;
    }
    case 50:
        if (frame(a)) {
            current = a;
        } else {
            finished(true, true);
        }
        return true;
    case 54: {
        msaDataFrame* s = frame(a);
        // The frame must be one of several alternatives and allowed to be chosen, otherwise the
        // selection stays as it is.
        if (!s || (s->flags & msaFrame::fNotChosen) || (!frame(s->prevAlt) && !frame(s->nextAlt)))
            return false;
        std::set<int> seen{a};
        // Marks are cleared in both directions from a, so one alternative of the chain is left
        // selected.
        for (int i = s->prevAlt; frame(i) && seen.insert(i).second; i = frame(i)->prevAlt)
            frame(i)->flags &= static_cast<std::uint16_t>(~msaFrame::fSelected);
        for (int i = s->nextAlt; frame(i) && seen.insert(i).second; i = frame(i)->nextAlt)
            frame(i)->flags &= static_cast<std::uint16_t>(~msaFrame::fSelected);
        s->flags |= msaFrame::fSelected;
        return false;
    }
    case 55:
        if (a == 0 || a == 1)
            playMode = a;
        return false;
    case 56:
        if (a >= 0 && a < 16)
            setFrameTime(gooddelays[a]);
        return false;
    case 59:
        current = loopStart;
        return true;
    case 60:
    case 63:
    case 66:
        // Commands 60, 63 and 66 raise registers 0, 1 and 2; the two groups below lower and set
        // them in the same steps of three.
        ++registers[(op - 60) / 3];
        return false;
    case 61:
    case 64:
    case 67:
        --registers[(op - 61) / 3];
        return false;
    case 62:
    case 65:
    case 68:
        registers[(op - 62) / 3] = static_cast<std::int16_t>(a);
        return false;
    default:
        return false;
    }
}

// Runs command frames until current is a picture frame. False means that there is none to show:
// the links ran out, the play was ended, or the limit was hit, which aborts it.
bool mAnimStream2::runCommands()
{
    for (int n = 0; frame(current) && frame(current)->isCommand() && state == psPlaying; n++) {
        if (n >= kMaxCommands) {
            finished(true, true);
            return false;
        }
        // After true, current already holds the jump's goal, which may be a command frame again
        // and is tested by the loop.
        if (!execCommand(false)) {
            current = nextFrame(current, true);
            if (current == -1)
                return false;
        }
    }
    return current != -1 && state == psPlaying;
}

bool mAnimStream2::moveOn()
{
    current = nextFrame(current, false);
    if (current == -1)
        return false;
    return runCommands();
}

// Shows the frame prepared earlier, then steps until number reaches target. From 0 to 3 it takes
// three steps: two frames are passed over with just their base picture, sound and callback, and
// the third is prepared for the next call.
void mAnimStream2::doFrame()
{
    // The links ran out during an earlier step; the end is carried out now.
    if (current == -1) {
        finished(false, true);
        return;
    }
    if (state == psPlaying)
        updateSprites(true, true);
    while (number < target) {
        if (!moveOn())
            return;
        ++number;
        if (number < target) {
            prepareFrame(false, false);
            updateSprites(false, true);
        }
    }
    prepareFrame(true, false);
}

bool mAnimStream2::setXYFrame(unsigned short x, unsigned short y)
{
    if (!archiveForm)
        return false;
    auto at = [&](int i) { return frame(i) && frame(i)->xFrame == x && frame(i)->yFrame == y; };
    // A frame already on display needs no search, and one prepared as the next needs no walk, just
    // showing.
    if (at(displayed))
        return true;
    if (at(prepared) && prepared == current && state == psPlaying) {
        clock = mTimer::getCurTime() - static_cast<std::uint32_t>(target) * static_cast<std::uint32_t>(frameTime);
        doFrame();
        ++target;
        return state != psAborted;
    }
    // From frame 0 along next links, taking at each branch point the
    // alternative that comes nearest to y without passing it.
    int i = 0, count = 0;
    std::set<int> seen;
    while (frame(i) && seen.insert(i).second && !at(i)) {
        msaDataFrame* f = frame(i);
        if (frame(f->nextAlt) && f->yFrame < y) {
            // Among alternatives with yFrame 1, 4 and 9 and a wanted y of 6, the one with 4 is
            // taken. It is marked as selected too, so later passes in selected mode take the same
            // branch.
            int best = i;
            std::set<int> chain;
            for (int j = i; frame(j) && chain.insert(j).second; j = frame(j)->nextAlt) {
                frame(j)->flags &= static_cast<std::uint16_t>(~msaFrame::fSelected);
                if (frame(j)->yFrame <= y && frame(j)->yFrame > frame(best)->yFrame)
                    best = j;
            }
            frame(best)->flags |= msaFrame::fSelected;
            // Going on from the chosen alternative, unless the walk has been there before, which
            // would make it circle.
            if (best != i && !seen.count(best)) {
                i = best;
                continue;
            }
        }
        int n = f->next;
        // The search relies on xFrame not falling along the links: once it is past x, the wanted
        // frame is taken as absent.
        if (!frame(n) || frame(n)->xFrame > x)
            return false;
        // Command frames are not counted, since number does not count them during play either.
        if (!frame(n)->isCommand())
            ++count;
        i = n;
    }
    if (!at(i))
        return false;
    resetPlay();
    current = i;
    prepared = -1;
    prepareFrame(true, false);
    target = count;
    // One behind the target, so that doFrame() shows the frame found and then prepares its
    // follower.
    number = count - 1;
    clock = mTimer::getCurTime() - static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(frameTime);
    doFrame();
    return state != psAborted;
}

// Selects the count-th alternative at the n-th branch point, both counted from 1. With n = 2 and
// count = 3 it is the third frame in the chain of the second frame on the path that has
// alternatives. The path is the stored links, not the branches selected.
bool mAnimStream2::setCurSplit(int n, int count)
{
    if (!archiveForm || n < 1 || count < 1 || count > static_cast<int>(ctl.frames.size()))
        return false;
    int i = 0, k = 0;
    std::set<int> seen;
    while (frame(i) && seen.insert(i).second) {
        msaDataFrame* f = frame(i);
        if ((frame(f->prevAlt) || frame(f->nextAlt)) && ++k == n)
            break;
        i = f->next;
        // A link back to frame 0 closes the path before the n-th branch was met.
        if (i == 0)
            return false;
    }
    if (!frame(i) || k != n)
        return false;
    std::set<int> back{i};
    int head = i;
    // The path may enter a chain in its middle, so the count starts from its first member.
    while (frame(frame(head)->prevAlt) && back.insert(frame(head)->prevAlt).second)
        head = frame(head)->prevAlt;
    int chosen = head;
    for (int s = 1; s < count; s++) {
        chosen = frame(chosen)->nextAlt;
        if (!frame(chosen))
            return false;
    }
    std::set<int> chain;
    // Marks are changed after the chosen frame is known to exist, so a count beyond the chain
    // leaves the old selection standing.
    for (int j = head; frame(j) && chain.insert(j).second; j = frame(j)->nextAlt)
        frame(j)->flags &= static_cast<std::uint16_t>(~msaFrame::fSelected);
    frame(chosen)->flags |= msaFrame::fSelected;
    return true;
}

} // namespace Qor

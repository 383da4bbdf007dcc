// The rich edit control's keyboard: moving and extending the selection,
// word and text moves, deleting, typing through the attribute filters, and
// the clipboard commands that the context menu shares.
#include <algorithm>
#include <cctype>

#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mLatin1.h"

namespace Qor {

namespace {
// Space and tab only. Line ends are left out because the word moves treat them differently:
// WordRight stops at them, WordLeft steps back over them.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
// Strict order by line, then column: (5,1) comes before (0,2), and equal points are not before
// each other. moveCaretPoint relies on that to spot an empty selection.
bool before(int c1, int l1, int c2, int l2)
{
    return l1 < l2 || (l1 == l2 && c1 < c2);
}
} // namespace

// The selection is read as a start and an end, and caretAtEnd tells which of the two moves. Every
// extending move has to keep that flag right, or the next Shift move works from the wrong end.
void mEnhEditCtl::caretPoint(int& c, int& l)
{
    int c1, l1, c2, l2;
    getSelect(c1, l1, c2, l2);
    c = caretAtEnd ? c2 : c1;
    l = caretAtEnd ? l2 : l1;
}

// The end opposite to caretPoint, which stays fixed while the selection is extended.
void mEnhEditCtl::anchorPoint(int& c, int& l)
{
    int c1, l1, c2, l2;
    getSelect(c1, l1, c2, l2);
    c = caretAtEnd ? c1 : c2;
    l = caretAtEnd ? l1 : l2;
}

void mEnhEditCtl::placeCaret(int offset)
{
    setSelect(offset, 0);
    keepOffsetVisible(offset);
}

// A key down that its handler uses redraws the display, sends evKeyHandled and brings the scroll
// bars up to date. A handler that returns false lets the same event go on to HandleChar.
bool mEnhEditCtl::handleKbd(mKbdEvent const& e)
{
    if (e.action == mKbdEvent::kaNone) {
        internalSetFocus(false);
        return true;
    }
    if (e.action == mKbdEvent::kaDown) {
        // While the mouse is dragging a selection, key downs are swallowed, so no key can change
        // the text or the selection under the drag.
        if (dragging) {
            internalSetSBar();
            return true;
        }
        bool command = (e.qualifiers & mEvent::kqShortcut) != 0;
        bool used = false;
        switch (e.key) {
        case mKbdEvent::vkBackspace:
            used = HandleBack(e);
            break;
        case mKbdEvent::vkPageUp:
            topLine = std::max(0, topLine - visibleLines);
            setDirty();
            used = true;
            break;
        case mKbdEvent::vkPageDown: {
            int count = internalGetNumLines();
            // A whole page is stepped only when more than two pages remain from the top row. With
            // 100 lines and 20 visible, top row 50 goes to 70, but 70 goes to 81.
            topLine = topLine + 2 * visibleLines < count ? topLine + visibleLines : count - visibleLines + 1;
            setDirty();
            used = true;
            break;
        }
        case mKbdEvent::vkEnd:
            used = HandleEnd(e);
            break;
        case mKbdEvent::vkHome:
            used = HandleHome(e);
            break;
        case mKbdEvent::vkLeft:
            used = HandleLeft(e);
            break;
        case mKbdEvent::vkUp:
            used = HandleUp(e);
            break;
        case mKbdEvent::vkRight:
            used = HandleRight(e);
            break;
        case mKbdEvent::vkDown:
            used = HandleDown(e);
            break;
        case mKbdEvent::vkDelete:
            used = HandleDelete(e);
            break;
        case mKbdEvent::vkC:
            // Without the shortcut qualifier the letter is not used here, and HandleChar gets it
            // as ordinary typing.
            used = command && HandleCopy(false);
            break;
        case mKbdEvent::vkF:
            used = command && HandleFind();
            break;
        case mKbdEvent::vkV:
            used = command && HandlePaste();
            break;
        case mKbdEvent::vkX:
            used = command && HandleCopy(true);
            break;
        default:
            break;
        }
        if (used) {
            if (mApp::display)
                mApp::display->update();
            sendEvent(evKeyHandled);
            internalSetSBar();
            return true;
        }
    }
    // Reached by key downs that nothing above used and by other actions except kaNone, which has
    // already returned.
    if (HandleChar(e)) {
        internalSetSBar();
        return true;
    }
    return false;
}

// --- moves ----------------------------------------------------------------------------------

bool mEnhEditCtl::HandleLeft(mKbdEvent const& e)
{
    // In a page the arrow keys scroll the view instead of moving a caret.
    if (htmlNodes) {
        ScrollLeft();
        return true;
    }
    if (e.qualifiers & mEvent::kqShortcut)
        return WordLeft((e.qualifiers & mEvent::kqShift) != 0);
    int s, l;
    getSelect(s, l);
    if (!(e.qualifiers & mEvent::kqShift)) {
        // A selection collapses to its start without a further step: 4 to 9 gives 4. With no
        // selection the caret goes one back, and stays at 0 once there.
        placeCaret(l ? s : std::max(0, (caretAtEnd ? s + l : s) - 1));
        return true;
    }
    // The caret is at the end, so the selection shrinks from the right: start 4 and length 3
    // become 4 and 2.
    if (l && caretAtEnd) {
        setSelect(s, l - 1);
        keepOffsetVisible(s + l - 1);
    } else if (l) {
        // The caret is at the start, so the selection grows to the left: 4 and 3 become 3 and 4.
        // At 0 the length must stay too, or the fixed end would move.
        if (s > 0)
            setSelect(s - 1, l + 1);
        keepOffsetVisible(std::max(s - 1, 0));
    } else if (s > 0) {
        // An empty selection has no direction yet. This first step gives it one, so caretAtEnd
        // must be set here.
        setSelect(s - 1, 1);
        caretAtEnd = false;
        keepOffsetVisible(s - 1);
    }
    return true;
}

bool mEnhEditCtl::HandleRight(mKbdEvent const& e)
{
    if (htmlNodes) {
        ScrollRight();
        return true;
    }
    if (e.qualifiers & mEvent::kqShortcut)
        return WordRight((e.qualifiers & mEvent::kqShift) != 0);
    int s, l, len = textLength();
    getSelect(s, l);
    if (!(e.qualifiers & mEvent::kqShift)) {
        // The mirror of HandleLeft: a selection collapses to its end, otherwise the caret goes one
        // on, at most to the end of the text.
        placeCaret(l ? s + l : std::min(len, s + 1));
        return true;
    }
    if (l && caretAtEnd) {
        // The length is capped at what is left after the start, so at the end of the text the
        // selection stays as it is.
        setSelect(s, std::min(l + 1, len - s));
        keepOffsetVisible(std::min(s + l + 1, len));
    } else if (l) {
        // The caret is at the start and moves towards the fixed end: start 4 and length 3 become 5
        // and 2, and the end stays at 7.
        setSelect(s + 1, l - 1);
        keepOffsetVisible(s + 1);
    } else if (s < len) {
        setSelect(s, 1);
        caretAtEnd = true;
        keepOffsetVisible(s + 1);
    }
    return true;
}

bool mEnhEditCtl::HandleUp(mKbdEvent const& e)
{
    if (htmlNodes) {
        ScrollUp();
        return true;
    }
    return verticalMove(-1, (e.qualifiers & mEvent::kqShift) != 0);
}

bool mEnhEditCtl::HandleDown(mKbdEvent const& e)
{
    if (htmlNodes) {
        ScrollDown();
        return true;
    }
    return verticalMove(1, (e.qualifiers & mEvent::kqShift) != 0);
}

// Moves by line and column instead of by offset. The column is cut to the length of the line it
// lands on and is not remembered: from column 12 onto a line of length 5 it becomes 5 and stays 5
// on the longer line after that.
bool mEnhEditCtl::verticalMove(int dir, bool extend)
{
    int count = lineStarts ? static_cast<int>(lineStarts->size()) : 0;
    if (!count)
        return true;
    int c1, l1, c2, l2;
    getSelect(c1, l1, c2, l2);
    if (!extend) {
        // Without Shift the move sets out from the end that faces it, up from the start and down
        // from the end. On the first or last line the selection only collapses there.
        int c = dir < 0 ? c1 : c2, l = dir < 0 ? l1 : l2;
        if ((dir < 0 && l > 0) || (dir > 0 && l < count - 1)) {
            l += dir;
            c = std::min(c, GetLineLength(l));
        }
        setPoints(c, l, c, l);
        keepOffsetVisible(offsetOf(c, l));
        return true;
    }
    int c, l;
    caretPoint(c, l);
    // When extending, a caret already on the first or last line is held there, and its column
    // stays within that line.
    l = std::clamp(l + dir, 0, count - 1);
    c = std::min(c, GetLineLength(l));
    moveCaretPoint(c, l);
    return true;
}

// Extends to a new caret point while the anchor stays put. The points are stored in order, so when
// the caret crosses the anchor the two change places: with the anchor at (5,2), a caret going from
// (8,2) to (2,2) gives (2,2) to (5,2) and clears caretAtEnd.
void mEnhEditCtl::moveCaretPoint(int c, int l)
{
    int ac, al;
    anchorPoint(ac, al);
    if (before(c, l, ac, al)) {
        setPoints(c, l, ac, al);
        caretAtEnd = false;
    } else {
        setPoints(ac, al, c, l);
        // A caret that lands exactly on the anchor leaves an empty selection, where both ends are
        // the same point, so the flag is left alone.
        if (before(ac, al, c, l))
            caretAtEnd = true;
    }
    keepOffsetVisible(offsetOf(c, l));
}

bool mEnhEditCtl::HandleHome(mKbdEvent const& e)
{
    if (htmlNodes) {
        topLine = 0;
        setDirty();
        return true;
    }
    if (e.qualifiers & mEvent::kqShortcut)
        return StartOfText((e.qualifiers & mEvent::kqShift) != 0);
    if (!(e.qualifiers & mEvent::kqShift)) {
        int c1, l1, c2, l2;
        getSelect(c1, l1, c2, l2);
        // Without Shift, Home goes by the line where the selection starts, while End goes by the
        // line where it ends.
        setPoints(0, l1, 0, l1);
        keepOffsetVisible(offsetOf(0, l1));
        return true;
    }
    int c, l;
    caretPoint(c, l);
    moveCaretPoint(0, l);
    return true;
}

bool mEnhEditCtl::HandleEnd(mKbdEvent const& e)
{
    if (htmlNodes) {
        // For a page of 500 rows with 100 visible this gives 401, and internalSetSBar then pulls
        // it back to 400 where scroll bars are in use.
        topLine = std::max(0, internalGetNumLines() + 1 - visibleLines);
        internalSetSBar();
        setDirty();
        return true;
    }
    if (e.qualifiers & mEvent::kqShortcut)
        return EndOfText((e.qualifiers & mEvent::kqShift) != 0);
    if (!(e.qualifiers & mEvent::kqShift)) {
        int c1, l1, c2, l2;
        getSelect(c1, l1, c2, l2);
        int c = GetLineLength(l2);
        setPoints(c, l2, c, l2);
        keepOffsetVisible(offsetOf(c, l2));
        return true;
    }
    int c, l;
    caretPoint(c, l);
    moveCaretPoint(GetLineLength(l), l);
    return true;
}

void mEnhEditCtl::pointOf(int offset, int& column, int& line) const
{
    line = 0;
    if (lineStarts)
        for (int i = 1, n = static_cast<int>(lineStarts->size()); i < n && (*lineStarts)[i] < offset; ++i)
            line = i;
    column = lineStarts && !lineStarts->empty() ? offset - (*lineStarts)[static_cast<std::size_t>(line)] : 0;
}

int mEnhEditCtl::lineOfOffset(int offset) const
{
    int line = 0;
    if (lineStarts)
        for (int i = 1, n = static_cast<int>(lineStarts->size()); i < n && (*lineStarts)[i] <= offset; ++i)
            line = i;
    return line;
}

// Goes to the end of the next word, staying within one line: in "ab cd" offset 0 goes to 2, and 2
// goes to 5.
bool mEnhEditCtl::WordRight(bool extend)
{
    if (!lineStarts || lineStarts->empty())
        return true;
    int s, l;
    getSelect(s, l);
    // Starts from the caret. Only an extended selection with its caret at the start begins at s; a
    // plain move begins at the selection's end.
    int from = (extend && !caretAtEnd && l) ? s : s + l;
    int c, line;
    pointOf(from, c, line);
    int lastLine = static_cast<int>(lineStarts->size()) - 1;
    int i;
    // At the end of a line the search begins at the start of the next one. On the last line there
    // is nowhere to go, and the selection is left as it was.
    if (c >= GetLineLength(line)) {
        if (line >= lastLine)
            return true;
        i = (*lineStarts)[line + 1];
        ++line;
    } else {
        i = from + 1;
    }
    int end = (*lineStarts)[line] + GetLineLength(line);
    while (i < end && isBlank(text[static_cast<std::size_t>(i)]))
        ++i;
    while (i < end && !isBlank(text[static_cast<std::size_t>(i)]) && text[static_cast<std::size_t>(i)] != '\r' &&
           text[static_cast<std::size_t>(i)] != '\n')
        ++i;
    if (!extend) {
        placeCaret(i);
    } else if (caretAtEnd || !l) {
        setSelect(s, i - s);
        caretAtEnd = true;
        keepOffsetVisible(i);
    } else if (i > s + l) {
        // The caret has jumped over the anchor, so the old end becomes the new start. With start 4
        // and length 3 the anchor is 7; a caret landing on 9 gives start 7 and length 2.
        setSelect(s + l, i - (s + l));
        caretAtEnd = true;
        keepOffsetVisible(i);
    } else {
        // The caret is still at or before the anchor, so only the start moves and s + l stays
        // fixed.
        setSelect(i, s + l - i);
        keepOffsetVisible(i);
    }
    return true;
}

// Goes back to the start of a word: in "ab cd" offset 5 goes to 3, and 3 goes to 0.
bool mEnhEditCtl::WordLeft(bool extend)
{
    if (!lineStarts || lineStarts->empty())
        return true;
    int s, l;
    getSelect(s, l);
    int from = (extend && caretAtEnd && l) ? s + l : s;
    if (from <= 0)
        return true;
    int i = from - 1;
    // The line is taken from the character before the caret, not from the caret itself. From the
    // first offset of a line the search therefore runs in the line above, starting on its line
    // end.
    int lineStart = (*lineStarts)[static_cast<std::size_t>(lineOfOffset(i))];
    while (i > lineStart && (isBlank(text[static_cast<std::size_t>(i)]) || text[static_cast<std::size_t>(i)] == '\n' ||
                             text[static_cast<std::size_t>(i)] == '\r'))
        --i;
    // Looks at the character before i, so the loop stops on the word's first character and not on
    // the blank in front of it.
    while (i > lineStart && !isBlank(text[static_cast<std::size_t>(i - 1)]))
        --i;
    if (!extend) {
        placeCaret(i);
    } else if (caretAtEnd && l) {
        // The caret has passed the anchor at s, so the selection turns round: start 4 and length 3
        // with the caret landing on 2 become 2 to 4, with the caret at the start.
        if (i < s) {
            setSelect(i, s - i);
            caretAtEnd = false;
        } else {
            setSelect(s, i - s);
        }
        keepOffsetVisible(i);
    } else {
        setSelect(i, s + l - i);
        caretAtEnd = false;
        keepOffsetVisible(i);
    }
    return true;
}

bool mEnhEditCtl::StartOfText(bool extend)
{
    int s, l;
    getSelect(s, l);
    if (!extend) {
        setSelect(0, 0);
    } else {
        // Keeps the anchor and drops the caret's side. For a selection from 4 to 7 the result is 0
        // to 4 with the caret at the end, and 0 to 7 with the caret at the start.
        int anchor = (caretAtEnd || !l) ? s : s + l;
        setSelect(0, anchor);
        caretAtEnd = false;
    }
    keepOffsetVisible(0);
    return true;
}

bool mEnhEditCtl::EndOfText(bool extend)
{
    int s, l, len = textLength();
    getSelect(s, l);
    if (!extend) {
        setSelect(len, 0);
    } else {
        // The anchor is found as in StartOfText, and the selection then runs from it to the end of
        // the text.
        int anchor = (caretAtEnd || !l) ? s : s + l;
        setSelect(anchor, len - anchor);
        caretAtEnd = true;
    }
    keepOffsetVisible(len);
    return true;
}

// --- deleting and typing ----------------------------------------------------------------------

bool mEnhEditCtl::HandleBack(mKbdEvent const&)
{
    if (!canEdit())
        return false;
    int s, l;
    getSelect(s, l);
    if (l) {
        removeText(s, l);
        // Returns true even at offset 0 with nothing to delete, so the key still counts as used.
        placeCaret(s);
    } else if (s > 0) {
        removeText(s - 1, 1);
        placeCaret(s - 1);
    }
    return true;
}

bool mEnhEditCtl::HandleDelete(mKbdEvent const&)
{
    if (!canEdit())
        return false;
    int s, l;
    getSelect(s, l);
    if (l) {
        removeText(s, l);
    } else if (s < textLength()) {
        removeText(s, 1);
    } else {
        // With nothing after the caret the key is not used, and handleKbd passes the event on to
        // HandleChar.
        return false;
    }
    placeCaret(s);
    return true;
}

// Filters all characters of the event into one string and inserts that in place of the selection.
// Returns true only if something went in.
bool mEnhEditCtl::HandleChar(mKbdEvent const& e)
{
    if (!canEdit() || e.count <= 0 || !e.chars)
        return false;
    std::string out;
    char unheld = 0;
    for (int k = 0; k < e.count; ++k) {
        auto c = static_cast<unsigned char>(e.chars[k]);
        if (c == '\r') {
            // Return becomes a line feed in a multi-line field and is dropped in a single-line
            // one.
            if (attrib & eaMultiLine)
                out += '\n';
        } else if (c >= 32 && c < 127) {
            if (attrib & eaUpper)
                c = static_cast<unsigned char>(std::toupper(c));
            // One wrong character refuses the whole event, including digits already gathered:
            // "12a" inserts nothing.
            if ((attrib & eaDigits) && !std::isdigit(c)) {
                if (mApp::app)
                    mApp::app->beep();
                return false;
            }
            out += static_cast<char>(c);
        } else if (c >= 0xA0 && !(attrib & (eaUpper | eaDigits))) {
            // Text is ISO 8859-1: its letters are typed as they are.
            out += static_cast<char>(c);
        } else if ((c >= 0xA0 || c == static_cast<unsigned char>(kNoLatin1Char)) && !unheld) {
            // A printable character of the typed text that the field cannot
            // hold (or one with no byte at all): said, not dropped in silence.
            unheld = static_cast<char>(c);
        }
    }
    // A refusal is raised only when no character of the event could be kept. A lone Return in a
    // single-line field leaves unheld at 0 and ends here without a beep.
    if (out.empty()) {
        if (unheld)
            refuse(rfCharacter, unheld);
        return false;
    }
    int s, l;
    getSelect(s, l);
    int n = insertText(out.c_str(), s, l, nullptr, nullptr, false);
    if (n < 1) {
        refuse(rfFull, out[0]);
        return false;
    }
    // The caret goes by the count insertText returned, not by the length of out.
    setSelect(s + n, 0);
    sendEvent(evChanged);
    refresh();
    // Sent here because handleKbd sends it only for keys its switch has used.
    sendEvent(evKeyHandled);
    keepOffsetVisible(s + n);
    return true;
}

// A character without a Latin-1 byte cannot be shown, so it is described in words; others are put
// in quotes.
std::string mEnhEditCtl::refusedCharacterText() const
{
    if (refusedChar == kNoLatin1Char)
        return "That character";
    return std::string("\"") + refusedChar + "\"";
}

void mEnhEditCtl::refuse(refusal why, char c)
{
    // The reason and the character are stored before the event goes out, so that its receiver can
    // ask for them.
    refused = why;
    refusedChar = c;
    if (mApp::app)
        mApp::app->beep();
    sendEvent(evRefused);
}

// --- clipboard --------------------------------------------------------------------------------

bool mEnhEditCtl::HandleCopy(bool cut)
{
    if (htmlNodes) {
        // An empty selection never wipes what the clipboard holds.
        if (selectedHTMLText && !selectedHTMLText->empty() && mApp::app)
            mApp::app->SetClipboard(*selectedHTMLText);
        return true;
    }
    bool locked = (attrib & eaReadOnly) || !isEnabled();
    // A read-only or disabled control can be copied from but not cut from.
    if (cut && locked)
        return false;
    if (!lineStarts || lineStarts->empty())
        return true;
    int s, l;
    getSelect(s, l);
    if (l > 0 && mApp::app) {
        // Password text is copied as stars, one for each selected character, so the clipboard does
        // not get the real text.
        std::string sel = (getTrueAttrib() & eaPassword)
                              ? std::string(static_cast<std::size_t>(l), '*')
                              : text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(l));
        mApp::app->SetClipboard(sel);
    }
    if (cut) {
        removeText(s, l);
        placeCaret(s);
    } else if (locked) {
        // Copying from a locked control collapses the selection to its end. contextCommand puts it
        // back when the copy came from the menu.
        setSelect(s + l, 0);
    }
    return true;
}

// Decides both whether the menu offers Paste and whether HandlePaste goes on. It reads the
// clipboard on each call.
bool mEnhEditCtl::AllowPaste()
{
    if ((attrib & eaReadOnly) || !isEnabled() || htmlNodes || !mApp::app)
        return false;
    std::string t;
    if (!mApp::app->GetClipboard(t) || t.empty())
        return false;
    // One digit anywhere is enough, because HandlePaste picks the digits out of the rest.
    if (attrib & eaDigits)
        return std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return true;
}

bool mEnhEditCtl::HandlePaste()
{
    if (!AllowPaste()) {
        if (mApp::app)
            mApp::app->beep();
        return false;
    }
    std::string t;
    mApp::app->GetClipboard(t);
    if (!(attrib & eaMultiLine)) {
        // Any line end counts as one line feed here.
        std::string lf;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r') {
                lf += '\n';
                if (i + 1 < t.size() && t[i + 1] == '\n')
                    ++i;
            } else {
                lf += t[i];
            }
        }
        // Leading line feeds are dropped and the others become spaces, so CR LF "ab" CR LF "cd" is
        // pasted as "ab cd". Text of line ends alone becomes empty.
        std::size_t lead = lf.find_first_not_of('\n');
        lf.erase(0, lead == std::string::npos ? lf.size() : lead);
        std::replace(lf.begin(), lf.end(), '\n', ' ');
        t = lf;
    }
    if (attrib & eaDigits) {
        auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        // Only the first run of digits is taken: "tel 12-34" pastes 12. AllowPaste has made sure
        // that there is one.
        auto from = std::find_if(t.begin(), t.end(), digit);
        auto to = std::find_if_not(from, t.end(), digit);
        t = std::string(from, to);
    }
    int s, l;
    getSelect(s, l);
    int n = insertText(t.c_str(), s, l, nullptr, nullptr, true);
    // The start is brought into view first and the end second, so the end wins when the view
    // cannot hold both.
    keepOffsetVisible(s);
    keepOffsetVisible(s + n);
    placeCaret(s + n);
    return true;
}

} // namespace Qor

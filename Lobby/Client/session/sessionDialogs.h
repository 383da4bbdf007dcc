// The lobby dialogs one session answers for: every dialog that registers
// while it is open, in the order they opened, and the one open dialog of
// each kind the session keeps (the confirmation prompt, the display
// settings, the download progress...), null while none of the kind is open.
#pragma once

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

namespace lobbyClientNS {

class lobbyDlg;
class getConfirmation;
class setDisplay;
class chatPref;
class dlProgress;
class aboutBox;
class findUserDlg;
class listPlayersDlg;
class inactiveTimeOut;
class systemMessage;

class sessionDialogs {
public:
    sessionDialogs() = default;
    sessionDialogs(sessionDialogs const&) = delete;
    sessionDialogs& operator=(sessionDialogs const&) = delete;

    // A registered dialog opened or went.
    void opened(lobbyDlg* d)
    {
        if (d)
            open_.push_back(d);
    }
    void closed(lobbyDlg* d)
    {
        auto at = std::find(open_.begin(), open_.end(), d);
        if (at != open_.end())
            open_.erase(at);
    }
    // How many registered dialogs are open.
    std::size_t openCount() const { return open_.size(); }
    // Closes every registered dialog, the oldest first.
    void closeAll();

    // The open dialog of kind D the session keeps, or null.
    template <class D>
    D* kept() const
    {
        return std::get<D*>(kept_);
    }
    // d is now the dialog of its kind.
    template <class D>
    void keep(D* d)
    {
        std::get<D*>(kept_) = d;
    }
    // A dialog that goes: the kind's place empties, unless a newer dialog
    // of the kind holds it by then.
    template <class D>
    void forget(D const* self)
    {
        if (kept<D>() == self)
            keep<D>(nullptr);
    }
    // Closes the kept dialog of kind D, if one is open (D must be complete
    // where this is used).
    template <class D>
    void close()
    {
        delete kept<D>();
        keep<D>(nullptr);
    }

private:
    std::vector<lobbyDlg*> open_;
    std::tuple<getConfirmation*, setDisplay*, chatPref*, dlProgress*, aboutBox*, findUserDlg*, listPlayersDlg*,
               inactiveTimeOut*, systemMessage*>
        kept_{};
};

} // namespace lobbyClientNS

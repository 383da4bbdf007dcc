#pragma once
// The record lists (users, groups, connections) are doubly linked through
// private next/prev members with one head and tail per class; these link a
// record in at the tail and take it out again. The member pointers let the
// owning class name its own private links.

namespace detail {

// Unlinks `self` and clears its links; true when the list is now empty (its
// tail is cleared too, so the caller can drop the list's indexes).
template <class T>
bool unlinkFromList(T* self, T* T::*prev, T* T::*next, T*& head, T*& tail)
{
    T* before = self->*prev;
    T* after = self->*next;
    if (before)
        before->*next = after;
    else
        head = after;
    if (after)
        after->*prev = before;
    else
        tail = before;
    self->*next = self->*prev = nullptr;
    if (head)
        return false;
    tail = nullptr;
    return true;
}

// Links `self` at the tail of the list.
template <class T>
void linkAtTail(T* self, T* T::*prev, T* T::*next, T*& head, T*& tail)
{
    self->*prev = tail;
    self->*next = nullptr;
    if (tail)
        tail->*next = self;
    else
        head = self;
    tail = self;
}

} // namespace detail

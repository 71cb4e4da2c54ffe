// The gallery's keys as moves between pages, read while a page stands and while it draws. Keys
// that come faster than pages are drawn make one move together: the page they lead to is drawn,
// none of those on the way; Escape or q ends the gallery within a few milliseconds wherever
// it is.
#pragma once

#include <cstdint>

// Thrown out of a page's drawing when the keys ask for another page (or the end): the drawing
// stops where it stands.
struct PageLeft {};

// Starts the moves afresh from page k of `count`, the one about to be shown.
void StartMoves(int k, int count);
// Reads the keys waiting: true when they lead away from the page shown (to MovedTo()).
bool TakeKeys();
// Where the keys lead: a page, or the count of pages for the end.
int MovedTo();

// A page's pause of `ms` milliseconds while it draws, the keys read every few of them: throws
// PageLeft when they lead elsewhere. Wait(0) reads them only.
void Wait(std::int32_t ms);

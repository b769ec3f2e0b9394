#pragma once

namespace vellacort {

// From the call on, only a key the user really pressed can make Alt, pressed
// and released alone, move the keyboard to the menu bar. A screen reader's
// bridge holds every key back until the reader has seen it and then delivers
// a copy, and the toolkit asks the menu bar about each copy anew: a held Alt
// delivered between a real Down and the real release of Alt would take
// Alt+Down, which opens a list, for Alt alone, and open the File menu
// instead.
void keepAltToRealKeys();

} // namespace vellacort

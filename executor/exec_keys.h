// Keys the executor types into the window that has the keyboard focus while the user still
// holds the hot key's modifiers.
#pragma once

#include <windows.h>

// Presses and releases `vk` (an extended key when `bExtended`) as if the modifiers the user
// holds were up, and puts them down again afterwards, each on the side where it is held; a
// held Ctrl, Alt, Shift or Windows key would otherwise turn the key into another command.
// Before Alt or a Windows key goes up, and after it goes down again, Ctrl is tapped (or
// pressed, when it is held): a lone press and release of Alt would open the focused window's
// menu, one of a Windows key the Start menu. The whole sequence is one SendInput call, so no
// key the user presses or releases meanwhile comes between its parts. 1 when the system
// took all of it.
int TapKeyPastHeldModifiers(WORD vk, bool bExtended) noexcept;

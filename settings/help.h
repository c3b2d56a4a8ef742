// The settings program's help: topics of the HTML help file. The context help of single
// controls (ShowContextHelp, ShowContextHelpMenu) is declared with the pages that call it.
#pragma once

#include <windows.h>

#include <cstddef>

// Longest context help text of one control, terminator included.
inline constexpr int kContextHelpTextSize = 1024;

// Shows a page of the help file beside the program; the topic is "<file>::/<page>". 1 when
// the help system was there, 0 when it is not (nothing is shown then).
int DisplayTopic(LPCSTR lpszTopic);
// The contents topic. 1.
int DisplayHelpContents();
// For the message loop: a message that the help windows took (HH_PRETRANSLATEMESSAGE, only
// where the help control gave a cookie at its initialisation) is not dispatched again.
bool PreTranslateHelpMessage(MSG* lpMsg);
// At the program's end: the one HH_UNINITIALIZE for the first topic's HH_INITIALIZE.
void UninitializeHelp();

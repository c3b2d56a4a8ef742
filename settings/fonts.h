// Fonts the settings program makes from a dialog's own: bold status texts, links and titles.
#pragma once

#include <windows.h>

// A font like `stBase` (a dialog's font, read with GetObject) with its weight raised by
// `lWeightIncrease` and, when `bUnderline`, underlined. Its face stays the dialog's unless
// that face draws no heavier strokes at the raised weight at this size (some systems
// substitute a face whose bold has only the regular outlines beyond the smallest sizes, so
// that the text keeps its regular look and gains only the bold one's wider spacing, and an
// underline runs past it): then a common face that does draw bold takes its place, at the
// same height. The caller deletes the font.
[[nodiscard]] HFONT CreateEmphasisFont(const LOGFONTA& stBase, LONG lWeightIncrease, BOOL bUnderline);

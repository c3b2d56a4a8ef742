// The settings-side operations of the 27 action types, one set per type (act_<group>.cpp),
// and the small helpers their texts share. Inside the actions module only: the rest of the
// program reaches the types through the registry's table entries (objects.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/textutil.h"

// ---- shared helpers ---------------------------------------------------------------------

// Shown for a stored command that lies outside its type's names; the pages never write one,
// but a file edited elsewhere may hold it.
inline constexpr const char kUnknownCommand[] = "Unknown Command";

// The 4-byte action value (or dwFlags) at the start of a block; blocks may be unaligned.
[[nodiscard]] inline std::uint32_t ReadActionValue(const void* lpActionData) noexcept {
  // The starting zero does not survive: the copy below overwrites all four bytes, so the result
  // comes from the block alone. The byte order is the machine's own; on little-endian Windows the
  // bytes 05 00 00 00 give 5.
  std::uint32_t value = 0;
  // memcpy instead of a cast to a 32-bit pointer, which would be undefined for an address that is
  // not a multiple of four. Nothing here knows the block's length or tests the pointer: the caller
  // must pass a non-null block of at least four bytes, which is why the operations that accept
  // null test it before they call this.
  std::memcpy(&value, lpActionData, sizeof value);
  return value;
}

// The `index`-th zero-terminated text of a block whose texts start at `offset`. The registry
// hands the types only blocks whose texts are all terminated (objects.cpp).
[[nodiscard]] inline const char* ActionDataText(const void* lpActionData, std::size_t offset,
                                                std::size_t index) noexcept {
  // offset counts bytes from the start of the block, so 4 skips a leading action value. The result
  // points into the block and is not a copy: it is valid only as long as the block is, and changes
  // with it.
  const char* text = static_cast<const char*>(lpActionData) + offset;
  // Each round steps over one text and its terminator. With "ab", "" and "cd" stored in a row,
  // index 1 moves 3 bytes to the empty text and index 2 moves one more byte to "cd"; an empty text
  // therefore keeps its place in the count. Neither the number of texts nor the end of the block
  // is known here, so index must be lower than the number of texts stored, or strlen reads past
  // them.
  for (std::size_t i = 0; i < index; ++i) text += std::strlen(text) + 1;
  return text;
}

// The name of a stored command, or kUnknownCommand outside the table.
template <std::size_t N>
[[nodiscard]] const char* CommandOrUnknown(const char* const (&table)[N], std::uint32_t index) noexcept {
  // N is deduced from the array itself, so the bound follows the table when names are added, and a
  // plain pointer does not compile as an argument. With four names, index 3 gives the last one and
  // 4 gives the fallback; index is unsigned, so a stored FFFFFFFF is simply large and fails the
  // same test.
  return index < N ? table[index] : kUnknownCommand;
}

// A text cut inside a double-byte character would end in a lone lead byte, which the list
// draws as a stray glyph: the cut moves to the start of that character.
inline void DropCutLeadByte(LPSTR lpszText) noexcept {
  // The walk has to begin at the first byte. Whether a byte is a lead or a trail byte depends on
  // the bytes before it, since the two ranges overlap: in code page 932 the bytes 83 83 are one
  // whole character, and a test of the last byte alone would take it for a cut one. An empty text
  // ends the loop at once. The pointer must not be null.
  for (char* p = lpszText; *p != '\0';) {
    // Decided by the system's ANSI code page. Under a single-byte code page no byte is a lead
    // byte, so the loop runs through and leaves the text as it was.
    if (::IsDBCSLeadByte(static_cast<BYTE>(*p))) {
      // A lead byte right before the terminator has lost its trail byte. Putting the terminator in
      // its place shortens the text by that one byte and leaves the earlier characters whole: 41
      // 83 00 becomes 41 00 under code page 932.
      if (p[1] == '\0') {
        *p = '\0';
        return;
      }
      // Both bytes are skipped so that the trail byte is not tested as a lead byte. p[1] was just
      // found to be non-zero, so this lands at most on the terminator and not behind it.
      p += 2;
    } else {
      ++p;
    }
  }
}

// Writes the parts one behind the other, cut to the buffer. Always 1.
inline int WriteJoinedText(LPSTR lpszText, std::size_t cbText, std::string_view first, std::string_view second = {},
                           std::string_view third = {}, std::string_view fourth = {}) noexcept {
  // Without a buffer there is nothing to write, not even a terminator. The result is still 1, so
  // it says nothing about whether a text was delivered.
  if (lpszText == nullptr || cbText == 0) return 1;
  // The order matters: SafeCopy begins the text and each SafeAppend continues what is there. The
  // && stops at the first part that reports a failure, so a short later part cannot slip in behind
  // a cut one; if "Dock Current Window to the " no longer fits, the position is not added either.
  // Parts the caller leaves out are empty views and add no characters.
  const bool bWhole = SafeCopy(lpszText, cbText, first) && SafeAppend(lpszText, cbText, second) &&
                      SafeAppend(lpszText, cbText, third) && SafeAppend(lpszText, cbText, fourth);
  // Run on a cut text only, whose end may fall inside a double-byte character. A text that went in
  // whole is left alone, whatever its last byte.
  if (!bWhole) DropCutLeadByte(lpszText);
  return 1;
}

// An icon location naming the settings program's own icon resource `nResourceId`. Always 1.
inline int WriteResourceIcon(LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex, int nResourceId) noexcept {
  // The empty name stands for the program itself, and one byte is enough room for it. The two
  // outputs do not depend on each other: a caller that wants the index alone may pass null for the
  // name.
  if (lpszIconFile != nullptr && cbIconFile > 0) lpszIconFile[0] = '\0';
  // Negated after the Windows shell's icon convention, where a negative index means a resource
  // identifier and a non-negative one a position in the file: identifier 108 is stored as -108.
  // Callers therefore pass the positive identifier; one that is already negative would come out as
  // a position.
  if (piIconIndex != nullptr) *piIconIndex = -nResourceId;
  return 1;
}

// Fills the four outputs of a GetSettingsDialogData (each optional). Always 1.
inline int WriteSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                   LPCSTR* ppszHeaderSubtitle, UINT uTemplateId, DLGPROC pfnDialogProc,
                                   LPCSTR lpszHeaderTitle, LPCSTR lpszHeaderSubtitle) noexcept {
  if (puTemplateId != nullptr) *puTemplateId = uTemplateId;
  if (ppfnDialogProc != nullptr) *ppfnDialogProc = pfnDialogProc;
  // Only the pointer is handed over, the characters are not copied. The texts passed in must
  // therefore outlive whatever later reads the outputs; string literals, which last for the whole
  // run, meet this, while a local buffer would not.
  if (ppszHeaderTitle != nullptr) *ppszHeaderTitle = lpszHeaderTitle;
  if (ppszHeaderSubtitle != nullptr) *ppszHeaderSubtitle = lpszHeaderSubtitle;
  return 1;
}

// ---- the operations of each type --------------------------------------------------------

int SendEmail_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
// noexcept is part of the contract of the text, icon and page data operations: an exception that
// escapes one ends the program through std::terminate. Code added to one of them, such as a
// std::string that allocates, has to catch its own failures.
int SendEmail_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                 int* piIconIndex) noexcept;
int SendEmail_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
// Takes no lpActionData: the answer describes the type's settings page and not one stored action,
// so it can be asked for before any block exists.
int SendEmail_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept;
// The return type, CALLBACK and the parameter list must match DLGPROC, or the name no longer
// converts to the pointer that WriteSettingsDialogData stores. By the Win32 rule a dialog
// procedure generally returns nonzero for a message it handled and zero to leave it to the dialog
// manager.
INT_PTR CALLBACK SendEmail_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int SendEmail_CreateObject(HWND hPage);

int OpenURL_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenURL_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                               int* piIconIndex) noexcept;
int OpenURL_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenURL_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK OpenURL_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int OpenURL_CreateObject(HWND hPage);

// Needs a block: unlike the recommended description, it reads the action value without a test for
// null.
int WindowSizing_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
// Does not read the block, so the icon is the same for each command and null is accepted.
int WindowSizing_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept;
// Null is a valid argument and asks for the text of the type as a whole; with a block the text
// names the stored command. The other types in act_window.cpp follow the same rule.
int WindowSizing_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
// Reports the same template number as MDIWindowSizing but its own procedure and titles, so the
// procedure tells the two pages apart. A change to the template's controls concerns both types.
int WindowSizing_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK WindowSizing_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int WindowSizing_CreateObject(HWND hPage);

int MDIWindowSizing_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MDIWindowSizing_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                       int* piIconIndex) noexcept;
// With a block the text differs from the action text by the word "Current"; with null it names the
// type and adds that it is meant for MDI programs.
int MDIWindowSizing_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MDIWindowSizing_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                          LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MDIWindowSizing_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MDIWindowSizing_CreateObject(HWND hPage);

int DockWindow_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
// The one icon operation in act_window.cpp that reads the block: each dock position has its own
// arrow, and null gives a general icon.
int DockWindow_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept;
// Uses all four parts that WriteJoinedText accepts, so a longer wording has to go into the
// existing parts.
int DockWindow_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int DockWindow_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK DockWindow_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int DockWindow_CreateObject(HWND hPage);

int CascadeTileMDI_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CascadeTileMDI_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                      int* piIconIndex) noexcept;
// With a block this is the action text followed by " in MDI programs"; both take the command from
// the lowest two bits of the value.
int CascadeTileMDI_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CascadeTileMDI_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                         LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK CascadeTileMDI_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int CascadeTileMDI_CreateObject(HWND hPage);

int CascadeTileWindows_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CascadeTileWindows_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                          int* piIconIndex) noexcept;
// Gives the same text as the action text when there is a block, so a change to that one shows in
// both.
int CascadeTileWindows_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CascadeTileWindows_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                             LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK CascadeTileWindows_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int CascadeTileWindows_CreateObject(HWND hPage);

int SetVideoMode_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SetVideoMode_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept;
int SetVideoMode_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SetVideoMode_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK SetVideoMode_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int SetVideoMode_CreateObject(HWND hPage);

int StartScreenSaver_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int StartScreenSaver_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                        int* piIconIndex) noexcept;
int StartScreenSaver_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int StartScreenSaver_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                           LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK StartScreenSaver_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int StartScreenSaver_CreateObject(HWND hPage);

// The command is the lowest bit of the action value, so the higher bits have no effect on the
// text, and a block is required.
int SizeMoveWindow_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SizeMoveWindow_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                      int* piIconIndex) noexcept;
int SizeMoveWindow_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SizeMoveWindow_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                         LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK SizeMoveWindow_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int SizeMoveWindow_CreateObject(HWND hPage);

int CDAudio_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CDAudio_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                               int* piIconIndex) noexcept;
int CDAudio_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int CDAudio_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK CDAudio_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int CDAudio_CreateObject(HWND hPage);

int PasteText_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int PasteText_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                 int* piIconIndex) noexcept;
int PasteText_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int PasteText_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK PasteText_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int PasteText_CreateObject(HWND hPage);

int SoundOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SoundOnOff_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept;
int SoundOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int SoundOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK SoundOnOff_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int SoundOnOff_CreateObject(HWND hPage);

// The names in this type's table stand alone, with nothing joined to them, so a new entry must
// read as a complete text.
int MakeWindowTopmost_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MakeWindowTopmost_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                         int* piIconIndex) noexcept;
int MakeWindowTopmost_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MakeWindowTopmost_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                            LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MakeWindowTopmost_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MakeWindowTopmost_CreateObject(HWND hPage);

int VolumeControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int VolumeControl_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept;
int VolumeControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int VolumeControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK VolumeControl_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int VolumeControl_CreateObject(HWND hPage);

int MonitorOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MonitorOnOff_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept;
int MonitorOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MonitorOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MonitorOnOff_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MonitorOnOff_CreateObject(HWND hPage);

int WinampControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int WinampControl_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept;
int WinampControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int WinampControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK WinampControl_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int WinampControl_CreateObject(HWND hPage);

int PasteDateTime_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int PasteDateTime_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept;
int PasteDateTime_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int PasteDateTime_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK PasteDateTime_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int PasteDateTime_CreateObject(HWND hPage);

int WMPControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int WMPControl_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept;
int WMPControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int WMPControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK WMPControl_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int WMPControl_CreateObject(HWND hPage);

int StartProgram_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int StartProgram_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept;
int StartProgram_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int StartProgram_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK StartProgram_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int StartProgram_CreateObject(HWND hPage);

int OpenFolder_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenFolder_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept;
int OpenFolder_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenFolder_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK OpenFolder_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int OpenFolder_CreateObject(HWND hPage);

int OpenDoc_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenDoc_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                               int* piIconIndex) noexcept;
int OpenDoc_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int OpenDoc_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK OpenDoc_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int OpenDoc_CreateObject(HWND hPage);

int MicOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MicOnOff_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                int* piIconIndex) noexcept;
int MicOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MicOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                   LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MicOnOff_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MicOnOff_CreateObject(HWND hPage);

int Shutdown_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int Shutdown_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                int* piIconIndex) noexcept;
int Shutdown_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int Shutdown_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                   LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK Shutdown_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int Shutdown_CreateObject(HWND hPage);

int ControlPanel_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int ControlPanel_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept;
int ControlPanel_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int ControlPanel_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK ControlPanel_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int ControlPanel_CreateObject(HWND hPage);

int MoveWindowToMonitor_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MoveWindowToMonitor_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                           int* piIconIndex) noexcept;
int MoveWindowToMonitor_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MoveWindowToMonitor_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                              LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MoveWindowToMonitor_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MoveWindowToMonitor_CreateObject(HWND hPage);

int MediaKeys_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MediaKeys_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                 int* piIconIndex) noexcept;
int MediaKeys_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept;
int MediaKeys_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept;
INT_PTR CALLBACK MediaKeys_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
int MediaKeys_CreateObject(HWND hPage);

// ---- what the settings pages share among themselves -----------------------------------------

// Trackbar texts of the screen saver and volume pages ("0.05 sec", "10%").
void PrintDelay(HWND hPage);
void PrintStepSize(HWND hPage);
// The Paste Date/Time page's preview: the text its flags paste now.
void PrintDateTimePreview(HWND hPage);
// The "URL" entry of the section "InternetShortcut" of a file, the format of the shell's
// internet shortcuts. 1 when the file has one; 0 for any other file.
inline constexpr std::size_t kInternetShortcutURLSize = 1024;
// The int tells whether an entry was found and lpszURL receives it, so test the result before
// using the buffer. cbURL has to be the real size of the buffer passed, which is 1024 for one
// declared with kInternetShortcutURLSize.
int ReadInternetShortcutURL(LPCSTR lpszPath, LPSTR lpszURL, std::size_t cbURL) noexcept;
// A box's text exactly as it stands (not trimmed).
[[nodiscard]] std::string ReadBoxText(HWND hPage, int nBoxId);

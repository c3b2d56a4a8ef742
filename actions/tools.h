// Path, command-line and shell-link helpers shared by the settings program and the executor.
//
// Texts are zero-terminated ANSI in the system code page. Every search for a space, quote,
// backslash, dot or comma steps by characters of the multibyte code page, so the trail
// byte of a double-byte character is never taken for one of them. The optional code page
// argument exists so that this can be checked on a system whose own code page is
// single-byte; the programs always use the default.
#pragma once

#include <windows.h>

#include <cstddef>

inline constexpr int kDefaultItemIconId = 101;     // the settings program's own icon
inline constexpr std::size_t kPathBufferSize = MAX_PATH;
inline constexpr std::size_t kArgumentsBufferSize = 1024;

// ---- text operations ---------------------------------------------------------------

// 1 when the text with its terminator lies within the first `cbBuffer` bytes. Never reads
// at or beyond cbBuffer.
[[nodiscard]] int IsStringFitInBuffer(LPCSTR lpszText, std::size_t cbBuffer,
                                      UINT uCodePage = CP_ACP) noexcept;

// Removes spaces and tabs at both ends, moving the text to the front of the buffer.
// 0 (text unchanged) when the text does not fit `cbBuffer`.
int TrimString(LPSTR lpszText, std::size_t cbBuffer, UINT uCodePage = CP_ACP) noexcept;

// Cuts the path right behind its last backslash, which stays. A path without a backslash
// becomes the empty text (no folder part). Always 1.
int RemoveFileName(LPSTR lpszPath, UINT uCodePage = CP_ACP) noexcept;

// How FindCommandLineArgs learns whether a candidate location exists: GetFileAttributesA
// in the programs, a table in the tests.
using FileAttributesProbe = DWORD (*)(LPCSTR lpszPath);

// The first character of the arguments inside the command line, or null when it has none.
// A quoted location ends at its closing quote, which must be followed by a space; an
// unquoted one at the first space whose preceding text names an existing "exe", "bat" or
// "com" file, directly or with one of those extensions appended.
[[nodiscard]] LPCSTR FindCommandLineArgs(LPCSTR lpszCommandLine, FileAttributesProbe pfnProbe = nullptr,
                                         UINT uCodePage = CP_ACP) noexcept;
[[nodiscard]] LPSTR FindCommandLineArgs(LPSTR lpszCommandLine, FileAttributesProbe pfnProbe = nullptr,
                                        UINT uCodePage = CP_ACP) noexcept;

// Cuts the arguments off; when there were any, also removes the location's quotes.
void RemoveCommandLineArgs(LPSTR lpszCommandLine, FileAttributesProbe pfnProbe = nullptr,
                           UINT uCodePage = CP_ACP) noexcept;

// Encloses a text that contains a space in double quotes. 0 (text unchanged) when the
// text or the quoted text does not fit `cbBuffer`; 1 otherwise.
int SetQuotesIfNeeded(LPSTR lpszPath, std::size_t cbBuffer, UINT uCodePage = CP_ACP) noexcept;

// Keeps only what stands between an opening quote and the next quote; a text without
// both quotes is left as it is.
void RemoveQuotes(LPSTR lpszText, UINT uCodePage = CP_ACP) noexcept;

// A display name from a command line or path: arguments, extension and folder removed,
// lower case with a capital first letter ("C:\Tools\MYTOOL.EXE" gives "Mytool").
// Returns lpszName.
LPSTR DetachFileNameFromPath(LPSTR lpszName, std::size_t cbName, LPCSTR lpszPath,
                             FileAttributesProbe pfnProbe = nullptr, UINT uCodePage = CP_ACP) noexcept;

// ---- Win32 operations ----------------------------------------------------------------

// Loads the icon of an icon location in both sizes. An empty file with a negative index
// names this program's icon resource -index. Every requested icon is delivered (the
// default icon 101 stands in); the caller destroys them. Always 1.
int LoadItemIcon(int iIconIndex, LPCSTR lpszIconFile, HICON* phLargeIcon, HICON* phSmallIcon) noexcept;

// The icon the shell shows for a file, from the registry's file types. Falls back to
// "shell32.dll", index 0. The icon file comes without quotes and with its environment
// variables expanded. `lpszIconFile` holds kPathBufferSize bytes.
void GetAssociatedIconInfo(LPCSTR lpszPath, LPSTR lpszIconFile, int* piIconIndex) noexcept;

// Reads a shell link. `lpszPath` (kPathBufferSize bytes) holds the link's path and
// receives the target's; the other outputs are optional (arguments kArgumentsBufferSize
// bytes, working folder kPathBufferSize bytes). The calling thread has COM initialised.
// Outputs stay unchanged when the link cannot be read. Always 1.
int ResolveIt(HWND hwndOwner, LPSTR lpszPath, LPSTR lpszArguments, LPSTR lpszWorkingFolder,
              int* piShowCmd) noexcept;

// Reads a control's text, trimmed, into a new block of the process heap that the caller
// frees with HeapFree. Returns the trimmed length plus 1, or 0 (and null) when no memory.
int AllocBufferAndGetTrimmedCtrlText(HWND hDlg, int nCtrlId, LPSTR* lplpszText) noexcept;

// Enables the wizard's Next button when the edit box holds text (trimmed first when
// bTrim is nonzero), else only Back. Always 1.
int CheckEditboxAndSetWizButtons(HWND hPage, int nEditId, BOOL bTrim) noexcept;

// ---- date and time -------------------------------------------------------------------

// The text that a Paste Date/Time shortcut with flags `dwFlags` pastes at the moment
// `lpTime` (local time): the time and the date in the user's formats, in the order and on
// the lines the flags choose. Used by the executor and by the settings page's preview, so
// that both show the same text. Never writes more than cbText bytes and always terminates
// (when cbText is not 0): 1 when the whole text fitted, 0 when it was cut at a whole
// character (or nothing could be written).
int ComposeDateTimeText(DWORD dwFlags, const SYSTEMTIME* lpTime, LPSTR lpszText, std::size_t cbText) noexcept;

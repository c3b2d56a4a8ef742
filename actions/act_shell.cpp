// Windows Shell actions: start a program, open a folder, open a document.
// Texts, default names and icons, and the settings page data of the three types; the pages
// themselves are in page_shell.cpp.
#include <windows.h>

#include <cstring>

#include "actions/act_types.h"
#include "actions/tools.h"
#include "store/actiondata.h"
#include "store/data.h"
#include "store/actiontypes.h"

namespace {

// Where the texts of each block start: behind the 4-byte dwFlags.
constexpr std::size_t kTextsOffset = sizeof(std::uint32_t);

// A stored command line holds up to 1285 characters; the work copy takes it whole, so a
// long argument list never cuts the program's location.
constexpr std::size_t kCommandLineBufferSize = kMaxCommandLine + 1;

// Version information is read into a block of this fixed size; GetFileVersionInfoA cuts a
// larger resource to it, and VerQueryValueA then finds only what lies inside.
constexpr DWORD kVersionInfoSize = 16384;

// Copies a value found by VerQueryValueA: `cchValue` counts characters including the
// terminator on Windows but not on every system, and the value need not be terminated
// inside the block, so the copy stops at the first zero or at the value's end.
bool CopyVersionString(const void* lpBlock, const void* lpValue, UINT cchValue, LPSTR lpszOut,
                       std::size_t cbOut) noexcept {
  const auto* begin = static_cast<const char*>(lpValue);
  const auto* blockEnd = static_cast<const char*>(lpBlock) + kVersionInfoSize;
  if (begin < static_cast<const char*>(lpBlock) || begin >= blockEnd) return false;
  std::size_t limit = static_cast<std::size_t>(blockEnd - begin);
  if (cchValue < limit) limit = cchValue;
  std::size_t length = 0;
  while (length < limit && begin[length] != '\0') ++length;
  if (length == 0) return false;
  SafeCopy(lpszOut, cbOut, std::string_view(begin, length));
  return true;
}

// The FileDescription of a program's version information: first under U.S. English with
// the Windows Latin-1 code page, then under the first language and code page of the
// translation table. False when the file has none.
bool GetProgramFileDescription(LPCSTR lpszPath, LPSTR lpszOut, std::size_t cbOut) noexcept {
  void* lpBlock = ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, kVersionInfoSize);
  if (lpBlock == nullptr) return false;
  bool bFound = false;
  if (::GetFileVersionInfoA(lpszPath, 0, kVersionInfoSize, lpBlock)) {
    void* lpValue = nullptr;
    UINT cchValue = 0;
    char szKey[64] = "\\StringFileInfo\\040904E4\\FileDescription";
    if (::VerQueryValueA(lpBlock, szKey, &lpValue, &cchValue) && lpValue != nullptr) {
      bFound = CopyVersionString(lpBlock, lpValue, cchValue, lpszOut, cbOut);
    }
    if (!bFound) {
      char szTranslation[] = "\\VarFileInfo\\Translation";
      void* lpTranslation = nullptr;
      UINT cbTranslation = 0;
      if (::VerQueryValueA(lpBlock, szTranslation, &lpTranslation, &cbTranslation) && lpTranslation != nullptr &&
          cbTranslation >= sizeof(DWORD)) {
        DWORD dwTranslation = 0;
        std::memcpy(&dwTranslation, lpTranslation, sizeof dwTranslation);
        SafeFormat(szKey, sizeof szKey, "\\StringFileInfo\\%04X%04X\\FileDescription",
                   static_cast<unsigned>(dwTranslation & 0xFFFF), static_cast<unsigned>(dwTranslation >> 16));
        if (::VerQueryValueA(lpBlock, szKey, &lpValue, &cchValue) && lpValue != nullptr) {
          bFound = CopyVersionString(lpBlock, lpValue, cchValue, lpszOut, cbOut);
        }
      }
    }
  }
  ::HeapFree(::GetProcessHeap(), 0, lpBlock);
  return bFound;
}

// The icon location of a file as the shell shows it, cut to the caller's buffer (the
// helper writes a full path buffer of its own).
int WriteAssociatedIcon(LPCSTR lpszPath, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  char szIconFile[kPathBufferSize] = "";
  int iIconIndex = 0;
  GetAssociatedIconInfo(lpszPath, szIconFile, &iIconIndex);
  if (lpszIconFile != nullptr && cbIconFile > 0) SafeCopy(lpszIconFile, cbIconFile, szIconFile);
  if (piIconIndex != nullptr) *piIconIndex = iIconIndex;
  return 1;
}

}  // namespace

// ---- StartProgram --------------------------------------------------------------------------

int StartProgram_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  return WriteJoinedText(lpszText, cbText, "Start ", ActionDataText(lpActionData, kTextsOffset, 0));
}

int StartProgram_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Start Program");

  char szLocation[kCommandLineBufferSize];
  SafeCopy(szLocation, ActionDataText(lpActionData, kTextsOffset, 0));
  // Without arguments the location keeps its quotes here; they go before the file is read.
  RemoveCommandLineArgs(szLocation);
  RemoveQuotes(szLocation);

  char szName[kDescriptionSize] = "";
  if (!GetProgramFileDescription(szLocation, szName, sizeof szName)) {
    // The unquoted location: a quoted one would leave its closing quote on the name of a
    // program without extension.
    DetachFileNameFromPath(szName, sizeof szName, szLocation);
  }
  return WriteJoinedText(lpszText, cbText, "Start ", szName);
}

int StartProgram_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept {
  if (lpActionData == nullptr) return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 136);
  char szLocation[kCommandLineBufferSize];
  SafeCopy(szLocation, ActionDataText(lpActionData, kTextsOffset, 0));
  RemoveCommandLineArgs(szLocation);
  RemoveQuotes(szLocation);
  return WriteAssociatedIcon(szLocation, lpszIconFile, cbIconFile, piIconIndex);
}

int StartProgram_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3900,
                                 StartProgram_DialogProc, "Start Program - Settings",
                                 "You can enter location of a program to start.");
}


// ---- OpenFolder ----------------------------------------------------------------------------

int OpenFolder_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  return WriteJoinedText(lpszText, cbText, "Open ", ActionDataText(lpActionData, kTextsOffset, 0));
}

int OpenFolder_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Open Folder");

  char szFolder[kMaxFolder + 1];
  SafeCopy(szFolder, ActionDataText(lpActionData, kTextsOffset, 0));
  RemoveQuotes(szFolder);
  // Walked by characters, so that the trail byte of a double-byte character is never taken
  // for a backslash.
  char* lpLast = nullptr;
  char* lpLastBackslash = nullptr;
  for (char* p = szFolder; *p != '\0'; p = ::CharNextA(p)) {
    lpLast = p;
    if (*p == '\\') lpLastBackslash = p;
  }
  if (lpLast != nullptr && *lpLast == '\\') {
    *lpLast = '\0';
    lpLastBackslash = nullptr;
    for (char* p = szFolder; *p != '\0'; p = ::CharNextA(p)) {
      if (*p == '\\') lpLastBackslash = p;
    }
  }
  const char* lpName = lpLastBackslash != nullptr ? lpLastBackslash + 1 : szFolder;
  return WriteJoinedText(lpszText, cbText, "Open ", lpName);
}

int OpenFolder_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 138);
}

int OpenFolder_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4000,
                                 OpenFolder_DialogProc, "Open Folder - Settings",
                                 "You can enter location of a folder to open.");
}


// ---- OpenDoc -------------------------------------------------------------------------------

int OpenDoc_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  return WriteJoinedText(lpszText, cbText, "Open ", ActionDataText(lpActionData, kTextsOffset, 0));
}

int OpenDoc_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Open Document");
  char szName[kDescriptionSize] = "";
  DetachFileNameFromPath(szName, sizeof szName, ActionDataText(lpActionData, kTextsOffset, 0));
  return WriteJoinedText(lpszText, cbText, "Open ", szName);
}

int OpenDoc_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                               int* piIconIndex) noexcept {
  if (lpActionData == nullptr) return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 139);
  char szDocument[kMaxFolder + 1];
  SafeCopy(szDocument, ActionDataText(lpActionData, kTextsOffset, 0));
  RemoveQuotes(szDocument);
  return WriteAssociatedIcon(szDocument, lpszIconFile, cbIconFile, piIconIndex);
}

int OpenDoc_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4050,
                                 OpenDoc_DialogProc, "Open Document - Settings",
                                 "You can enter location of a document to open.");
}


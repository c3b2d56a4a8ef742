// Saving and restoring the clipboard around a paste.
//
// Most formats hold a global memory block, which is copied by its size. A few hold a GDI
// object instead (CF_BITMAP, CF_PALETTE, CF_ENHMETAFILE, and the metafile handle inside the
// CF_METAFILEPICT block); those are copied as objects, so a copied picture survives a paste.
// The system makes some formats up from others (CF_UNICODETEXT and CF_OEMTEXT from CF_TEXT,
// CF_DIB from CF_BITMAP, CF_METAFILEPICT from CF_ENHMETAFILE, and back): of the picture
// families only the first one listed is saved, and the system makes the others up again from
// it, as it did before. The text family is saved whole: it is small, and a program may have
// put both an ANSI and a Unicode text of its own.
#include "exec_clipboard.h"

#include <cstddef>
#include <cstring>

#include "executor.h"

namespace {

// Formats whose data no other process can use or copy: owner-drawn data is a null handle,
// and private and GDI-object ranges hold values that only their owner understands.
bool IsSaveable(UINT uFormat) noexcept {
  if (uFormat == CF_OWNERDISPLAY) return false;
  if (uFormat >= CF_PRIVATEFIRST && uFormat <= CF_PRIVATELAST) return false;
  if (uFormat >= CF_GDIOBJFIRST && uFormat <= CF_GDIOBJLAST) return false;
  return true;
}

// 1 for the device-dependent and independent bitmaps, 2 for the two metafile kinds, else 0.
int PictureFamily(UINT uFormat) noexcept {
  switch (uFormat) {
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
      return 1;
    case CF_ENHMETAFILE:
    case CF_METAFILEPICT:
      return 2;
    default:
      return 0;
  }
}

HANDLE CopyGlobalBlock(HANDLE hSource) noexcept {
  const SIZE_T cbSize = ::GlobalSize(hSource);
  if (cbSize == 0) return nullptr;
  HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cbSize);
  if (hCopy == nullptr) return nullptr;
  const void* lpSource = ::GlobalLock(hSource);
  void* lpCopy = ::GlobalLock(hCopy);
  if (lpSource == nullptr || lpCopy == nullptr) {
    if (lpSource != nullptr) ::GlobalUnlock(hSource);
    if (lpCopy != nullptr) ::GlobalUnlock(hCopy);
    ::GlobalFree(hCopy);
    return nullptr;
  }
  std::memcpy(lpCopy, lpSource, cbSize);
  ::GlobalUnlock(hSource);
  ::GlobalUnlock(hCopy);
  return hCopy;
}

HANDLE CopyPalette(HPALETTE hSource) noexcept {
  const UINT uEntries = ::GetPaletteEntries(hSource, 0, 0, nullptr);
  if (uEntries == 0 || uEntries > 0xFFFF) return nullptr;
  const SIZE_T cbLog = offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * uEntries;
  void* lpBlock = ::HeapAlloc(::GetProcessHeap(), 0, cbLog);
  if (lpBlock == nullptr) return nullptr;
  auto* lpLog = static_cast<LOGPALETTE*>(lpBlock);
  lpLog->palVersion = 0x300;
  lpLog->palNumEntries = static_cast<WORD>(uEntries);
  ::GetPaletteEntries(hSource, 0, uEntries, lpLog->palPalEntry);
  HPALETTE hCopy = ::CreatePalette(lpLog);
  ::HeapFree(::GetProcessHeap(), 0, lpBlock);
  return hCopy;
}

// The METAFILEPICT block with a copy of the metafile inside it.
HANDLE CopyMetafilePict(HANDLE hSource) noexcept {
  HANDLE hCopy = CopyGlobalBlock(hSource);
  if (hCopy == nullptr || ::GlobalSize(hCopy) < sizeof(METAFILEPICT)) {
    if (hCopy != nullptr) ::GlobalFree(hCopy);
    return nullptr;
  }
  auto* lpPict = static_cast<METAFILEPICT*>(::GlobalLock(hCopy));
  HMETAFILE hMetafile = lpPict != nullptr ? ::CopyMetaFileA(lpPict->hMF, nullptr) : nullptr;
  if (hMetafile == nullptr) {
    if (lpPict != nullptr) ::GlobalUnlock(hCopy);
    ::GlobalFree(hCopy);
    return nullptr;
  }
  lpPict->hMF = hMetafile;
  ::GlobalUnlock(hCopy);
  return hCopy;
}

HANDLE CopyClipboardData(UINT uFormat, HANDLE hSource) noexcept {
  switch (uFormat) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
      return ::CopyImage(hSource, IMAGE_BITMAP, 0, 0, 0);
    case CF_PALETTE:
      return CopyPalette(static_cast<HPALETTE>(hSource));
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
      return ::CopyEnhMetaFileA(static_cast<HENHMETAFILE>(hSource), nullptr);
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      return CopyMetafilePict(hSource);
    default:
      return CopyGlobalBlock(hSource);
  }
}

// Frees saved data that never went back to the clipboard.
void FreeClipboardData(UINT uFormat, HANDLE hData) noexcept {
  switch (uFormat) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
    case CF_PALETTE:
      ::DeleteObject(hData);
      break;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
      ::DeleteEnhMetaFile(static_cast<HENHMETAFILE>(hData));
      break;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      if (auto* lpPict = static_cast<METAFILEPICT*>(::GlobalLock(hData))) {
        ::DeleteMetaFile(lpPict->hMF);
        ::GlobalUnlock(hData);
      }
      ::GlobalFree(hData);
      break;
    default:
      ::GlobalFree(hData);
      break;
  }
}

}  // namespace

SavedClipboard::~SavedClipboard() {
  for (UINT i = 0; i < m_uCount; ++i) FreeClipboardData(m_lpFormats[i].uFormat, m_lpFormats[i].hData);
  if (m_lpFormats != nullptr) ::HeapFree(::GetProcessHeap(), 0, m_lpFormats);
}

bool SavedClipboard::Save() noexcept {
  const int nFormats = ::CountClipboardFormats();
  if (nFormats <= 0) return true;
  m_lpFormats = static_cast<SAVED_FORMAT*>(
      ::HeapAlloc(::GetProcessHeap(), 0, sizeof(SAVED_FORMAT) * static_cast<SIZE_T>(nFormats)));
  if (m_lpFormats == nullptr) return false;

  bool bPictureSaved[3] = {false, false, false};
  UINT uFormat = 0;
  for (int i = 0; i < nFormats; ++i) {
    uFormat = ::EnumClipboardFormats(uFormat);
    if (uFormat == 0) break;
    if (!IsSaveable(uFormat)) continue;
    const int iFamily = PictureFamily(uFormat);
    if (iFamily != 0 && bPictureSaved[iFamily]) continue;
    HANDLE hSource = ::GetClipboardData(uFormat);
    if (hSource == nullptr) continue;
    HANDLE hCopy = CopyClipboardData(uFormat, hSource);
    if (hCopy == nullptr) continue;
    if (iFamily != 0) bPictureSaved[iFamily] = true;
    m_lpFormats[m_uCount++] = SAVED_FORMAT{uFormat, hCopy};
  }
  return true;
}

void SavedClipboard::Restore() noexcept {
  ::EmptyClipboard();
  for (UINT i = 0; i < m_uCount; ++i) {
    // The clipboard owns what it accepted; what it refused is freed here.
    if (::SetClipboardData(m_lpFormats[i].uFormat, m_lpFormats[i].hData) == nullptr) {
      FreeClipboardData(m_lpFormats[i].uFormat, m_lpFormats[i].hData);
    }
  }
  m_uCount = 0;
}

bool OpenClipboardPatiently(UINT uTries) noexcept {
  // Opened for the executor's window: with no window, EmptyClipboard leaves the clipboard
  // without an owner, on which SetClipboardData may fail; and under Wine another program that
  // opens the clipboard without a window then takes it over in the middle of a paste, so
  // that the pasted text or what the user had copied never reaches it.
  for (UINT i = 0; uTries == 0 || i < uTries; ++i) {
    if (::OpenClipboard(g_hExecutorWindow)) return true;
    ::Sleep(50);
  }
  return false;
}

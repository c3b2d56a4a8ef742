// What the data file holds now, to tell later whether another program changed it.
#include "store/journal.h"
#include "store/win/records.h"
#include "store/win/records_internal.h"

using namespace records_internal;

int GetDataFileFingerprint(DATAFILE_FINGERPRINT* lpFingerprint) {
  if (!lpFingerprint || !g_lpDataFile || !g_hDataFile) return 0;
  *lpFingerprint = DATAFILE_FINGERPRINT{};
  DWORD dwLength = 0;
  if (!GetFileLength(&dwLength)) return 0;
  lpFingerprint->qwLength = dwLength;
  // A file that is no longer as long as the view is changed; its bytes past the end could not
  // be read through the view.
  if (dwLength == gs_dwViewSize) lpFingerprint->qwChecksum = ChecksumOf(g_lpDataFile, gs_dwViewSize);
  // The file behind the path: opened without asking for access, which no sharing refuses.
  HANDLE hNamed = CreateFileA(gs_szDataFilePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hNamed != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION stInfo{};
    if (GetFileInformationByHandle(hNamed, &stInfo)) {
      lpFingerprint->bNamedFile = true;
      lpFingerprint->dwVolume = stInfo.dwVolumeSerialNumber;
      lpFingerprint->dwIndexHigh = stInfo.nFileIndexHigh;
      lpFingerprint->dwIndexLow = stInfo.nFileIndexLow;
    }
    CloseHandle(hNamed);
  }
  return 1;
}

bool IsSameFingerprint(const DATAFILE_FINGERPRINT& a, const DATAFILE_FINGERPRINT& b) {
  return a.qwLength == b.qwLength && a.qwChecksum == b.qwChecksum && a.bNamedFile == b.bNamedFile &&
         a.dwVolume == b.dwVolume && a.dwIndexHigh == b.dwIndexHigh && a.dwIndexLow == b.dwIndexLow;
}

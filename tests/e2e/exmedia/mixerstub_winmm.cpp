// A stand-in for the multimedia library, loaded by a copy of tavrexec.exe in place of
// winmm.dll (the test turns the native DLL on for that program only). It offers the mixer
// devices that a line of "<dll>.mixers" beside it describes, keeps their controls' values for
// the life of the process, and logs every mixer call that opens, closes, reads or writes to
// "<dll>.log" beside it, one line each:
//   open <mixer>             | open <mixer> -> error
//   get <mixer> <line> <control> -> <value>
//   set <mixer> <line> <control> <value>
//   close <mixer>
//   bad <what>               a call the stand-in refused (wrong sizes, flags or handle)
// Lines are "speakers", "wavein" or "microphone", controls "mute" or "volume".
//
// The layout is read again at every call, so a test can change it between presses; a new
// layout starts with every mute clear and every volume at 30000. Mixers are separated by
// '|', each a string of letters, one line each, in order:
//   S  a speakers destination line with a mute and a volume control; s  with a volume only
//   W  a wave-in destination line with a mute and a volume control
//   M  a microphone source line with a mute and a volume control;  m  with a volume only
// A mixer written "x" exists but cannot be opened. "S|S|WM|WM" is what Wine shows with one
// playback and one capture device: the default and the named playback device, then the
// default and the named capture device.
// The media control interface finds no device here.
#include <windows.h>

#include <mmsystem.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "stub_log.h"

namespace {

constexpr std::size_t kMaxMixers = 8;
constexpr std::size_t kMaxLines = 4;
constexpr DWORD kInitialVolume = 30000;
// Handles are this base plus the mixer's number.
constexpr std::uintptr_t kHandleBase = 0x5100;
// The object kind of the mixer calls' flags: the high byte.
constexpr DWORD kObjectMask = 0xFF000000;

enum ControlKind : std::size_t { kMute = 0, kVolume = 1, kControlKinds = 2 };

struct LineKind {
  char cLetter;
  DWORD dwComponentType;
  const char* lpszName;
  bool bHasMute;
  bool bIsSource;
};
constexpr LineKind kLineKinds[] = {
    {'S', MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "speakers", true, false},
    {'s', MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "speakers", false, false},
    {'W', MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "wavein", true, false},
    {'M', MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "microphone", true, true},
    {'m', MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "microphone", false, true},
};

struct Mixer {
  bool bOpens = true;
  std::size_t cLines = 0;
  const LineKind* arrLines[kMaxLines] = {};
  DWORD arrValues[kMaxLines][kControlKinds] = {};
  int cOpen = 0;
};

struct Layout {
  char szText[256] = {};
  std::size_t cMixers = 0;
  Mixer arrMixers[kMaxMixers];
};

CRITICAL_SECTION gs_lock;
Layout gs_layout;

using stub_log::Log;
using stub_log::PathBeside;

const LineKind* LineOfLetter(char cLetter) {
  for (const LineKind& kind : kLineKinds) {
    if (kind.cLetter == cLetter) return &kind;
  }
  return nullptr;
}

// Reads the layout file; a changed text starts a new layout.
void RefreshLayout() {
  char szPath[MAX_PATH + 8];
  PathBeside(".mixers", szPath, sizeof szPath);
  char szText[sizeof gs_layout.szText] = {};
  HANDLE h = ::CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD cbRead = 0;
    ::ReadFile(h, szText, sizeof szText - 1, &cbRead, nullptr);
    ::CloseHandle(h);
    szText[cbRead] = '\0';
  }
  if (std::strcmp(szText, gs_layout.szText) == 0) return;
  gs_layout = Layout{};
  std::memcpy(gs_layout.szText, szText, sizeof szText);
  if (szText[0] == '\0') return;
  gs_layout.cMixers = 1;
  for (const char* p = szText; *p != '\0' && *p != '\r' && *p != '\n'; ++p) {
    Mixer& mixer = gs_layout.arrMixers[gs_layout.cMixers - 1];
    if (*p == '|') {
      if (gs_layout.cMixers < kMaxMixers) ++gs_layout.cMixers;
      continue;
    }
    if (*p == 'x') {
      mixer.bOpens = false;
      continue;
    }
    const LineKind* kind = LineOfLetter(*p);
    if (kind == nullptr || mixer.cLines == kMaxLines) continue;
    mixer.arrValues[mixer.cLines][kMute] = 0;
    mixer.arrValues[mixer.cLines][kVolume] = kInitialVolume;
    mixer.arrLines[mixer.cLines++] = kind;
  }
}

// The mixer of an open handle given with MIXER_OBJECTF_HMIXER, or none (logged).
Mixer* MixerOf(HMIXEROBJ hObject, DWORD fdwFlags, std::size_t* lpIndex, const char* lpszCall) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(hObject);
  if ((fdwFlags & kObjectMask) != MIXER_OBJECTF_HMIXER) {
    Log("bad %s object flags 0x%lx", lpszCall, fdwFlags & kObjectMask);
    return nullptr;
  }
  if (value < kHandleBase || value >= kHandleBase + gs_layout.cMixers ||
      gs_layout.arrMixers[value - kHandleBase].cOpen == 0) {
    Log("bad %s handle 0x%lx", lpszCall, static_cast<unsigned long>(value));
    return nullptr;
  }
  *lpIndex = value - kHandleBase;
  return &gs_layout.arrMixers[*lpIndex];
}

// Control identifiers: two for each line, the mute and the volume.
constexpr DWORD ControlID(std::size_t uLine, ControlKind kind) { return static_cast<DWORD>(uLine * kControlKinds + kind); }
// Line identifiers: 0x100 plus the line's place in its mixer.
constexpr DWORD kLineIDBase = 0x100;

struct Lock {
  Lock() { ::EnterCriticalSection(&gs_lock); }
  ~Lock() { ::LeaveCriticalSection(&gs_lock); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

MMRESULT Details(HMIXEROBJ hObject, MIXERCONTROLDETAILS* lpDetails, DWORD fdwDetails, bool bSet) {
  const char* lpszCall = bSet ? "set" : "get";
  const Lock lock;
  RefreshLayout();
  std::size_t uMixer = 0;
  Mixer* mixer = MixerOf(hObject, fdwDetails, &uMixer, lpszCall);
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  const DWORD fdwQuery = fdwDetails & (bSet ? MIXER_SETCONTROLDETAILSF_QUERYMASK : MIXER_GETCONTROLDETAILSF_QUERYMASK);
  if (fdwQuery != MIXER_GETCONTROLDETAILSF_VALUE) {
    Log("bad %s query 0x%lx", lpszCall, fdwQuery);
    return MMSYSERR_INVALFLAG;
  }
  if (lpDetails == nullptr || lpDetails->cbStruct != sizeof *lpDetails || lpDetails->cChannels != 1 ||
      lpDetails->cMultipleItems != 0 || lpDetails->cbDetails != sizeof(DWORD) || lpDetails->paDetails == nullptr) {
    Log("bad %s details", lpszCall);
    return MMSYSERR_INVALPARAM;
  }
  const std::size_t uLine = lpDetails->dwControlID / kControlKinds;
  const auto kind = static_cast<ControlKind>(lpDetails->dwControlID % kControlKinds);
  if (uLine >= mixer->cLines || (kind == kMute && !mixer->arrLines[uLine]->bHasMute)) {
    Log("bad %s control %lu", lpszCall, lpDetails->dwControlID);
    return MIXERR_INVALCONTROL;
  }
  DWORD* lpValue = static_cast<DWORD*>(lpDetails->paDetails);
  DWORD& dwStored = mixer->arrValues[uLine][kind];
  const char* lpszLine = mixer->arrLines[uLine]->lpszName;
  const char* lpszControl = kind == kMute ? "mute" : "volume";
  if (bSet) {
    dwStored = *lpValue;
    Log("set %u %s %s %lu", static_cast<unsigned>(uMixer), lpszLine, lpszControl, dwStored);
  } else {
    *lpValue = dwStored;
    Log("get %u %s %s -> %lu", static_cast<unsigned>(uMixer), lpszLine, lpszControl, dwStored);
  }
  return MMSYSERR_NOERROR;
}

}  // namespace

extern "C" {

UINT WINAPI Stub_mixerGetNumDevs() {
  const Lock lock;
  RefreshLayout();
  return static_cast<UINT>(gs_layout.cMixers);
}

MMRESULT WINAPI Stub_mixerOpen(HMIXER* lphMixer, UINT uMixer, DWORD_PTR dwCallback, DWORD_PTR, DWORD fdwOpen) {
  const Lock lock;
  RefreshLayout();
  if (lphMixer == nullptr || dwCallback != 0 || fdwOpen != 0) {
    Log("bad open %u arguments", uMixer);
    return MMSYSERR_INVALPARAM;
  }
  if (uMixer >= gs_layout.cMixers) {
    Log("open %u -> error", uMixer);
    return MMSYSERR_BADDEVICEID;
  }
  Mixer& mixer = gs_layout.arrMixers[uMixer];
  if (!mixer.bOpens) {
    Log("open %u -> error", uMixer);
    return MMSYSERR_NODRIVER;
  }
  ++mixer.cOpen;
  *lphMixer = reinterpret_cast<HMIXER>(kHandleBase + uMixer);
  Log("open %u", uMixer);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Stub_mixerClose(HMIXER hMixer) {
  const Lock lock;
  std::size_t uMixer = 0;
  Mixer* mixer = MixerOf(reinterpret_cast<HMIXEROBJ>(hMixer), MIXER_OBJECTF_HMIXER, &uMixer, "close");
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  --mixer->cOpen;
  Log("close %u", static_cast<unsigned>(uMixer));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Stub_mixerGetLineInfoA(HMIXEROBJ hObject, MIXERLINEA* lpLine, DWORD fdwInfo) {
  const Lock lock;
  RefreshLayout();
  std::size_t uMixer = 0;
  Mixer* mixer = MixerOf(hObject, fdwInfo, &uMixer, "line");
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  if ((fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_COMPONENTTYPE || lpLine == nullptr ||
      lpLine->cbStruct != sizeof *lpLine) {
    Log("bad line query");
    return MMSYSERR_INVALPARAM;
  }
  for (std::size_t uLine = 0; uLine < mixer->cLines; ++uLine) {
    const LineKind& kind = *mixer->arrLines[uLine];
    if (kind.dwComponentType != lpLine->dwComponentType) continue;
    lpLine->dwDestination = 0;
    lpLine->dwSource = kind.bIsSource ? 0 : static_cast<DWORD>(-1);
    lpLine->dwLineID = kLineIDBase + static_cast<DWORD>(uLine);
    lpLine->fdwLine = MIXERLINE_LINEF_ACTIVE | (kind.bIsSource ? MIXERLINE_LINEF_SOURCE : 0);
    lpLine->cChannels = 1;
    lpLine->cConnections = 0;
    lpLine->cControls = kind.bHasMute ? 2 : 1;
    std::snprintf(lpLine->szShortName, sizeof lpLine->szShortName, "%s", kind.lpszName);
    std::snprintf(lpLine->szName, sizeof lpLine->szName, "%s", kind.lpszName);
    return MMSYSERR_NOERROR;
  }
  return MIXERR_INVALLINE;
}

MMRESULT WINAPI Stub_mixerGetLineControlsA(HMIXEROBJ hObject, MIXERLINECONTROLSA* lpControls, DWORD fdwControls) {
  const Lock lock;
  RefreshLayout();
  std::size_t uMixer = 0;
  Mixer* mixer = MixerOf(hObject, fdwControls, &uMixer, "controls");
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  if ((fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ONEBYTYPE || lpControls == nullptr ||
      lpControls->cbStruct != sizeof *lpControls || lpControls->cControls != 1 ||
      lpControls->cbmxctrl != sizeof(MIXERCONTROLA) || lpControls->pamxctrl == nullptr) {
    Log("bad controls query");
    return MMSYSERR_INVALPARAM;
  }
  const std::size_t uLine = lpControls->dwLineID - kLineIDBase;
  if (lpControls->dwLineID < kLineIDBase || uLine >= mixer->cLines) return MIXERR_INVALLINE;
  const LineKind& line = *mixer->arrLines[uLine];
  ControlKind kind;
  if (lpControls->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE && line.bHasMute) {
    kind = kMute;
  } else if (lpControls->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME) {
    kind = kVolume;
  } else {
    return MIXERR_INVALCONTROL;
  }
  MIXERCONTROLA& control = *lpControls->pamxctrl;
  control = MIXERCONTROLA{};
  control.cbStruct = sizeof control;
  control.dwControlID = ControlID(uLine, kind);
  control.dwControlType = lpControls->dwControlType;
  control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
  std::snprintf(control.szShortName, sizeof control.szShortName, "%s", kind == kMute ? "Mute" : "Volume");
  std::snprintf(control.szName, sizeof control.szName, "%s", kind == kMute ? "Mute" : "Volume");
  control.Bounds.dwMinimum = 0;
  control.Bounds.dwMaximum = kind == kMute ? 1 : 65535;
  control.Metrics.cSteps = kind == kMute ? 0 : 65536;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Stub_mixerGetControlDetailsA(HMIXEROBJ hObject, MIXERCONTROLDETAILS* lpDetails, DWORD fdwDetails) {
  return Details(hObject, lpDetails, fdwDetails, false);
}

MMRESULT WINAPI Stub_mixerSetControlDetails(HMIXEROBJ hObject, MIXERCONTROLDETAILS* lpDetails, DWORD fdwDetails) {
  return Details(hObject, lpDetails, fdwDetails, true);
}

MCIERROR WINAPI Stub_mciSendCommandA(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR) { return MCIERR_DEVICE_NOT_INSTALLED; }

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    stub_log::g_hModule = hInstance;
    ::InitializeCriticalSection(&gs_lock);
  }
  return TRUE;
}

}  // extern "C"

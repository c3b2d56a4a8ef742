// A stand-in for the CD audio driver of the media control interface: registered as
// "cdaudio" in the test prefix, it plays a disc of three tracks in a drive whose door opens
// slowly, and logs every command it receives to the file beside it ("<dll>.log"), one line
// each:
//   open flags=0x<flags> type=<device type>
//   set timeformat=<format> | set door-open wait=<0|1> | set door-closed wait=<0|1>
//   status item=<item> wait=<0|1> -> <answer>
//   play flags=0x<flags> from=0x<position>
//   pause | stop | close
// The door's state outlives the driver (which is unloaded on every close) in "<dll>.door",
// which exists while the door is open. Opening a closed door takes 400 ms, like a drive's
// tray; a door already open answers at once. While "<dll>.notoc" exists the disc's table of
// contents cannot be read: asking for the number of tracks fails (logged as
// "status item=3 wait=<0|1> -> error"); the position is still answered.
#include <windows.h>

#include <mmsystem.h>
// after mmsystem.h, whose types it uses
#include <mmddk.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "stub_log.h"

namespace {

constexpr DWORD kTracks = 3;
constexpr DWORD kDoorOpeningMs = 400;

DWORD gs_dwTrack = 1;
bool gs_bPlaying = false;


using stub_log::Log;
using stub_log::PathBeside;

bool ExistsBeside(const char* extension) {
  char path[MAX_PATH + 8];
  PathBeside(extension, path, sizeof path);
  return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDoorOpen() { return ExistsBeside(".door"); }

void SetDoorOpen(bool open) {
  char path[MAX_PATH + 8];
  PathBeside(".door", path, sizeof path);
  if (open) {
    HANDLE h = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  } else {
    ::DeleteFileA(path);
  }
}

int Wait(LPARAM flags) { return (flags & MCI_WAIT) != 0 ? 1 : 0; }

LRESULT Set(LPARAM flags, MCI_SET_PARMS* parms) {
  if ((flags & MCI_SET_TIME_FORMAT) != 0) Log("set timeformat=%lu", parms != nullptr ? parms->dwTimeFormat : 0);
  if ((flags & MCI_SET_DOOR_OPEN) != 0) {
    Log("set door-open wait=%d", Wait(flags));
    if (!IsDoorOpen()) ::Sleep(kDoorOpeningMs);
    SetDoorOpen(true);
    gs_bPlaying = false;
  }
  if ((flags & MCI_SET_DOOR_CLOSED) != 0) {
    Log("set door-closed wait=%d", Wait(flags));
    SetDoorOpen(false);
  }
  return 0;
}

LRESULT Status(LPARAM flags, MCI_STATUS_PARMS* parms) {
  if (parms == nullptr || (flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
  switch (parms->dwItem) {
    case MCI_STATUS_NUMBER_OF_TRACKS:
      if (ExistsBeside(".notoc")) {
        Log("status item=%lu wait=%d -> error", parms->dwItem, Wait(flags));
        return MCIERR_HARDWARE;
      }
      parms->dwReturn = kTracks;
      break;
    case MCI_STATUS_MODE:
      parms->dwReturn = gs_bPlaying ? MCI_MODE_PLAY : MCI_MODE_STOP;
      break;
    case MCI_STATUS_POSITION:
      parms->dwReturn = MCI_MAKE_TMSF(gs_dwTrack, 0, 12, 0);
      break;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
  Log("status item=%lu wait=%d -> 0x%lx", parms->dwItem, Wait(flags), static_cast<unsigned long>(parms->dwReturn));
  return 0;
}

LRESULT Play(LPARAM flags, MCI_PLAY_PARMS* parms) {
  const DWORD from = (flags & MCI_FROM) != 0 && parms != nullptr ? parms->dwFrom : 0;
  Log("play flags=0x%lx from=0x%lx", static_cast<unsigned long>(flags), from);
  if ((flags & MCI_FROM) != 0) gs_dwTrack = MCI_TMSF_TRACK(from);
  gs_bPlaying = true;
  return 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR dwDriverId, HDRVR hDriver, UINT uMsg,
                                                             LPARAM lParam1, LPARAM lParam2) {
  switch (uMsg) {
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_DISABLE:
    case DRV_FREE:
    case DRV_CLOSE:
      return 1;
    case DRV_OPEN: {
      auto* open = reinterpret_cast<MCI_OPEN_DRIVER_PARMS*>(lParam2);
      if (open != nullptr) {
        open->wCustomCommandTable = MCI_NO_COMMAND_TABLE;
        open->wType = MCI_DEVTYPE_CD_AUDIO;
      }
      return 1;
    }
    case MCI_OPEN_DRIVER: {
      auto* parms = reinterpret_cast<MCI_OPEN_PARMSW*>(lParam2);
      const DWORD_PTR type = parms != nullptr ? reinterpret_cast<DWORD_PTR>(parms->lpstrDeviceType) : 0;
      Log("open flags=0x%lx type=%lu", static_cast<unsigned long>(lParam1), static_cast<unsigned long>(type & 0xFFFF));
      return 0;
    }
    case MCI_CLOSE_DRIVER:
      Log("close");
      gs_bPlaying = false;
      return 0;
    case MCI_SET:
      return Set(lParam1, reinterpret_cast<MCI_SET_PARMS*>(lParam2));
    case MCI_STATUS:
      return Status(lParam1, reinterpret_cast<MCI_STATUS_PARMS*>(lParam2));
    case MCI_PLAY:
      return Play(lParam1, reinterpret_cast<MCI_PLAY_PARMS*>(lParam2));
    case MCI_PAUSE:
      Log("pause");
      gs_bPlaying = false;
      return 0;
    case MCI_STOP:
      Log("stop");
      gs_bPlaying = false;
      return 0;
    default:
      if (uMsg >= DRV_MCI_FIRST) return MCIERR_UNSUPPORTED_FUNCTION;
      return DefDriverProc(dwDriverId, hDriver, uMsg, lParam1, lParam2);
  }
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) stub_log::g_hModule = hInstance;
  return TRUE;
}

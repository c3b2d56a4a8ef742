// A stand-in for Core Audio, put into the executor's platform table in place of the system's
// device enumerator (Wine's IAudioEndpointVolume changes nothing: SetMute answers S_OK and
// keeps no state, SetMasterVolumeLevelScalar answers E_NOTIMPL). It has a playback and a
// recording device, each with a volume control that holds a mute and a level; the test says
// which default devices exist and which calls fail. Every call is logged, and every object
// counts its references, so that a test sees what was asked and that all was released.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <cstdio>
#include <string>
#include <vector>

// COM objects are destroyed through Release, never through a pointer to their interface:
// the interfaces have no virtual destructor, by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace coreaudio_test {

struct StandInCalls {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
};
inline StandInCalls g_calls;

inline std::string LevelText(float fLevel) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "%.2f", static_cast<double>(fLevel));
  return sz;
}

// Calls of a volume control that can be made to fail.
enum FailingCall : unsigned {
  kFailNothing = 0,
  kFailGetMute = 1,
  kFailSetMute = 2,
  kFailGetLevel = 4,
  kFailSetLevel = 8,
  kFailActivate = 16,
};

template <typename Interface>
class Counted : public Interface {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_cRef)); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(Interface))) {
      *ppv = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The references beyond the test's own one; 0 when everything handed out came back.
  [[nodiscard]] LONG Outstanding() const { return m_cRef - 1; }

 private:
  LONG m_cRef = 1;  // the test's own
};

class StandInVolume final : public Counted<IAudioEndpointVolume> {
 public:
  explicit StandInVolume(const char* lpszName) : m_name(lpszName) {}

  BOOL bMute = FALSE;
  float fLevel = 0.5f;
  unsigned failing = kFailNothing;

  HRESULT STDMETHODCALLTYPE GetMute(BOOL* pbMute) override {
    if ((failing & kFailGetMute) != 0) return Log("GetMute -> failed", E_FAIL);
    *pbMute = bMute;
    return Log("GetMute -> " + std::to_string(bMute), S_OK);
  }
  HRESULT STDMETHODCALLTYPE SetMute(BOOL bNew, LPCGUID) override {
    if ((failing & kFailSetMute) != 0) return Log("SetMute " + std::to_string(bNew) + " -> failed", E_FAIL);
    bMute = bNew;
    return Log("SetMute " + std::to_string(bNew), S_OK);
  }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* pfLevel) override {
    if ((failing & kFailGetLevel) != 0) return Log("GetMasterVolumeLevelScalar -> failed", E_FAIL);
    *pfLevel = fLevel;
    return Log("GetMasterVolumeLevelScalar -> " + LevelText(fLevel), S_OK);
  }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float fNew, LPCGUID) override {
    // Wine's own answer.
    if ((failing & kFailSetLevel) != 0) return Log("SetMasterVolumeLevelScalar " + LevelText(fNew) + " -> failed", E_NOTIMPL);
    fLevel = fNew;
    return Log("SetMasterVolumeLevelScalar " + LevelText(fNew), S_OK);
  }

  HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return Other(); }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return Other(); }
  HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return Other(); }
  HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return Other(); }
  HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return Other(); }

 private:
  HRESULT Log(const std::string& call, HRESULT hr) {
    g_calls.Add(m_name + " " + call);
    return hr;
  }
  HRESULT Other() { return Log("(a call no sound command makes)", E_NOTIMPL); }
  std::string m_name;
};

class StandInDevice final : public Counted<IMMDevice> {
 public:
  explicit StandInDevice(const char* lpszName) : volume(lpszName), m_name(lpszName) {}
  StandInVolume volume;

  HRESULT STDMETHODCALLTYPE Activate(REFIID riid, DWORD, PROPVARIANT*, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, __uuidof(IAudioEndpointVolume))) {
      g_calls.Add(m_name + " Activate (another interface)");
      return E_NOINTERFACE;
    }
    if ((volume.failing & kFailActivate) != 0) {
      g_calls.Add(m_name + " Activate IAudioEndpointVolume -> failed");
      return E_FAIL;
    }
    g_calls.Add(m_name + " Activate IAudioEndpointVolume");
    volume.AddRef();
    *ppv = static_cast<IAudioEndpointVolume*>(&volume);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetState(DWORD*) override { return E_NOTIMPL; }

 private:
  std::string m_name;
};

// Which devices are the defaults of which roles; none of them when Core Audio has no device.
struct StandInDesk {
  bool bPlayback = true;        // eRender for every role
  bool bCommunications = true;  // eCapture, eCommunications
  bool bConsole = true;         // eCapture, eConsole and eMultimedia
};

class StandInEnumerator final : public Counted<IMMDeviceEnumerator> {
 public:
  StandInDevice playback{"playback"};
  StandInDevice recording{"recording"};
  StandInDesk desk;

  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** ppDevice) override {
    static const char* const kRoles[] = {"console", "multimedia", "communications"};
    std::string call = std::string("default ") + (flow == eRender ? "render " : flow == eCapture ? "capture " : "? ") +
                       (role >= 0 && role < 3 ? kRoles[role] : "?");
    *ppDevice = nullptr;
    StandInDevice* lpDevice = nullptr;
    if (flow == eRender && desk.bPlayback) lpDevice = &playback;
    if (flow == eCapture && (role == eCommunications ? desk.bCommunications : desk.bConsole)) lpDevice = &recording;
    if (lpDevice == nullptr) {
      g_calls.Add(call + " -> none");
      return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);  // E_NOTFOUND, as the system answers
    }
    g_calls.Add(call);
    lpDevice->AddRef();
    *ppDevice = lpDevice;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override {
    return E_NOTIMPL;
  }
};

// The one stand-in of the test program, and what it saw of the calling thread's COM.
inline StandInEnumerator* g_lpEnumerator = nullptr;
inline HRESULT g_hrApartmentAtCreation = S_OK;
inline APTTYPE g_aptAtCreation = APTTYPE_CURRENT;
inline APTTYPEQUALIFIER g_qualifierAtCreation = APTTYPEQUALIFIER_NONE;

// The platform table's entry: hands out the stand-in.
inline HRESULT CreateStandInEnumerator(IMMDeviceEnumerator** ppEnumerator) {
  g_hrApartmentAtCreation = CoGetApartmentType(&g_aptAtCreation, &g_qualifierAtCreation);
  g_calls.Add("enumerator");
  *ppEnumerator = nullptr;
  if (g_lpEnumerator == nullptr) return REGDB_E_CLASSNOTREG;
  g_lpEnumerator->AddRef();
  *ppEnumerator = g_lpEnumerator;
  return S_OK;
}

}  // namespace coreaudio_test

#pragma GCC diagnostic pop

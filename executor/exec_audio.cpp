// The default audio devices through Core Audio.
#include "exec_audio.h"

#include <objbase.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "platform.h"
#include "store/actiondata.h"

namespace {

// One reference to a COM object, released when it goes.
template <typename Interface>
class ComRef {
 public:
  ComRef() noexcept = default;
  ~ComRef() {
    if (m_lpObject != nullptr) m_lpObject->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  // For a call that hands out a reference; any held one is released first.
  Interface** Out() noexcept {
    if (m_lpObject != nullptr) m_lpObject->Release();
    m_lpObject = nullptr;
    return &m_lpObject;
  }
  [[nodiscard]] Interface* Get() const noexcept { return m_lpObject; }
  Interface* operator->() const noexcept { return m_lpObject; }
  explicit operator bool() const noexcept { return m_lpObject != nullptr; }

 private:
  Interface* m_lpObject = nullptr;
};

// COM on the calling thread for one run. The operations run on threads of their own, which
// enter the multithreaded apartment: Core Audio's objects need no message loop there. A
// thread that is in a single-threaded apartment already keeps it.
class ComApartment {
 public:
  ComApartment() noexcept {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    m_bEntered = SUCCEEDED(hr);
    m_bUsable = m_bEntered || hr == RPC_E_CHANGED_MODE;
  }
  ~ComApartment() {
    if (m_bEntered) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  [[nodiscard]] bool IsUsable() const noexcept { return m_bUsable; }

 private:
  bool m_bEntered = false;
  bool m_bUsable = false;
};

// The volume control of one default device, open for one press. The members go in the
// reverse order of their declaration: the interfaces are released before COM is left.
class Endpoint {
 public:
  explicit Endpoint(AudioDevice device) noexcept {
    if (!m_apartment.IsUsable()) return;
    if (FAILED(g_stPlatform.pfnCreateAudioDeviceEnumerator(m_enumerator.Out())) || !m_enumerator) return;
    const EDataFlow flow = device == AudioDevice::kPlayback ? eRender : eCapture;
    const ERole role = device == AudioDevice::kPlayback ? eMultimedia : eCommunications;
    HRESULT hr = m_enumerator->GetDefaultAudioEndpoint(flow, role, m_device.Out());
    // A machine without a device for calls records with its default one.
    if ((FAILED(hr) || !m_device) && device == AudioDevice::kRecording) {
      hr = m_enumerator->GetDefaultAudioEndpoint(flow, eConsole, m_device.Out());
    }
    if (FAILED(hr) || !m_device) return;
    m_bHasDevice = true;
    // A device without a volume control leaves Volume() null.
    (void)m_device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                             reinterpret_cast<void**>(m_volume.Out()));
  }

  // False when Core Audio is missing or names no such device.
  [[nodiscard]] bool HasDevice() const noexcept { return m_bHasDevice; }
  // The device's volume control; null when the device has none.
  [[nodiscard]] IAudioEndpointVolume* Volume() const noexcept { return m_volume.Get(); }

 private:
  ComApartment m_apartment;
  ComRef<IMMDeviceEnumerator> m_enumerator;
  ComRef<IMMDevice> m_device;
  ComRef<IAudioEndpointVolume> m_volume;
  bool m_bHasDevice = false;
};

// Mute commands (bits 0-1).
constexpr std::uint32_t kMuteToggle = 0;
constexpr std::uint32_t kMuteClear = 1;
constexpr std::uint32_t kMuteSet = 2;

}  // namespace

int SetEndpointMute(AudioDevice device, std::uint32_t dwCommand) noexcept {
  const Endpoint endpoint(device);
  if (!endpoint.HasDevice()) return kNoAudioEndpoint;
  IAudioEndpointVolume* lpVolume = endpoint.Volume();
  if (lpVolume == nullptr) return 0;
  BOOL bMute = FALSE;
  switch (dwCommand) {
    case kMuteToggle:
      if (FAILED(lpVolume->GetMute(&bMute))) return 0;
      bMute = bMute ? FALSE : TRUE;
      break;
    case kMuteClear:
      bMute = FALSE;
      break;
    case kMuteSet:
      bMute = TRUE;
      break;
    default:
      return 1;
  }
  return SUCCEEDED(lpVolume->SetMute(bMute, nullptr)) ? 1 : 0;
}

int ChangeEndpointVolume(std::uint32_t dwValue) noexcept {
  const Endpoint endpoint(AudioDevice::kPlayback);
  if (!endpoint.HasDevice()) return kNoAudioEndpoint;
  IAudioEndpointVolume* lpVolume = endpoint.Volume();
  if (lpVolume == nullptr) return 0;
  float fLevel = 0.0f;
  if (FAILED(lpVolume->GetMasterVolumeLevelScalar(&fLevel))) return 0;
  // The step as the mixer path reads it: signed, so a step written by hand below zero
  // moves the other way, and the result stays on the scale.
  const float fStep = static_cast<float>(static_cast<std::int32_t>(dwValue) >> 8) / 100.0f;
  float fNew = VolumeCommand(dwValue) == 0 ? fLevel + fStep : fLevel - fStep;
  if (!(fNew > 0.0f)) fNew = 0.0f;  // also a level that is no number
  if (fNew > 1.0f) fNew = 1.0f;
  return SUCCEEDED(lpVolume->SetMasterVolumeLevelScalar(fNew, nullptr)) ? 1 : 0;
}

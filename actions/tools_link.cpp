// Reading shell links (".lnk", ".pif") through the system's ShellLink object.
#include "tools.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "store/textutil.h"

namespace {

// Releases a COM interface at the end of the scope.
template <typename T>
class ComRef {
 public:
  ComRef() noexcept = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T* operator->() const noexcept { return p_; }
  T** put() noexcept { return &p_; }
  void** put_void() noexcept { return reinterpret_cast<void**>(&p_); }
  [[nodiscard]] explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

constexpr int kWidePathSize = 2048;

}  // namespace

int ResolveIt(HWND hwndOwner, LPSTR lpszPath, LPSTR lpszArguments, LPSTR lpszWorkingFolder,
              int* piShowCmd) noexcept {
  ComRef<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.put_void()))) {
    return 1;
  }
  ComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void()))) return 1;

  WCHAR wszPath[kWidePathSize];
  if (::MultiByteToWideChar(CP_ACP, 0, lpszPath, -1, wszPath, kWidePathSize) == 0) return 1;
  if (FAILED(file->Load(wszPath, STGM_READ))) return 1;

  link->Resolve(hwndOwner, SLR_ANY_MATCH);
  if (lpszPath) {
    char szTarget[kPathBufferSize] = {};
    // The link's own path stays when the target has none to give: a link to something that is
    // no file (a printer, the Control Panel) answers S_FALSE with an empty text.
    if (link->GetPath(szTarget, static_cast<int>(kPathBufferSize), nullptr, 0) == S_OK) {
      szTarget[kPathBufferSize - 1] = '\0';
      if (szTarget[0] != '\0') SafeCopy(lpszPath, kPathBufferSize, szTarget);
    }
  }
  if (lpszArguments) link->GetArguments(lpszArguments, static_cast<int>(kArgumentsBufferSize));
  if (lpszWorkingFolder) link->GetWorkingDirectory(lpszWorkingFolder, static_cast<int>(kPathBufferSize));
  if (piShowCmd) link->GetShowCmd(piShowCmd);
  return 1;
}

// The action type registry: the two tables, their lookups, and the record-level operations
// that describe a shortcut through the operations of its type.
#include "actions/objects.h"

#include <cstring>
#include <iterator>

#include "actions/act_types.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/textutil.h"

// Fills two heap tables, action types and their groups, from the store's catalogue and a
// compile-time list of type functions, and answers questions about a shortcut record by calling
// the functions of its type. Such a call looks up the record's GUID through RecordObject and
// FindObjectPointers; the index found also picks the layout by which ReadableActionData checks the
// action data before the type's function reads it. GetAllObjectsPointers has to run first, since
// without its table the lookup gives -1 and the record-level calls return 0. The globals have no
// lock, so building or freeing must not overlap a lookup.
HOTKEY_OBJECT* g_pHotKeyObjectsTable = nullptr;
UINT g_uNumberOfObjects = 0;
ACTION_GROUP* g_arrGroups = nullptr;
DWORD g_dwNumberOfGroups = 0;

namespace {

// The operations of each type, in catalogue order. GUIDs and groups come from the store's
// catalogue (store/actiontypes.h), which the executor's table follows as well.
struct TypeOperations {
  PFN_GETACTIONTEXT pfnGetActionText;
  PFN_GETRECOMMENDEDICON pfnGetRecommendedIcon;
  PFN_GETRECOMMENDEDDESCRIPTION pfnGetRecommendedDescription;
  PFN_GETSETTINGSDIALOGDATA pfnGetSettingsDialogData;
};

// Pastes the type's name in front of the four suffixes: CDAudio yields CDAudio_GetActionText and
// so on. The initialisers are positional, so their order must stay that of the fields in
// TypeOperations.
#define TAVRIN_TYPE_OPERATIONS(Type)                                                           \
  TypeOperations {                                                                             \
    Type##_GetActionText, Type##_GetRecommendedIcon, Type##_GetRecommendedDescription,         \
        Type##_GetSettingsDialogData                                                           \
  }

constexpr TypeOperations kTypeOperations[] = {
    TAVRIN_TYPE_OPERATIONS(SendEmail),          TAVRIN_TYPE_OPERATIONS(OpenURL),
    TAVRIN_TYPE_OPERATIONS(WindowSizing),       TAVRIN_TYPE_OPERATIONS(MDIWindowSizing),
    TAVRIN_TYPE_OPERATIONS(DockWindow),         TAVRIN_TYPE_OPERATIONS(CascadeTileMDI),
    TAVRIN_TYPE_OPERATIONS(CascadeTileWindows), TAVRIN_TYPE_OPERATIONS(SetVideoMode),
    TAVRIN_TYPE_OPERATIONS(StartScreenSaver),   TAVRIN_TYPE_OPERATIONS(SizeMoveWindow),
    TAVRIN_TYPE_OPERATIONS(CDAudio),            TAVRIN_TYPE_OPERATIONS(PasteText),
    TAVRIN_TYPE_OPERATIONS(SoundOnOff),         TAVRIN_TYPE_OPERATIONS(MakeWindowTopmost),
    TAVRIN_TYPE_OPERATIONS(VolumeControl),      TAVRIN_TYPE_OPERATIONS(MonitorOnOff),
    TAVRIN_TYPE_OPERATIONS(WinampControl),      TAVRIN_TYPE_OPERATIONS(PasteDateTime),
    TAVRIN_TYPE_OPERATIONS(WMPControl),         TAVRIN_TYPE_OPERATIONS(StartProgram),
    TAVRIN_TYPE_OPERATIONS(OpenFolder),         TAVRIN_TYPE_OPERATIONS(OpenDoc),
    TAVRIN_TYPE_OPERATIONS(MicOnOff),           TAVRIN_TYPE_OPERATIONS(Shutdown),
    TAVRIN_TYPE_OPERATIONS(ControlPanel),       TAVRIN_TYPE_OPERATIONS(MoveWindowToMonitor),
    TAVRIN_TYPE_OPERATIONS(MediaKeys),
};
#undef TAVRIN_TYPE_OPERATIONS
static_assert(std::size(kTypeOperations) == kNumberOfActionTypes);
// Spot checks of the order against the catalogue's indexes.
static_assert(kTypeOperations[kTypeCDAudio].pfnGetActionText == CDAudio_GetActionText);
static_assert(kTypeOperations[kTypeStartProgram].pfnGetActionText == StartProgram_GetActionText);
static_assert(kTypeOperations[kTypeControlPanel].pfnGetActionText == ControlPanel_GetActionText);
static_assert(kTypeOperations[kTypeMoveWindowToMonitor].pfnGetActionText == MoveWindowToMonitor_GetActionText);
static_assert(kTypeOperations[kTypeMediaKeys].pfnGetActionText == MediaKeys_GetActionText);

// The registry compares GUIDs as four 32-bit words; memcmp of the 16 bytes is the same test.
bool SameGuid(const Guid& a, const Guid& b) noexcept { return std::memcmp(&a, &b, sizeof(Guid)) == 0; }

// A working copy of an action data block that the types can read as if it were well formed:
// a block cut short (a damaged file, a record that lies about its length) is copied and
// padded with zero bytes, so that a missing value reads 0, a missing text is empty and an
// unterminated one ends at the block's end. A well-formed block is used where it is.
class ReadableActionData {
 public:
  // nTypeIndex must be a valid catalogue index, as it is not checked here. Null action data is no
  // failure: Data() then gives null, which the icon and name operations take as a request for the
  // type's general answer.
  ReadableActionData(int nTypeIndex, const void* lpActionData, std::size_t cbActionData) noexcept {
    if (lpActionData == nullptr) return;
    m_lpData = lpActionData;
    DecodedAction decoded;
    const std::uint32_t problems =
        DecodeActionData(g_arrActionTypeInfo[nTypeIndex].layout, lpActionData, cbActionData, &decoded);
    // Other findings of the decoder do not lead to a copy. The caller's block is then used
    // directly and must outlive this object.
    if ((problems & (kDecodeShort | kDecodeMissingText | kDecodeUnterminated)) == 0) return;
    // Room for the 4-byte value and one terminator per text behind whatever the block holds.
    const std::size_t cbCopy = cbActionData + sizeof(std::uint32_t) + kMaxTexts;
    // The zeroed allocation is the padding. A block of 2 bytes gets 2 + 4 + kMaxTexts bytes, all
    // zero from offset 2 on, so a 4-byte value at offset 0 keeps its two stored bytes and reads 0
    // for the others.
    m_lpCopy = ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, cbCopy);
    if (m_lpCopy != nullptr && cbActionData > 0) std::memcpy(m_lpCopy, lpActionData, cbActionData);
    m_lpData = m_lpCopy;
    // Tells lack of memory apart from null input, because Data() is null in both cases.
    m_bFailed = m_lpCopy == nullptr;
  }
  ~ReadableActionData() {
    if (m_lpCopy != nullptr) ::HeapFree(::GetProcessHeap(), 0, m_lpCopy);
  }
  // A copied object would free the same heap block a second time.
  ReadableActionData(const ReadableActionData&) = delete;
  ReadableActionData& operator=(const ReadableActionData&) = delete;

  [[nodiscard]] const void* Data() const noexcept { return m_lpData; }
  [[nodiscard]] bool Failed() const noexcept { return m_bFailed; }

 private:
  const void* m_lpData = nullptr;
  void* m_lpCopy = nullptr;
  bool m_bFailed = false;
};

// Meant for a record that lies in memory together with its data. A HOTKEY_RECORD copied on its own
// into a variable has no action data behind it.
const void* OwnActionData(const HOTKEY_RECORD* lpRecord) noexcept {
  return reinterpret_cast<const std::uint8_t*>(lpRecord) + sizeof(HOTKEY_RECORD);
}

// The type entry of a record, or null when its type is not in the table.
const HOTKEY_OBJECT* RecordObject(const HOTKEY_RECORD* lpRecord, int* pnIndex) noexcept {
  // Null is turned away here, so a caller that got an entry back may read lpRecord without a check
  // of its own.
  if (lpRecord == nullptr) return nullptr;
  Guid guid;
  // Copying the bytes makes no demand on the alignment of the record.
  std::memcpy(&guid, &lpRecord->guidActionType, sizeof guid);
  const int nIndex = FindObjectPointers(guid);
  if (nIndex < 0) return nullptr;
  *pnIndex = nIndex;
  // Points into the table itself, so it is good only until the table is freed or rebuilt.
  return &g_pHotKeyObjectsTable[nIndex];
}

}  // namespace

UINT GetNumberOfObjects() noexcept { return kNumberOfActionTypes; }

int GetObjectData(HOTKEY_OBJECT* lpObject, UINT uIndex) noexcept {
  if (lpObject == nullptr || uIndex >= kNumberOfActionTypes) return 0;
  const ActionTypeInfo& info = g_arrActionTypeInfo[uIndex];
  const TypeOperations& ops = kTypeOperations[uIndex];
  lpObject->guidObject = *info.guid;
  // The catalogue stores the group as an index into the group list; the entry gets that group's
  // GUID, which FindGroupIndex can look up.
  lpObject->guidGroup = g_arrActionGroupInfo[info.group].guid;
  lpObject->pfnGetActionText = ops.pfnGetActionText;
  lpObject->pfnGetRecommendedIcon = ops.pfnGetRecommendedIcon;
  lpObject->pfnGetRecommendedDescription = ops.pfnGetRecommendedDescription;
  lpObject->pfnGetSettingsDialogData = ops.pfnGetSettingsDialogData;
  return 1;
}

DWORD GetNumberOfGroups() noexcept { return kNumberOfActionGroups; }

int GetGroupData(ACTION_GROUP* lpGroup, DWORD dwIndex) noexcept {
  if (lpGroup == nullptr || dwIndex >= kNumberOfActionGroups) return 0;
  const ActionGroupInfo& info = g_arrActionGroupInfo[dwIndex];
  lpGroup->guidGroup = info.guid;
  lpGroup->guidParent = Guid{};
  SafeCopy(lpGroup->szName, info.name);
  lpGroup->szIconFile[0] = '\0';
  // A negative index is the Windows convention for a resource id rather than a position in the
  // file: resource 120 is stored as -120.
  lpGroup->iIconIndex = -info.iconResource;
  return 1;
}

// The old table goes before the new one is allocated, so entry pointers taken earlier are void
// after this call even if it fails. The globals are set only once all entries are filled.
int GetAllObjectsPointers() noexcept {
  FreeAllObjectsPointers();
  const UINT uCount = GetNumberOfObjects();
  auto* lpTable = static_cast<HOTKEY_OBJECT*>(
      ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HOTKEY_OBJECT) * uCount));
  if (lpTable == nullptr) return 0;
  // The result needs no check: the entry is not null and i stays below the count GetObjectData
  // tests against.
  for (UINT i = 0; i < uCount; ++i) GetObjectData(&lpTable[i], i);
  g_pHotKeyObjectsTable = lpTable;
  g_uNumberOfObjects = uCount;
  return 1;
}

int GetAllGroupsInfo() noexcept {
  FreeAllGroupsInfo();
  const DWORD dwCount = GetNumberOfGroups();
  auto* lpGroups = static_cast<ACTION_GROUP*>(
      ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ACTION_GROUP) * dwCount));
  if (lpGroups == nullptr) return 0;
  for (DWORD i = 0; i < dwCount; ++i) GetGroupData(&lpGroups[i], i);
  g_arrGroups = lpGroups;
  g_dwNumberOfGroups = dwCount;
  return 1;
}

// Clearing the pointer and the count makes a later lookup return -1 instead of reading freed
// memory.
void FreeAllObjectsPointers() noexcept {
  if (g_pHotKeyObjectsTable != nullptr) ::HeapFree(::GetProcessHeap(), 0, g_pHotKeyObjectsTable);
  g_pHotKeyObjectsTable = nullptr;
  g_uNumberOfObjects = 0;
}

void FreeAllGroupsInfo() noexcept {
  if (g_arrGroups != nullptr) ::HeapFree(::GetProcessHeap(), 0, g_arrGroups);
  g_arrGroups = nullptr;
  g_dwNumberOfGroups = 0;
}

// Since the table is filled in catalogue order, the index returned is equally valid for
// g_arrActionTypeInfo, which ReadableActionData relies on.
int FindObjectPointers(const Guid& guidObject) noexcept {
  if (g_pHotKeyObjectsTable == nullptr) return -1;
  for (UINT i = 0; i < g_uNumberOfObjects; ++i) {
    if (SameGuid(g_pHotKeyObjectsTable[i].guidObject, guidObject)) return static_cast<int>(i);
  }
  return -1;
}

int FindGroupIndex(const Guid& guidGroup) noexcept {
  if (g_arrGroups == nullptr) return -1;
  for (DWORD i = 0; i < g_dwNumberOfGroups; ++i) {
    if (SameGuid(g_arrGroups[i].guidGroup, guidGroup)) return static_cast<int>(i);
  }
  return -1;
}

// The padded copy, if one was made, lives until the type's function has returned, so that function
// must not keep pointers into the data.
int GetActionText(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) noexcept {
  int nIndex = -1;
  const HOTKEY_OBJECT* lpObject = RecordObject(lpRecord, &nIndex);
  if (lpObject == nullptr) return 0;
  const ReadableActionData data(nIndex, OwnActionData(lpRecord), lpRecord->dwActionDataSize);
  if (data.Failed()) return 0;
  return lpObject->pfnGetActionText(data.Data(), lpszText, cbText);
}

// With null lpActionData the record supplies only the type, and its dwActionDataSize is not used.
int GetRecommendedIconEx(const HOTKEY_RECORD* lpRecord, const void* lpActionData, LPSTR lpszIconFile,
                         std::size_t cbIconFile, int* piIconIndex) noexcept {
  int nIndex = -1;
  const HOTKEY_OBJECT* lpObject = RecordObject(lpRecord, &nIndex);
  if (lpObject == nullptr) return 0;
  const ReadableActionData data(nIndex, lpActionData, lpRecord->dwActionDataSize);
  if (data.Failed()) return 0;
  return lpObject->pfnGetRecommendedIcon(data.Data(), lpszIconFile, cbIconFile, piIconIndex);
}

int GetRecommendedIcon(const HOTKEY_RECORD* lpRecord, LPSTR lpszIconFile, std::size_t cbIconFile,
                       int* piIconIndex) noexcept {
  // Checked before OwnActionData, which adds an offset to the pointer without testing it.
  if (lpRecord == nullptr) return 0;
  return GetRecommendedIconEx(lpRecord, OwnActionData(lpRecord), lpszIconFile, cbIconFile, piIconIndex);
}

// Works like GetRecommendedIconEx: the type comes from the record, the bytes from lpActionData. A
// working block must therefore be kept in step with the record's dwActionDataSize.
int GetRecommendedDescriptionEx(const HOTKEY_RECORD* lpRecord, const void* lpActionData, LPSTR lpszText,
                                std::size_t cbText) noexcept {
  int nIndex = -1;
  const HOTKEY_OBJECT* lpObject = RecordObject(lpRecord, &nIndex);
  if (lpObject == nullptr) return 0;
  const ReadableActionData data(nIndex, lpActionData, lpRecord->dwActionDataSize);
  if (data.Failed()) return 0;
  return lpObject->pfnGetRecommendedDescription(data.Data(), lpszText, cbText);
}

int GetRecommendedDescription(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpRecord == nullptr) return 0;
  return GetRecommendedDescriptionEx(lpRecord, OwnActionData(lpRecord), lpszText, cbText);
}

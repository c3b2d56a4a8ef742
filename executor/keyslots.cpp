// The executor's registrations, one slot per combination of modifiers and key, and the state
// of every held record. A reload changes only the slots whose holder wants another form or
// that nobody wants any more: the keys of unchanged shortcuts stay registered throughout, so
// no press of theirs is lost while the settings program saves.
#include <cstring>

#include "executor.h"
#include "store/data.h"

namespace {

struct COMBINATION_SLOT {
  DWORD dwHolder;            // the first enabled record with these keys, or kNoRecord
  UINT uWantedModifiers;     // the form asked for: the modifiers, with kModNoRepeat unless the action repeats
  UINT uRegisteredModifiers; // the form the system took
  DWORD dwError;             // the system's answer when it refused
  bool bRegistered;
};

COMBINATION_SLOT gs_arrSlots[kNumberOfHotKeyIds];
// Scratch of SyncRegistrations: who wants each combination in the held copy, and in which form.
DWORD gs_adwWanted[kNumberOfHotKeyIds];
UINT gs_auWantedModifiers[kNumberOfHotKeyIds];
bool gs_bSlotsReady = false;
bool gs_bRetryTimerSet = false;

void ResetSlot(COMBINATION_SLOT* lpSlot) noexcept { *lpSlot = COMBINATION_SLOT{kNoRecord, 0, 0, 0, false}; }

void PrepareSlots() noexcept {
  if (gs_bSlotsReady) return;
  for (COMBINATION_SLOT& slot : gs_arrSlots) ResetSlot(&slot);
  gs_bSlotsReady = true;
}

BOOL CallRegister(UINT uId, UINT uModifiers, UINT uVirtualKey) noexcept {
  ++g_stExecutorCounters.dwRegistrations;
  return g_pfnRegisterHotKey(g_hExecutorWindow, static_cast<int>(uId), uModifiers, uVirtualKey);
}

void UnregisterSlot(UINT uId) noexcept {
  COMBINATION_SLOT& slot = gs_arrSlots[uId];
  if (!slot.bRegistered) return;
  ++g_stExecutorCounters.dwUnregistrations;
  (void)g_pfnUnregisterHotKey(g_hExecutorWindow, static_cast<int>(uId));
  slot.bRegistered = false;
  slot.uRegisteredModifiers = 0;
}

// Held keys repeat; a repeated press of most actions would start a program or open a window
// once per repeat, so those are registered without repeats. A system that does not know
// MOD_NOREPEAT refuses it: the key is then registered as it is stored. true when registered.
bool RegisterSlot(UINT uId) noexcept {
  COMBINATION_SLOT& slot = gs_arrSlots[uId];
  const UINT uVirtualKey = uId & 0xFF;
  const UINT uModifiers = slot.uWantedModifiers & kHotKeyModifierMask;
  if ((slot.uWantedModifiers & kModNoRepeat) != 0) {
    if (CallRegister(uId, uModifiers | kModNoRepeat, uVirtualKey)) {
      slot.bRegistered = true;
      slot.uRegisteredModifiers = uModifiers | kModNoRepeat;
      slot.dwError = 0;
      return true;
    }
    // Taken by another program: the plain form is refused just the same.
    const DWORD dwError = ::GetLastError();
    if (dwError == ERROR_HOTKEY_ALREADY_REGISTERED) {
      slot.dwError = dwError;
      return false;
    }
  }
  if (CallRegister(uId, uModifiers, uVirtualKey)) {
    slot.bRegistered = true;
    slot.uRegisteredModifiers = uModifiers;
    slot.dwError = 0;
    return true;
  }
  slot.dwError = ::GetLastError();
  // A refusal without a reason is still a refusal.
  if (slot.dwError == 0) slot.dwError = ERROR_HOTKEY_ALREADY_REGISTERED;
  return false;
}

bool IsRefused(const COMBINATION_SLOT& slot) noexcept { return slot.dwHolder != kNoRecord && !slot.bRegistered; }

// The states of the records that hold a slot, from the slots.
void SetHolderStates(bool bHold) noexcept {
  EXECUTOR_RECORD_STATE* pStates = HeldRecordStates();
  const DWORD dwRecords = HeldRecordCount();
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    const DWORD dwHolder = bHold ? gs_arrSlots[uId].dwHolder : gs_adwWanted[uId];
    if (dwHolder == kNoRecord || dwHolder >= dwRecords) continue;
    EXECUTOR_RECORD_STATE& state = pStates[dwHolder];
    if (!bHold) {
      state.bStatus = kStatusSuspended;
      state.dwDetail = 0;
    } else if (gs_arrSlots[uId].bRegistered) {
      state.bStatus = kStatusActive;
      state.dwDetail = 0;
    } else {
      state.bStatus = kStatusKeyInUse;
      state.dwDetail = gs_arrSlots[uId].dwError;
    }
  }
}

// Refused keys are tried again every 30 seconds, as long as there are any.
void UpdateRetryTimer() noexcept {
  bool bAnyRefused = false;
  for (const COMBINATION_SLOT& slot : gs_arrSlots) {
    if (IsRefused(slot)) {
      bAnyRefused = true;
      break;
    }
  }
  if (g_hExecutorWindow == nullptr) return;
  if (bAnyRefused && !gs_bRetryTimerSet) {
    gs_bRetryTimerSet = SetTimer(g_hExecutorWindow, kRefusedRetryTimer, kRefusedRetryIntervalMs, nullptr) != 0;
  } else if (!bAnyRefused && gs_bRetryTimerSet) {
    (void)KillTimer(g_hExecutorWindow, kRefusedRetryTimer);
    gs_bRetryTimerSet = false;
  }
}

}  // namespace

void SyncRegistrations(bool bHold) noexcept {
  PrepareSlots();
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) gs_adwWanted[uId] = kNoRecord;

  // Who wants which combination: the first enabled record with it; later ones have the same
  // keys as that one and are not registered.
  EXECUTOR_RECORD_STATE* pStates = HeldRecordStates();
  const DWORD dwRecords = HeldRecordCount();
  for (DWORD i = 0; i < dwRecords; ++i) {
    RecordView view{};
    if (!FindHeldRecord(i, &view)) break;
    const HOTKEY_RECORD& record = *view.lpRecord;
    EXECUTOR_RECORD_STATE& state = pStates[i];
    state.dwModifiers = record.uModifiers;
    state.wVirtualKey = static_cast<std::uint16_t>(record.uVirtualKey > 0xFFFF ? 0xFFFF : record.uVirtualKey);
    state.bEnabled = record.bEnabled != 0 ? 1 : 0;
    state.dwDetail = 0;
    if (record.bEnabled == 0) {
      state.bStatus = kStatusOff;
    } else if (record.uVirtualKey == 0) {
      state.bStatus = kStatusNoKey;
    } else if (record.uVirtualKey > 0xFF) {
      // No key of a keyboard has such a code; the system would not take it either.
      state.bStatus = kStatusKeyInUse;
      state.dwDetail = ERROR_INVALID_PARAMETER;
    } else {
      const UINT uId = HotKeyIdOf(record.uModifiers, record.uVirtualKey);
      if (gs_adwWanted[uId] != kNoRecord) {
        state.bStatus = kStatusSameKeys;
        state.dwDetail = gs_adwWanted[uId];
      } else {
        gs_adwWanted[uId] = i;
        gs_auWantedModifiers[uId] = (record.uModifiers & kHotKeyModifierMask) | (WantsKeyRepeat(view) ? 0 : kModNoRepeat);
        state.bStatus = kStatusUnknown;
      }
    }
  }

  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    COMBINATION_SLOT& slot = gs_arrSlots[uId];
    const bool bWant = bHold && gs_adwWanted[uId] != kNoRecord;
    if (slot.bRegistered && (!bWant || slot.uWantedModifiers != gs_auWantedModifiers[uId])) UnregisterSlot(uId);
    if (!bWant) {
      slot.dwHolder = kNoRecord;
      slot.dwError = 0;
      continue;
    }
    slot.dwHolder = gs_adwWanted[uId];
    slot.uWantedModifiers = gs_auWantedModifiers[uId];
    // New keys, and keys refused before: the system is asked (again).
    if (!slot.bRegistered) (void)RegisterSlot(uId);
  }
  SetHolderStates(bHold);
  UpdateRetryTimer();
}

void ReleaseAllRegistrations() noexcept {
  PrepareSlots();
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    UnregisterSlot(uId);
    ResetSlot(&gs_arrSlots[uId]);
  }
  UpdateRetryTimer();
}

void RegisterAllAgain() noexcept {
  PrepareSlots();
  if (AreHotKeysSuspended()) return;
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    if (gs_arrSlots[uId].dwHolder == kNoRecord) continue;
    // A registration the system still has would refuse the same one again: let it go first.
    UnregisterSlot(uId);
    (void)RegisterSlot(uId);
  }
  SetHolderStates(true);
  UpdateRetryTimer();
}

void RetryRefusedKeys() noexcept {
  PrepareSlots();
  if (AreHotKeysSuspended()) return;
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    if (IsRefused(gs_arrSlots[uId])) (void)RegisterSlot(uId);
  }
  SetHolderStates(true);
  UpdateRetryTimer();
}

DWORD RegisteredHolder(UINT uHotKeyId) noexcept {
  if (!gs_bSlotsReady || uHotKeyId >= kNumberOfHotKeyIds || !gs_arrSlots[uHotKeyId].bRegistered) return kNoRecord;
  return gs_arrSlots[uHotKeyId].dwHolder;
}

bool IsCombinationRegistered(UINT uModifiers, UINT uVirtualKey) noexcept {
  if (!gs_bSlotsReady || uVirtualKey > 0xFF) return false;
  return gs_arrSlots[HotKeyIdOf(uModifiers, uVirtualKey)].bRegistered;
}

DWORD CountNotWorking() noexcept {
  const EXECUTOR_RECORD_STATE* pStates = HeldRecordStates();
  const DWORD dwRecords = HeldRecordCount();
  DWORD dwCount = 0;
  for (DWORD i = 0; i < dwRecords; ++i) {
    if (IsNotWorkingStatus(pStates[i].bStatus)) ++dwCount;
  }
  return dwCount;
}

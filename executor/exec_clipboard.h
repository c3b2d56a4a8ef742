// Saving everything on the clipboard and putting it back, for the paste actions.
#pragma once

#include <windows.h>

// The saved clipboard: one (format, data) pair per format, in the order EnumClipboardFormats
// listed them. Global memory blocks are copied byte for byte; bitmaps, palettes and
// metafiles by copying the object they hold. The saved data is freed with the object
// unless it has been handed back to the clipboard.
class SavedClipboard {
 public:
  SavedClipboard() noexcept = default;
  ~SavedClipboard();
  SavedClipboard(const SavedClipboard&) = delete;
  SavedClipboard& operator=(const SavedClipboard&) = delete;

  // Copies what the clipboard holds; the clipboard is open on this thread. false when no
  // memory was left for the table (nothing saved).
  bool Save() noexcept;
  // Empties the open clipboard and puts every saved pair back, in the saved order; the
  // clipboard takes the data over.
  void Restore() noexcept;

 private:
  struct SAVED_FORMAT {
    UINT uFormat;
    HANDLE hData;
  };
  SAVED_FORMAT* m_lpFormats = nullptr;
  UINT m_uCount = 0;
};

// Opens the clipboard for this thread with the executor's window as its owner, trying every
// 50 milliseconds.
// uTries 0: until it opens. false when it did not open within the tries.
bool OpenClipboardPatiently(UINT uTries) noexcept;

// Action data blocks: reading and writing the block behind a record's fixed part.
// A decoder never reads outside the block it is given, whatever the block holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "actiontypes.h"

// Limits of the stored texts (characters, without the terminator).
inline constexpr std::size_t kMaxCommandLine = 1285;
inline constexpr std::size_t kMaxFolder = 261;       // szFolder, szDocument, szStartIn
inline constexpr std::size_t kMaxURL = 1023;
inline constexpr std::size_t kMaxPasteText = 0xFFFFF;
inline constexpr std::size_t kMaxTexts = 8;

// Run modes (bits 0-1 of dwFlags of StartProgram, OpenFolder and OpenDoc).
inline constexpr std::uint32_t kRunNormal = 0;
inline constexpr std::uint32_t kRunMinimized = 1;
inline constexpr std::uint32_t kRunMaximized = 2;
inline constexpr std::uint32_t kRunModeMask = 3;
inline constexpr std::uint32_t kStartProgramAlwaysNew = 4;  // bit 2 of StartProgram's dwFlags
inline constexpr std::uint32_t kOpenURLMaximized = 1;       // bit 0 of OpenURL's dwFlags

// PasteDateTime flags.
inline constexpr std::uint32_t kDateTimeLongDate = 1;
inline constexpr std::uint32_t kDateTimeSeconds = 2;
inline constexpr std::uint32_t kDateTimeTwoLines = 4;
inline constexpr std::uint32_t kDateTimeDate = 8;
inline constexpr std::uint32_t kDateTimeTime = 16;
inline constexpr std::uint32_t kDateTimeDefault = 0x1F;

// Bit fields of the action values, as the readers take them.
constexpr std::uint32_t WindowCommand(std::uint32_t v) noexcept { return v & 3; }   // WindowSizing, MDIWindowSizing
constexpr bool WindowNoAnimation(std::uint32_t v) noexcept { return (v & 4) != 0; }
constexpr std::uint32_t DockPosition(std::uint32_t v) noexcept { return v & 7; }
constexpr bool DockIsBorder(std::uint32_t v) noexcept { return (v & 4) != 0; }
constexpr std::uint32_t VideoModeNumber(std::uint32_t v) noexcept { return v & 0xFF; }
constexpr std::uint32_t ScreenSaverDelay(std::uint32_t v) noexcept { return v & 0xFF; }
constexpr std::uint32_t VolumeCommand(std::uint32_t v) noexcept { return v & 1; }
constexpr std::uint32_t VolumeStep(std::uint32_t v) noexcept { return v >> 8; }
constexpr std::uint32_t MakeVolumeValue(std::uint32_t command, std::uint32_t step) noexcept {
  return (command & 0xFF) | (step << 8);
}
constexpr std::uint32_t MonitorCommand(std::uint32_t v) noexcept { return v & 3; }   // MoveWindowToMonitor
constexpr std::uint32_t MediaKeyCommand(std::uint32_t v) noexcept { return v & 7; }  // MediaKeys
constexpr std::uint32_t RunMode(std::uint32_t flags) noexcept { return flags & kRunModeMask; }

// What a block holds, as far as it could be read.
struct DecodedAction {
  ActionLayout layout = ActionLayout::Value;
  std::uint32_t dwValue = 0;       // the action value, or the dwFlags of a text type
  std::size_t numberOfTexts = 0;   // texts the layout has (all are set, missing ones empty)
  std::string_view texts[kMaxTexts];
};

// Problems a decoder found; each decoder still fills what it could read.
enum DecodeProblem : std::uint32_t {
  kDecodeOk = 0,
  kDecodeShort = 1,           // the block ends inside the 4-byte value or dwFlags
  kDecodeMissingText = 2,     // the block ends before a text starts
  kDecodeUnterminated = 4,    // a text runs to the end of the block without its zero byte
  kDecodeTooLong = 8,         // a text is longer than its limit
  kDecodeTrailing = 16,       // bytes behind the last text, or a value block longer than 4
  kDecodeBadValue = 32,       // a value field outside its names or range (CheckActionValue)
};

// Text field names and limits of a layout (e.g. "commandLine", 1285); 0 = no limit.
struct TextFieldInfo {
  const char* key;
  std::size_t maxLength;
};
[[nodiscard]] std::size_t LayoutTextCount(ActionLayout layout) noexcept;
[[nodiscard]] const TextFieldInfo* LayoutTextFields(ActionLayout layout) noexcept;
[[nodiscard]] bool LayoutHasFlags(ActionLayout layout) noexcept;  // value types count as having one

// Reads a block of `size` bytes laid out as `layout`. Returns a mask of DecodeProblem bits;
// 0 for a block that is exactly what the layout describes. A short value is read as far as
// it goes, zero-extended; a text without terminator ends at the end of the block.
[[nodiscard]] std::uint32_t DecodeActionData(ActionLayout layout, const void* data, std::size_t size,
                                             DecodedAction* out) noexcept;

// Checks the named fields of an action value (or dwFlags) of type `typeIndex`:
// kDecodeBadValue when a command has no name or a number lies outside its range.
[[nodiscard]] std::uint32_t CheckActionValue(int typeIndex, std::uint32_t value) noexcept;

// Writes the block: the value or dwFlags (when the layout has one), then each text and a
// zero byte. Texts must not hold zero bytes (false, nothing written). `out` is replaced.
[[nodiscard]] bool EncodeActionData(const DecodedAction& action, std::vector<std::uint8_t>* out);

// Convenience forms for the layouts, each the same as filling a DecodedAction.
[[nodiscard]] std::vector<std::uint8_t> EncodeActionValue(std::uint32_t value);
[[nodiscard]] std::vector<std::uint8_t> EncodeStartProgram(std::uint32_t flags, std::string_view commandLine,
                                                           std::string_view startIn);
[[nodiscard]] std::vector<std::uint8_t> EncodeOpenFolder(std::uint32_t flags, std::string_view folder);
[[nodiscard]] std::vector<std::uint8_t> EncodeOpenDoc(std::uint32_t flags, std::string_view document,
                                                      std::string_view startIn);
[[nodiscard]] std::vector<std::uint8_t> EncodeOpenURL(std::uint32_t flags, std::string_view url);
[[nodiscard]] std::vector<std::uint8_t> EncodeSendEmail(const std::string_view (&texts)[8]);
[[nodiscard]] std::vector<std::uint8_t> EncodePasteText(std::string_view text);

// Order of the SendEmail texts.
enum SendEmailText : std::size_t {
  kToName = 0, kToAddress, kCcName, kCcAddress, kBccName, kBccAddress, kSubject, kMessageText
};

/*
 * Converts the data block of an action to and from its parts. A block is an optional 32-bit
 * little-endian value followed by zero-terminated texts, and kLayouts says for each layout whether
 * the value is there and how many texts follow. Decoding and encoding both work from that table,
 * so a change to a row alters both. DecodeActionData copies no text: its results are views into
 * the caller's block, which must outlive them. CheckActionValue is a separate step for the meaning
 * of the value, which decoding does not judge.
 */
#include "store/actiondata.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

// A maxLength of 0 in texts means no limit. Entries past numberOfTexts are empty filler.
struct LayoutInfo {
  bool hasFlags;  // a leading 32-bit value (the action value, or dwFlags)
  std::size_t numberOfTexts;
  TextFieldInfo texts[kMaxTexts];
};

// Indexed by ActionLayout.
constexpr LayoutInfo kLayouts[] = {
    /* Value */ {true, 0, {}},
    /* StartProgram */ {true, 2, {{"commandLine", kMaxCommandLine}, {"startIn", kMaxFolder}}},
    /* OpenFolder */ {true, 1, {{"folder", kMaxFolder}}},
    /* OpenDoc */ {true, 2, {{"document", kMaxFolder}, {"startIn", kMaxFolder}}},
    /* OpenURL */ {true, 1, {{"url", kMaxURL}}},
    /* SendEmail: the boxes keep the edit control's default limit, so no limit is checked */
    {false, 8, {{"toName", 0}, {"toAddress", 0}, {"ccName", 0}, {"ccAddress", 0}, {"bccName", 0},
                {"bccAddress", 0}, {"subject", 0}, {"messageText", 0}}},
    /* PasteText */ {false, 1, {{"text", kMaxPasteText}}},
};
// The enum value is the row index, so rows must follow the enum's order. This catches a missing
// row, but not two that are swapped.
static_assert(std::size(kLayouts) == static_cast<std::size_t>(ActionLayout::PasteText) + 1);

// A number outside the table gets the first row, Value, so the index stays within bounds.
const LayoutInfo& Layout(ActionLayout layout) noexcept {
  const auto index = static_cast<std::size_t>(layout);
  return kLayouts[index < std::size(kLayouts) ? index : 0];
}

}  // namespace

std::size_t LayoutTextCount(ActionLayout layout) noexcept { return Layout(layout).numberOfTexts; }
const TextFieldInfo* LayoutTextFields(ActionLayout layout) noexcept { return Layout(layout).texts; }
bool LayoutHasFlags(ActionLayout layout) noexcept { return Layout(layout).hasFlags; }

// Goes on after a problem and collects bits, so the caller gets whatever could be read along with
// the reasons for doubt. Null data counts as an empty block, and a null out gives the check alone.
std::uint32_t DecodeActionData(ActionLayout layout, const void* data, std::size_t size,
                               DecodedAction* out) noexcept {
  const LayoutInfo& info = Layout(layout);
  DecodedAction result;
  result.layout = layout;
  result.numberOfTexts = info.numberOfTexts;
  std::uint32_t problems = kDecodeOk;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes == nullptr) size = 0;

  std::size_t pos = 0;
  if (info.hasFlags) {
    // Little-endian, read as far as the block goes.
    const std::size_t n = size < 4 ? size : 4;
    std::uint32_t value = 0;
    // Bytes that are not there count as zero: a block of just 34 12 (hex) gives 0x1234 and
    // kDecodeShort.
    for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    result.dwValue = value;
    if (n < 4) problems |= kDecodeShort;
    pos = n;
  }

  for (std::size_t t = 0; t < info.numberOfTexts; ++t) {
    if (pos >= size) {
      // A block that ended inside the value is already reported as short, so its absent texts are
      // not reported again.
      if (!(problems & kDecodeShort)) problems |= kDecodeMissingText;
      result.texts[t] = std::string_view();
      continue;
    }
    const char* start = reinterpret_cast<const char*>(bytes + pos);
    const void* zero = std::memchr(start, 0, size - pos);
    std::size_t length;
    if (zero == nullptr) {
      length = size - pos;
      problems |= kDecodeUnterminated;
      // The rest of the block became this text, so any later ones are found missing.
      pos = size;
    } else {
      length = static_cast<std::size_t>(static_cast<const char*>(zero) - start);
      // Steps over the zero as well: a three-character text at offset 4 puts the next one at 8.
      pos += length + 1;
    }
    result.texts[t] = std::string_view(start, length);
    // The length excludes the terminator. A text that is too long is reported but kept whole.
    if (info.texts[t].maxLength != 0 && length > info.texts[t].maxLength) problems |= kDecodeTooLong;
  }
  if (pos < size) problems |= kDecodeTrailing;
  if (out) *out = result;
  return problems;
}

std::uint32_t CheckActionValue(int typeIndex, std::uint32_t value) noexcept {
  if (typeIndex < 0 || typeIndex >= kNumberOfActionTypes) return kDecodeBadValue;
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  for (std::uint32_t i = 0; i < type.numberOfFields; ++i) {
    const ValueField& field = type.fields[i];
    // Computed in 64 bits because a field may span all 32, and shifting a 32-bit 1 that far is
    // undefined.
    const std::uint64_t mask = (std::uint64_t{1} << field.width) - 1;
    const std::uint32_t v = static_cast<std::uint32_t>((value >> field.shift) & mask);
    // For a field with names, count is the number of names, so a value equal to it is already out.
    // Without names count is the largest value allowed: with 12, 12 passes and 13 fails.
    // Single-bit fields without names need no test.
    if (field.names != nullptr) {
      if (v >= field.count) return kDecodeBadValue;
    } else if (field.width > 1 && v > field.count) {
      return kDecodeBadValue;
    }
  }
  // A date and time paste with neither part chosen would have nothing to insert.
  if (typeIndex == kTypePasteDateTime && !(value & (kDateTimeDate | kDateTimeTime))) return kDecodeBadValue;
  return kDecodeOk;
}

// On failure *out keeps its old content, since the block is built separately and moved at the end.
// Length limits are not checked here.
bool EncodeActionData(const DecodedAction& action, std::vector<std::uint8_t>* out) {
  if (out == nullptr) return false;
  const LayoutInfo& info = Layout(action.layout);
  std::size_t total = info.hasFlags ? 4 : 0;
  for (std::size_t t = 0; t < info.numberOfTexts; ++t) {
    const std::string_view text = action.texts[t];
    // A zero inside a text would be read back as its end and shift all later texts. The empty test
    // comes first because an empty view may hold a null pointer.
    if (!text.empty() && std::memchr(text.data(), 0, text.size()) != nullptr) return false;
    total += action.texts[t].size() + 1;
  }
  std::vector<std::uint8_t> block;
  block.reserve(total);
  if (info.hasFlags) {
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(action.dwValue >> (8 * i)));
  }
  for (std::size_t t = 0; t < info.numberOfTexts; ++t) {
    block.insert(block.end(), action.texts[t].begin(), action.texts[t].end());
    block.push_back(0);
  }
  *out = std::move(block);
  return true;
}

namespace {

// Failure is returned as an empty vector. That is unambiguous, as each layout yields at least one
// byte: even an empty PasteText gives its terminator.
std::vector<std::uint8_t> Encode(ActionLayout layout, std::uint32_t value, std::initializer_list<std::string_view> texts) {
  DecodedAction action;
  action.layout = layout;
  action.dwValue = value;
  action.numberOfTexts = texts.size();
  std::size_t i = 0;
  for (std::string_view t : texts) action.texts[i++] = t;
  std::vector<std::uint8_t> block;
  if (!EncodeActionData(action, &block)) block.clear();
  return block;
}

}  // namespace

std::vector<std::uint8_t> EncodeActionValue(std::uint32_t value) { return Encode(ActionLayout::Value, value, {}); }
std::vector<std::uint8_t> EncodeStartProgram(std::uint32_t flags, std::string_view commandLine, std::string_view startIn) {
  return Encode(ActionLayout::StartProgram, flags, {commandLine, startIn});
}
std::vector<std::uint8_t> EncodeOpenFolder(std::uint32_t flags, std::string_view folder) {
  return Encode(ActionLayout::OpenFolder, flags, {folder});
}
std::vector<std::uint8_t> EncodeOpenDoc(std::uint32_t flags, std::string_view document, std::string_view startIn) {
  return Encode(ActionLayout::OpenDoc, flags, {document, startIn});
}
std::vector<std::uint8_t> EncodeOpenURL(std::uint32_t flags, std::string_view url) {
  return Encode(ActionLayout::OpenURL, flags, {url});
}
// The texts must come in the order of the SendEmail row, from toName to messageText. The 0 is not
// written, since this layout has no leading value.
std::vector<std::uint8_t> EncodeSendEmail(const std::string_view (&texts)[8]) {
  return Encode(ActionLayout::SendEmail, 0,
                {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]});
}
std::vector<std::uint8_t> EncodePasteText(std::string_view text) { return Encode(ActionLayout::PasteText, 0, {text}); }

// `tavrtool check`: every rule a data file is written by, one line per broken rule.
#include <cstring>

#include "json/actionjson.h"
#include "json/shortcutjson.h"
#include "store/actiondata.h"
#include "store/data.h"
#include "store/textutil.h"

namespace {

std::string GuidText(const Guid& guid) {
  char text[kGuidTextSize];
  GuidToString(guid, text, sizeof(text));
  return text;
}

// First nonzero byte of [from, to) of the buffer, or `to` when all are zero.
std::size_t FirstNonZero(const std::uint8_t* data, std::size_t from, std::size_t to) noexcept {
  for (std::size_t i = from; i < to; ++i) {
    if (data[i] != 0) return i;
  }
  return to;
}

void CheckHeader(const std::uint8_t* data, std::size_t size, const DATAFILE_HEADER& header,
                 std::vector<std::string>* problems) {
  if (FirstNonZero(data, offsetof(DATAFILE_HEADER, wReserved), offsetof(DATAFILE_HEADER, dwNumberOfRecords)) !=
      offsetof(DATAFILE_HEADER, dwNumberOfRecords)) {
    problems->push_back("header: reserved bytes 18-19 are not zero");
  }
  if (FirstNonZero(data, offsetof(DATAFILE_HEADER, byReserved), kHeaderSize) != kHeaderSize) {
    problems->push_back("header: reserved bytes 28-255 are not zero");
  }
  if (header.dwFileSize != size) {
    problems->push_back("header: dwFileSize is " + std::to_string(header.dwFileSize) + ", but the file is " +
                        std::to_string(size) + " bytes long");
  }
}

// A text field: terminated inside its bytes, and zero behind the terminator, as the
// settings program writes every such field (it clears the whole field first). A dump shows
// only the text, so a field with anything behind it would not come back byte for byte.
void CheckTextField(const std::string& prefix, const char* name, const std::uint8_t* field, std::size_t size,
                    std::vector<std::string>* problems) {
  const std::size_t length = BoundedLength(reinterpret_cast<const char*>(field), size);
  if (length == size) {
    problems->push_back(prefix + name + " has no terminating zero within its " + std::to_string(size) + " bytes");
  } else if (FirstNonZero(field, length + 1, size) != size) {
    problems->push_back(prefix + name + " has bytes other than zero behind its terminating zero");
  }
}

// The fixed part's own rules; `raw` is the record's 560 bytes, which lie inside the file.
void CheckFixedPart(const std::string& prefix, const HOTKEY_RECORD& record, const std::uint8_t* raw,
                    std::vector<std::string>* problems) {
  CheckTextField(prefix, "szDescription", raw + offsetof(HOTKEY_RECORD, szDescription), kDescriptionSize, problems);
  if (record.bEnabled > 1) {
    problems->push_back(prefix + "bEnabled is " + std::to_string(record.bEnabled) + " (only 0 and 1 are written)");
  }
  constexpr std::size_t kReservedFrom = offsetof(HOTKEY_RECORD, dwReserved);
  constexpr std::size_t kReservedTo = offsetof(HOTKEY_RECORD, szIconFile);
  if (FirstNonZero(raw, kReservedFrom, kReservedTo) != kReservedTo) {
    problems->push_back(prefix + "reserved bytes 260-267 are not zero");
  }
  CheckTextField(prefix, "szIconFile", raw + offsetof(HOTKEY_RECORD, szIconFile), kIconFileSize, problems);
}

// Names the text that a decoder problem is about by walking the block the way readers do.
void CheckTexts(const std::string& prefix, ActionLayout layout, const std::uint8_t* data, std::size_t size,
                std::vector<std::string>* problems) {
  const TextFieldInfo* fields = LayoutTextFields(layout);
  std::size_t pos = LayoutHasFlags(layout) ? 4 : 0;
  for (std::size_t t = 0; t < LayoutTextCount(layout); ++t) {
    const std::string key = Quoted(fields[t].key);
    if (pos >= size) {
      problems->push_back(prefix + "action data ends before the text " + key);
      return;
    }
    const void* zero = std::memchr(data + pos, 0, size - pos);
    if (zero == nullptr) {
      problems->push_back(prefix + "the text " + key + " has no terminating zero inside the action data");
      return;
    }
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (data + pos));
    if (fields[t].maxLength != 0 && length > fields[t].maxLength) {
      problems->push_back(prefix + "the text " + key + " is " + std::to_string(length) +
                          " characters long, over the limit of " + std::to_string(fields[t].maxLength));
    }
    pos += length + 1;
  }
  if (pos < size) {
    problems->push_back(prefix + std::to_string(size - pos) + " bytes follow the last text of the action data");
  }
}

void CheckActionData(const std::string& prefix, const HOTKEY_RECORD& record, const std::uint8_t* data,
                     std::size_t size, std::vector<std::string>* problems) {
  const int typeIndex = FindActionType(record.guidActionType);
  if (typeIndex < 0) {
    problems->push_back(prefix + "unknown action type " + GuidText(record.guidActionType));
    return;
  }
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  DecodedAction action;
  const std::uint32_t decoded = DecodeActionData(type.layout, data, size, &action);
  if (type.layout == ActionLayout::Value) {
    if (size != 4) {
      problems->push_back(prefix + "action data is " + std::to_string(size) + " bytes, not the 4-byte action value of " +
                          type.name);
      return;
    }
  } else {
    if (decoded & kDecodeShort) {
      problems->push_back(prefix + "action data is " + std::to_string(size) + " bytes, too short for the dwFlags of " +
                          type.name);
      return;
    }
    CheckTexts(prefix, type.layout, data, size, problems);
  }
  if (LayoutHasFlags(type.layout) && CheckActionValue(typeIndex, action.dwValue) != kDecodeOk) {
    std::vector<std::string> lines = DescribeValueProblems(typeIndex, action.dwValue);
    if (lines.empty()) lines.push_back("the action value is not valid for " + std::string(type.name));
    for (const std::string& line : lines) problems->push_back(prefix + line);
  }
}

}  // namespace

CheckResult CheckDataFile(const std::uint8_t* data, std::size_t size) {
  CheckResult result;
  if (size == 0) {
    result.bEmpty = true;
    return result;
  }
  std::vector<std::string>& problems = result.problems;
  DATAFILE_HEADER header;
  if (data == nullptr || !ReadHeader(data, size, &header)) {
    problems.push_back("the file is " + std::to_string(size) + " bytes long, shorter than the 256-byte header");
    return result;
  }
  if (!GuidEqual(header.guidSignature, guidSignatureConst)) {
    problems.push_back("header: the signature is " + GuidText(header.guidSignature) + ", not " +
                       GuidText(guidSignatureConst) + ": not a data file");
    return result;
  }
  CheckHeader(data, size, header, &problems);

  // The records are walked by count over the bytes actually there, so that a count or a
  // length that disagrees with the file is named at the record where it shows.
  std::size_t offset = kHeaderSize;
  std::uint32_t number = 0;
  for (; number < header.dwNumberOfRecords; ++number) {
    const std::string prefix = "record " + std::to_string(number) + ": ";
    if (size - offset < kRecordFixedSize) {
      problems.push_back(prefix + "the fixed part at offset " + std::to_string(offset) +
                         " runs past the end of the file (dwNumberOfRecords is " +
                         std::to_string(header.dwNumberOfRecords) + ")");
      break;
    }
    HOTKEY_RECORD record;
    std::memcpy(&record, data + offset, sizeof(record));
    CheckFixedPart(prefix, record, data + offset, &problems);
    const std::size_t left = size - offset - kRecordFixedSize;
    if (record.dwActionDataSize > left) {
      problems.push_back(prefix + "action data runs past the end of the file (dwActionDataSize " +
                         std::to_string(record.dwActionDataSize) + ", " + std::to_string(left) + " bytes left)");
      break;
    }
    CheckActionData(prefix, record, data + offset + kRecordFixedSize, record.dwActionDataSize, &problems);
    offset += kRecordFixedSize + record.dwActionDataSize;
  }
  result.dwNumberOfRecords = number;
  if (number == header.dwNumberOfRecords && offset != size) {
    problems.push_back("header: dwNumberOfRecords is " + std::to_string(number) + ", but the records end at offset " +
                       std::to_string(offset) + " and the file is " + std::to_string(size) + " bytes long");
  }
  return result;
}

// Data files built byte by byte for the executor's tests, sound or deliberately damaged.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/data.h"

// Turns a list of test records into the bytes of a data file: the header, then for each record its
// fixed part with its action data right behind it. BuildDataFile reserves the header's room first,
// appends what RecordBytes returns, and writes the header last, once count and total size are
// known. SetHeaderField then patches a finished buffer so that its header no longer agrees with
// its records.
struct TestRecord {
  std::string name;
  std::uint32_t enabled = 1;
  std::uint32_t modifiers = 0;
  std::uint32_t virtualKey = 0;
  Guid type{};
  std::vector<std::uint8_t> actionData;
};

inline std::vector<std::uint8_t> RecordBytes(const TestRecord& record) {
  HOTKEY_RECORD fixed{};
  // A longer name is cut one byte short of the field, so the zeroed struct still supplies the
  // terminator.
  std::memcpy(fixed.szDescription, record.name.data(), std::min(record.name.size(), sizeof fixed.szDescription - 1));
  fixed.bEnabled = record.enabled;
  fixed.iIconIndex = -101;
  fixed.uModifiers = record.modifiers;
  fixed.uVirtualKey = record.virtualKey;
  fixed.guidActionType = record.type;
  fixed.dwActionDataSize = static_cast<std::uint32_t>(record.actionData.size());
  std::vector<std::uint8_t> bytes(sizeof fixed);
  std::memcpy(bytes.data(), &fixed, sizeof fixed);
  bytes.insert(bytes.end(), record.actionData.begin(), record.actionData.end());
  return bytes;
}

// A sound file: header counts and size match the records.
inline std::vector<std::uint8_t> BuildDataFile(const std::vector<TestRecord>& records) {
  DATAFILE_HEADER header = MakeEmptyHeader();
  std::vector<std::uint8_t> bytes(sizeof header);
  for (const TestRecord& record : records) {
    const std::vector<std::uint8_t> one = RecordBytes(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  header.dwNumberOfRecords = static_cast<std::uint32_t>(records.size());
  header.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// Overwrites the header's record count or file size of a built file.
inline void SetHeaderField(std::vector<std::uint8_t>* bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes->data() + offset, &value, sizeof value);
}
inline constexpr std::size_t kCountOffset = offsetof(DATAFILE_HEADER, dwNumberOfRecords);
inline constexpr std::size_t kFileSizeOffset = offsetof(DATAFILE_HEADER, dwFileSize);
inline constexpr std::size_t kActionSizeOffset = offsetof(HOTKEY_RECORD, dwActionDataSize);

/*
 * Builds the header of an empty data file and reads a file held in memory: the header first, then
 * records lying back to back, each a fixed part followed by action data of varying length.
 * RecordWalker takes the record count and file size from the header and advances one record per
 * Next call; CountRecords and FindRecord are loops over it. The views it hands out point into the
 * caller's bytes, which must outlive them.
 */
#include <cstring>

#include "store/data.h"

DATAFILE_HEADER MakeEmptyHeader() noexcept {
  DATAFILE_HEADER header{};
  header.guidSignature = guidSignatureConst;
  header.wFormatMark = kFormatMark;
  header.dwNumberOfRecords = 0;
  header.dwFileSize = static_cast<std::uint32_t>(kHeaderSize);
  return header;
}

bool IsAcceptedDataFile(const void* data, std::size_t size) noexcept {
  if (data == nullptr || size < kHeaderSize) return false;
  return std::memcmp(data, &guidSignatureConst, sizeof(Guid)) == 0;
}

bool ReadHeader(const void* data, std::size_t size, DATAFILE_HEADER* out) noexcept {
  if (data == nullptr || out == nullptr || size < kHeaderSize) return false;
  std::memcpy(out, data, kHeaderSize);
  return true;
}

RecordWalker::RecordWalker(const void* data, std::size_t size) noexcept
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0), m_count(0), m_fileSize(0) {
  DATAFILE_HEADER header;
  if (!ReadHeader(m_data, m_size, &header)) {
    m_end = End::ShortHeader;
    return;
  }
  m_count = header.dwNumberOfRecords;
  m_fileSize = header.dwFileSize;
}

bool RecordWalker::Next(RecordView* out) noexcept {
  if (m_end != End::None) return false;
  // Either limit ends the walk normally, whichever is reached first.
  if (m_visited >= m_count || m_offset >= m_fileSize) {
    m_end = End::Complete;
    return false;
  }
  // Compare by what is left, so that no offset arithmetic can wrap.
  const std::size_t left = m_size - m_offset;
  if (left < kRecordFixedSize) {
    m_end = End::FixedPartCut;
    return false;
  }
  std::uint32_t actionSize;
  std::memcpy(&actionSize, m_data + m_offset + offsetof(HOTKEY_RECORD, dwActionDataSize), sizeof(actionSize));
  // left is at least kRecordFixedSize here, so the subtraction cannot wrap; action data that
  // exactly fills the rest is accepted.
  if (actionSize > left - kRecordFixedSize) {
    m_end = End::ActionDataCut;
    return false;
  }
  RecordView view;
  view.dwNumber = m_visited;
  view.offset = m_offset;
  view.lpRecord = reinterpret_cast<const HOTKEY_RECORD*>(m_data + m_offset);
  view.lpActionData = m_data + m_offset + kRecordFixedSize;
  view.dwActionDataSize = actionSize;
  if (out) *out = view;
  ++m_visited;
  m_offset += kRecordFixedSize + actionSize;
  return true;
}

// Counts the records the walk reaches, which is fewer than the header states when one is cut off.
std::uint32_t CountRecords(const void* data, std::size_t size) noexcept {
  RecordWalker walker(data, size);
  std::uint32_t n = 0;
  RecordView view;
  while (walker.Next(&view)) ++n;
  return n;
}

bool FindRecord(const void* data, std::size_t size, std::uint32_t number, RecordView* out) noexcept {
  RecordWalker walker(data, size);
  RecordView view;
  while (walker.Next(&view)) {
    if (view.dwNumber == number) {
      if (out) *out = view;
      return true;
    }
  }
  return false;
}

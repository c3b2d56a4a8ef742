// The record layout and the walk as mingw compiles them, over bytes that went through the
// Win32 file calls (CreateFileA/WriteFile/ReadFile), as the executor reads its file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/data.h"
#include "store/textutil.h"

namespace {

// A temporary file removed at the end of the test.
class TempFile {
 public:
  TempFile() {
    char szFolder[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, szFolder);
    EXPECT_GT(n, 0u);
    // A unique number of 0 makes GetTempFileNameA choose a free name and create the empty file at
    // once, so the path exists on disk before a test writes to it.
    EXPECT_NE(GetTempFileNameA(szFolder, "tvr", 0, m_szPath), 0u);
  }
  ~TempFile() { DeleteFileA(m_szPath); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* Path() const { return m_szPath; }

 private:
  char m_szPath[MAX_PATH] = {};
};

bool WriteWholeFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  // CREATE_ALWAYS drops the previous content, so one TempFile can be written twice with the
  // shorter content second, as the short-file test does with 256 and then 255 bytes.
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  // WriteFile can report success only for what it wrote, so the count must match too before the
  // file counts as written.
  return ok && written == bytes.size();
}

// The executor's way: one heap block of the file's size, filled by ReadFile.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>* out) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(h, nullptr);
  // Sizes the vector to exactly the file, so a vector used for an earlier read keeps no old bytes
  // behind the new ones.
  out->assign(size, 0);
  DWORD read = 0;
  // An empty file skips ReadFile, as the vector then has no storage to pass. The count stays 0,
  // equals the size, and the read succeeds.
  const BOOL ok = size == 0 || ReadFile(h, out->data(), size, &read, nullptr);
  CloseHandle(h);
  return ok && read == size;
}

void AppendRecord(std::vector<std::uint8_t>* file, const char* name, std::uint32_t vk,
                  const std::vector<std::uint8_t>& actionData) {
  // The struct is copied to the file byte for byte, so it starts zeroed and no field or tail of
  // the name is left undefined.
  HOTKEY_RECORD record{};
  EXPECT_TRUE(SafeCopy(record.szDescription, name));
  record.bEnabled = 1;
  record.iIconIndex = -3;
  record.uModifiers = MOD_CONTROL | MOD_ALT;
  record.uVirtualKey = vk;
  record.guidActionType = Guid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  // This size is what leads a reader to the next record, so it must match the bytes appended
  // below. Nothing pads them: five bytes in the first record put the second at 256 + 560 + 5 =
  // 821.
  record.dwActionDataSize = static_cast<std::uint32_t>(actionData.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  file->insert(file->end(), p, p + sizeof(record));
  file->insert(file->end(), actionData.begin(), actionData.end());
}

// Must run after the last AppendRecord, since the file size in the header is taken from the vector
// as it is now. The record count is the caller's claim and is not checked here.
void SetCounts(std::vector<std::uint8_t>* file, std::uint32_t records) {
  DATAFILE_HEADER header{};
  ASSERT_TRUE(ReadHeader(file->data(), file->size(), &header));
  header.dwNumberOfRecords = records;
  header.dwFileSize = static_cast<std::uint32_t>(file->size());
  std::memcpy(file->data(), &header, sizeof(header));
}

std::vector<std::uint8_t> EmptyFile() {
  const DATAFILE_HEADER header = MakeEmptyHeader();
  const auto* p = reinterpret_cast<const std::uint8_t*>(&header);
  return {p, p + sizeof(header)};
}

}  // namespace

TEST(DataFileOnWindows, RecordsWrittenAndReadThroughWin32FilesWalkBack) {
  std::vector<std::uint8_t> bytes = EmptyFile();
  AppendRecord(&bytes, "Notepad", 'N', {'n', 'o', 't', 'e', 0});
  AppendRecord(&bytes, "Volume up", VK_VOLUME_UP, {0x05, 0x00, 0x01, 0x00});
  AppendRecord(&bytes, "Nothing", VK_F9, {});
  SetCounts(&bytes, 3);

  TempFile file;
  ASSERT_TRUE(WriteWholeFile(file.Path(), bytes));
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(file.Path(), &read));
  // A 256-byte header, three records of 560 and 9 bytes of action data: 1945 in all.
  ASSERT_EQ(read.size(), 256u + 3 * 560u + 5 + 4);
  ASSERT_TRUE(IsAcceptedDataFile(read.data(), read.size()));

  RecordWalker walker(read.data(), read.size());
  RecordView view{};
  const char* names[] = {"Notepad", "Volume up", "Nothing"};
  // These come to 256, 821 and 1385. The odd 821 shows that records follow each other without
  // alignment.
  const std::size_t offsets[] = {256, 256 + 560 + 5, 256 + 2 * 560 + 5 + 4};
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(walker.Next(&view)) << "record " << i;
    EXPECT_EQ(view.dwNumber, i);
    EXPECT_EQ(view.offset, offsets[i]);
    EXPECT_STREQ(view.lpRecord->szDescription, names[i]);
    EXPECT_EQ(view.lpRecord->uModifiers, static_cast<std::uint32_t>(MOD_CONTROL | MOD_ALT));
    EXPECT_EQ(view.lpRecord->iIconIndex, -3);
    // Holds for the record without data too: its pointer is 1385 + 560 = 1945, the end of the
    // bytes, and must not be read through.
    EXPECT_EQ(view.lpActionData, reinterpret_cast<const std::uint8_t*>(view.lpRecord) + 560);
  }
  // The view still describes the third record, the one without action data.
  EXPECT_EQ(view.dwActionDataSize, 0u);
  EXPECT_FALSE(walker.Next(&view));
  EXPECT_EQ(walker.EndReason(), RecordWalker::End::Complete);
}

TEST(DataFileOnWindows, CutFileReadThroughWin32StopsInsideTheBytesHeld) {
  std::vector<std::uint8_t> bytes = EmptyFile();
  AppendRecord(&bytes, "Whole", 'A', {1, 2, 3, 4});
  AppendRecord(&bytes, "Cut", 'B', std::vector<std::uint8_t>(100, 0x41));
  SetCounts(&bytes, 2);
  bytes.resize(bytes.size() - 50);  // the file as a full disk left it: the header still claims all

  TempFile file;
  ASSERT_TRUE(WriteWholeFile(file.Path(), bytes));
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(file.Path(), &read));

  RecordWalker walker(read.data(), read.size());
  RecordView view{};
  ASSERT_TRUE(walker.Next(&view));
  EXPECT_STREQ(view.lpRecord->szDescription, "Whole");
  EXPECT_FALSE(walker.Next(&view));
  // The full file has 256 + 564 + 660 = 1480 bytes and the cut one 1430. The second record's fixed
  // part ends at 1380, so it is whole, but only 50 of its 100 data bytes are left.
  EXPECT_EQ(walker.EndReason(), RecordWalker::End::ActionDataCut);
  // The count covers the records that can be walked, not the 2 that the header claims.
  EXPECT_EQ(CountRecords(read.data(), read.size()), 1u);
}

TEST(DataFileOnWindows, EmptyAndShortFilesFromDisk) {
  TempFile file;
  std::vector<std::uint8_t> read;

  ASSERT_TRUE(WriteWholeFile(file.Path(), EmptyFile()));
  ASSERT_TRUE(ReadWholeFile(file.Path(), &read));
  EXPECT_TRUE(IsAcceptedDataFile(read.data(), read.size()));
  EXPECT_EQ(CountRecords(read.data(), read.size()), 0u);

  std::vector<std::uint8_t> shortFile = EmptyFile();
  // One byte less than the header, so not even the record count may be taken from it.
  shortFile.resize(255);
  ASSERT_TRUE(WriteWholeFile(file.Path(), shortFile));
  ASSERT_TRUE(ReadWholeFile(file.Path(), &read));
  EXPECT_FALSE(IsAcceptedDataFile(read.data(), read.size()));
  RecordWalker walker(read.data(), read.size());
  RecordView view{};
  EXPECT_FALSE(walker.Next(&view));
  EXPECT_EQ(walker.EndReason(), RecordWalker::End::ShortHeader);
}

// The seed file the build ships, when it has been built: accepted and walked to its end.
TEST(DataFileOnWindows, ShippedSampleFileWalksCompletely) {
  char szModule[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
  std::string path(szModule);
  // Keeps the backslash, so the relative path can be appended directly.
  path.resize(path.rfind('\\') + 1);
  path += "..\\bin\\Sample.dat";
  std::vector<std::uint8_t> read;
  if (!ReadWholeFile(path.c_str(), &read)) GTEST_SKIP() << "no " << path << " in this build";
  ASSERT_TRUE(IsAcceptedDataFile(read.data(), read.size()));
  RecordWalker walker(read.data(), read.size());
  RecordView view{};
  std::uint32_t count = 0;
  while (walker.Next(&view)) ++count;
  EXPECT_EQ(walker.EndReason(), RecordWalker::End::Complete);
  DATAFILE_HEADER header{};
  ASSERT_TRUE(ReadHeader(read.data(), read.size(), &header));
  EXPECT_EQ(count, header.dwNumberOfRecords);
  // The header's size field must agree with the file on disk, not just with the records walked.
  EXPECT_EQ(header.dwFileSize, read.size());
}

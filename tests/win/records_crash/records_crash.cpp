// The record store under kill -9. scripts/crash-records.sh starts `run`, kills it at a
// random moment, then runs `verify`, over and over:
//
//   records_crash.exe init   FOLDER SEED RECORDS   a data file of RECORDS records, and its model
//   records_crash.exe run    FOLDER SEED           changes the file step after step until killed
//   records_crash.exe verify FOLDER SEED           the file after the kill against the model
//
// The steps are appends, resizes, deletes, renames and enable changes, each drawn from the
// seed, the step's number and the number of records, so that `verify` can make the same
// step on its model of the file's bytes. Before each step `run` writes the step's number to
// FOLDER\progress. `verify` first applies the executor's rule to the file and journal as the
// kill left them (every record it would register must be the model's, before or after the
// step), then opens the file through the record store (which rolls a journal back) and
// compares every byte with the model before and after the interrupted step. It prints one
// line per kill and keeps the state it found as the new model.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/data.h"
#include "store/journal.h"
#include "store/textutil.h"
#include "store/win/records.h"
#include "store/win/records_seam.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kFixed = 560;

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

class Random {
 public:
  Random(std::uint64_t seed, std::uint64_t step) : m_state(Mix(seed * 1000003u + step)) {}
  std::uint32_t Below(std::uint32_t n) { return n ? static_cast<std::uint32_t>((m_state = Mix(m_state)) % n) : 0; }

 private:
  std::uint64_t m_state;
};

enum class Kind { Append, Resize, Delete, Rename, Enable };
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Append: return "append";
    case Kind::Resize: return "resize";
    case Kind::Delete: return "delete";
    case Kind::Rename: return "rename";
    case Kind::Enable: return "enable";
  }
  return "?";
}

struct Step {
  Kind kind;
  std::uint32_t index;  // the record changed (not for appends)
  Bytes data;           // new action data (append, resize)
  std::string name;     // the record's name (append, rename)
};

Bytes DataFor(Random* r, std::uint64_t step) {
  // Mostly the 4-byte action value, sometimes a path, now and then a long block.
  const std::uint32_t pick = r->Below(10);
  const std::uint32_t size = pick < 5 ? 4 : pick < 9 ? 8 + r->Below(240) : 1000 + r->Below(3000);
  Bytes b(size);
  for (std::uint32_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(step * 7 + i * 13);
  return b;
}

// The step drawn for the file as it is: around `records` records, never fewer than one.
Step Draw(std::uint64_t seed, std::uint64_t step, std::uint32_t count, std::uint32_t target) {
  Random r(seed, step);
  Step s{};
  std::uint32_t roll = r.Below(100);
  // Keep the count near the target: more appends below it, more deletes above it.
  if (count < target * 9 / 10 && roll >= 25 && roll < 45) roll = 10;
  if (count > target * 11 / 10 && roll < 25) roll = 50;
  if (count <= 1 && roll >= 45 && roll < 60) roll = 10;
  if (count == 0) roll = 10;
  s.kind = roll < 25 ? Kind::Append : roll < 45 ? Kind::Resize : roll < 60 ? Kind::Delete : roll < 80 ? Kind::Rename : Kind::Enable;
  s.index = r.Below(count);
  if (s.kind == Kind::Append || s.kind == Kind::Resize) s.data = DataFor(&r, step);
  char szName[64];
  SafeFormat(szName, sizeof szName, "Shortcut of step %llu", static_cast<unsigned long long>(step));
  s.name = szName;
  return s;
}

HOTKEY_RECORD FixedFor(const Step& s, std::uint64_t step) {
  HOTKEY_RECORD fixed{};
  SafeCopy(fixed.szDescription, s.name);
  fixed.bEnabled = 1;
  fixed.iIconIndex = -103;
  fixed.uModifiers = MOD_CONTROL | MOD_ALT;
  fixed.uVirtualKey = 'A' + static_cast<UINT>(step % 26);
  fixed.guidActionType = Guid{0x45463FEE, 0x0381, 0x4914, {0xB7, 0xD5, 0xE8, 0xBE, 0x75, 0x97, 0x29, 0x16}};
  fixed.dwActionDataSize = static_cast<std::uint32_t>(s.data.size());
  return fixed;
}

// ---- the model: the file's bytes, changed as the store must change them ----------------

std::uint32_t Get32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Put32(Bytes* b, std::size_t at, std::uint32_t v) { std::memcpy(b->data() + at, &v, 4); }

std::size_t ModelOffset(const Bytes& file, std::uint32_t index) {
  RecordView view{};
  return FindRecord(file.data(), file.size(), index, &view) ? view.offset : 0;
}

void ApplyToModel(Bytes* file, const Step& s, std::uint64_t step) {
  const std::uint32_t count = Get32(*file, 20);
  const std::size_t at = s.kind == Kind::Append ? file->size() : ModelOffset(*file, s.index);
  switch (s.kind) {
    case Kind::Append: {
      const HOTKEY_RECORD fixed = FixedFor(s, step);
      const auto* p = reinterpret_cast<const std::uint8_t*>(&fixed);
      file->insert(file->end(), p, p + kFixed);
      file->insert(file->end(), s.data.begin(), s.data.end());
      Put32(file, 20, count + 1);
      break;
    }
    case Kind::Resize: {
      const std::uint32_t old = Get32(*file, at + 556);
      const auto from = file->begin() + static_cast<std::ptrdiff_t>(at + kFixed);
      file->erase(from, from + static_cast<std::ptrdiff_t>(old));
      file->insert(file->begin() + static_cast<std::ptrdiff_t>(at + kFixed), s.data.begin(), s.data.end());
      Put32(file, at + 556, static_cast<std::uint32_t>(s.data.size()));
      break;
    }
    case Kind::Delete: {
      const std::uint32_t old = Get32(*file, at + 556);
      const auto from = file->begin() + static_cast<std::ptrdiff_t>(at);
      file->erase(from, from + static_cast<std::ptrdiff_t>(kFixed + old));
      Put32(file, 20, count - 1);
      break;
    }
    case Kind::Rename:
      std::memset(file->data() + at, 0, 256);
      std::memcpy(file->data() + at, s.name.data(), s.name.size());
      break;
    case Kind::Enable:
      Put32(file, at + 256, Get32(*file, at + 256) ? 0 : 1);
      break;
  }
  Put32(file, 24, static_cast<std::uint32_t>(file->size()));
}

// ---- files ---------------------------------------------------------------------------

bool ReadAll(const std::string& path, Bytes* out) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(h, nullptr);
  out->assign(size, 0);
  DWORD read = 0;
  const BOOL ok = size == 0 || ReadFile(h, out->data(), size, &read, nullptr);
  CloseHandle(h);
  return ok && read == size;
}

bool WriteAll(const std::string& path, const void* data, std::size_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = size == 0 || WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);
  return ok && written == size;
}

struct Folder {
  std::string data, journal, progress, model, target;
  explicit Folder(const std::string& folder)
      : data(folder + "\\crash.tvr"),
        journal(folder + "\\crash.tvr.journal"),
        progress(folder + "\\progress"),
        model(folder + "\\model.bin"),
        target(folder + "\\target") {}
};

// The model file: the step it stands after (8 bytes), then the data file's bytes.
bool SaveModel(const Folder& f, std::uint64_t step, const Bytes& file) {
  Bytes b(8);
  std::memcpy(b.data(), &step, 8);
  b.insert(b.end(), file.begin(), file.end());
  return WriteAll(f.model, b.data(), b.size());
}
bool LoadModel(const Folder& f, std::uint64_t* step, Bytes* file) {
  Bytes b;
  if (!ReadAll(f.model, &b) || b.size() < 8) return false;
  std::memcpy(step, b.data(), 8);
  file->assign(b.begin() + 8, b.end());
  return true;
}
std::uint64_t ReadU64(const std::string& path) {
  Bytes b;
  std::uint64_t v = 0;
  if (ReadAll(path, &b) && b.size() >= 8) std::memcpy(&v, b.data(), 8);
  return v;
}

int WINAPI NoMessageBox(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  std::fprintf(stderr, "store message: %s\n", lpszText);
  return IDOK;
}

// ---- the three commands ------------------------------------------------------------------

int Init(const Folder& f, std::uint64_t seed, std::uint32_t records) {
  Bytes file(kHeaderSize);
  const DATAFILE_HEADER header = MakeEmptyHeader();
  std::memcpy(file.data(), &header, sizeof header);
  for (std::uint32_t i = 0; i < records; ++i) {
    Step s = Draw(seed, 1000000000ull + i, 0, 1);
    s.kind = Kind::Append;
    ApplyToModel(&file, s, 1000000000ull + i);
  }
  const std::uint64_t zero = 0;
  DeleteFileA(f.journal.c_str());
  return WriteAll(f.data, file.data(), file.size()) && SaveModel(f, 0, file) && WriteAll(f.progress, &zero, 8) &&
                 WriteAll(f.target, &records, 4)
             ? 0
             : 2;
}

std::uint32_t Target(const Folder& f) {
  Bytes b;
  std::uint32_t v = 3000;
  if (ReadAll(f.target, &b) && b.size() >= 4) std::memcpy(&v, b.data(), 4);
  return v;
}

int Run(const Folder& f, std::uint64_t seed) {
  g_stRecordStoreCalls.pfnMessageBoxA = &NoMessageBox;
  std::uint64_t modelStep = 0;
  Bytes unused;
  if (!LoadModel(f, &modelStep, &unused)) return 2;
  const std::uint32_t target = Target(f);
  if (!OpenDataFile(f.data.c_str()) || !MapDataFile(0)) return 2;
  // Tells the script that the changes begin now: the kill comes some time after this.
  const char kReady[] = "ready";
  if (!WriteAll(f.progress + ".ready", kReady, sizeof kReady)) return 2;
  HANDLE hProgress = CreateFileA(f.progress.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hProgress == INVALID_HANDLE_VALUE) return 2;
  for (std::uint64_t step = modelStep + 1; step < modelStep + 100000; ++step) {
    OVERLAPPED at{};
    DWORD written = 0;
    if (!WriteFile(hProgress, &step, 8, &written, &at)) return 2;
    const Step s = Draw(seed, step, GetNumberOfRecords(), target);
    HOTKEY_RECORD* lp = s.kind == Kind::Append ? nullptr : GetRecordByNumber(s.index);
    bool ok = false;
    switch (s.kind) {
      case Kind::Append: {
        const HOTKEY_RECORD fixed = FixedFor(s, step);
        ok = AddNewObjectToFile(&fixed, s.data.data()) != nullptr;
        break;
      }
      case Kind::Resize: ok = SetObjectDataInFile(lp, s.data.data(), static_cast<DWORD>(s.data.size())) == 1; break;
      case Kind::Delete: ok = DeleteRecord(lp) == 1; break;
      case Kind::Rename: ok = SetDescription(lp, s.name.c_str()) == 1; break;
      case Kind::Enable: ok = SetEnabledState(lp, GetEnabledState(lp) ? 0 : 1) == 1; break;
    }
    if (!ok) {
      std::fprintf(stderr, "step %llu (%s) failed\n", static_cast<unsigned long long>(step), KindName(s.kind));
      return 1;
    }
  }
  return 0;
}

std::string RecordCountText(const Bytes& file) { return std::to_string(CountRecords(file.data(), file.size())); }

int Verify(const Folder& f, std::uint64_t seed) {
  g_stRecordStoreCalls.pfnMessageBoxA = &NoMessageBox;
  std::uint64_t modelStep = 0;
  Bytes model;
  if (!LoadModel(f, &modelStep, &model)) return 2;
  const std::uint32_t target = Target(f);
  const std::uint64_t inProgress = ReadU64(f.progress);
  // The states the file may be in: the model after inProgress - 1 steps or after inProgress.
  std::vector<std::pair<std::uint64_t, Bytes>> candidates;
  Bytes state = model;
  Kind kind = Kind::Rename;
  for (std::uint64_t step = modelStep; step <= inProgress; ++step) {
    if (step > modelStep) {
      const Step s = Draw(seed, step, Get32(state, 20), target);
      kind = s.kind;
      ApplyToModel(&state, s, step);
    }
    if (step + 1 >= inProgress) candidates.emplace_back(step, state);
  }

  // What the executor would register now, beside the file and journal the kill left.
  Bytes raw;
  Bytes journalBytes;
  if (!ReadAll(f.data, &raw)) return 2;
  const bool haveJournal = ReadAll(f.journal, &journalBytes);
  JOURNAL_HEADER journal{};
  const bool soundHeader = haveJournal && IsJournalHeaderSound(journalBytes.data(), journalBytes.size(), &journal);
  const bool wholeJournal = haveJournal && IsJournalWhole(journalBytes.data(), journalBytes.size(), nullptr);
  const std::size_t trusted = TrustedDataFileEnd(raw.data(), raw.size(), soundHeader ? &journal : nullptr);
  bool executorOk = trusted <= kHeaderSize;
  for (const auto& c : candidates) {
    executorOk = executorOk || (trusted <= c.second.size() &&
                                std::memcmp(raw.data() + kHeaderSize, c.second.data() + kHeaderSize, trusted - kHeaderSize) == 0);
  }
  const std::uint32_t trustedRecords = CountRecords(raw.data(), trusted);

  // The settings program's next start: the killed one's handle may take a moment to go.
  bool opened = false;
  for (int i = 0; i < 100 && !opened; ++i) {
    opened = OpenDataFile(f.data.c_str()) == 1;
    if (!opened) Sleep(20);
  }
  if (!opened || !MapDataFile(0)) {
    std::printf("kill: step %llu (%s): the file could not be opened again\n", static_cast<unsigned long long>(inProgress),
                KindName(kind));
    return 1;
  }
  const DWORD dwRecords = GetNumberOfRecords();
  CloseDataFileAndMapping();
  Bytes reopened;
  if (!ReadAll(f.data, &reopened)) return 2;
  const bool journalLeft = GetFileAttributesA(f.journal.c_str()) != INVALID_FILE_ATTRIBUTES;

  const char* found = "MISMATCH";
  std::uint64_t foundStep = 0;
  for (const auto& c : candidates) {
    if (c.second == reopened) {
      found = c.first + 1 == inProgress ? "before" : "after";
      foundStep = c.first;
    }
  }
  const bool ok = std::strcmp(found, "MISMATCH") != 0 && executorOk && !journalLeft &&
                  dwRecords == CountRecords(reopened.data(), reopened.size()) && IsDataFileSound(reopened.data(), reopened.size());
  std::printf("kill: step %llu %s: journal %s, rolled back at open %s, reopened %s (%lu records), executor trusts %lu records%s\n",
              static_cast<unsigned long long>(inProgress), KindName(kind),
              !haveJournal ? "none" : wholeJournal ? "whole" : soundHeader ? "header-only" : "torn",
              raw == reopened ? "no" : "yes", found, static_cast<unsigned long>(dwRecords),
              static_cast<unsigned long>(trustedRecords), executorOk ? "" : " NOT OF EITHER STATE");
  if (!ok) {
    std::printf("FAILED: records before %s, after %s, reopened %s; journal left %d\n",
                RecordCountText(candidates.front().second).c_str(), RecordCountText(candidates.back().second).c_str(),
                RecordCountText(reopened).c_str(), journalLeft ? 1 : 0);
    return 1;
  }
  return SaveModel(f, foundStep, reopened) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: records_crash init|run|verify FOLDER SEED [RECORDS]\n");
    return 2;
  }
  const std::string command = argv[1];
  const Folder folder(argv[2]);
  const std::uint64_t seed = std::strtoull(argv[3], nullptr, 10);
  if (command == "init" && argc > 4) return Init(folder, seed, static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
  if (command == "run") return Run(folder, seed);
  if (command == "verify") return Verify(folder, seed);
  return 2;
}

// Record walk and action data decoding over generated data files, next to a plain scan of
// the same bytes, which is the limit any reader of the whole file has to pay.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/actiondata.h"
#include "store/data.h"

namespace {

// A file whose records cycle through all 27 types with plausible action data.
std::vector<std::uint8_t> MakeFile(std::size_t records) {
  // Space for the header comes first and is filled at the end, because the file size is known only
  // once the last record is in.
  std::vector<std::uint8_t> file(kHeaderSize);
  DATAFILE_HEADER header = MakeEmptyHeader();
  for (std::size_t i = 0; i < records; ++i) {
    const int type = static_cast<int>(i % kNumberOfActionTypes);
    std::vector<std::uint8_t> data;
    switch (g_arrActionTypeInfo[type].layout) {
      case ActionLayout::Value: data = EncodeActionValue(1); break;
      case ActionLayout::StartProgram: data = EncodeStartProgram(0, "\"C:\\Program Files\\Tool\\tool.exe\" /x", "C:\\"); break;
      case ActionLayout::OpenFolder: data = EncodeOpenFolder(0, "C:\\Users\\someone\\Documents"); break;
      case ActionLayout::OpenDoc: data = EncodeOpenDoc(0, "C:\\Users\\someone\\report.doc", ""); break;
      case ActionLayout::OpenURL: data = EncodeOpenURL(0, "https://www.example.com/some/page"); break;
      case ActionLayout::SendEmail: {
        const std::string_view t[8] = {"Ann", "ann@example.com", "", "", "", "", "Hello", "Text\r\nmore"};
        data = EncodeSendEmail(t);
        break;
      }
      case ActionLayout::PasteText: data = EncodePasteText("Kind regards,\r\nSomeone"); break;
    }
    HOTKEY_RECORD record{};
    const std::string name = "Shortcut " + std::to_string(i);
    // No terminator is copied: the record starts zeroed, so the byte after the name ends it. The
    // longest name here, "Shortcut 99999", takes 14 characters plus that zero.
    std::memcpy(record.szDescription, name.c_str(), name.size());
    record.bEnabled = 1;
    record.iIconIndex = -101;
    record.uModifiers = 3;
    // Cycles through the virtual keys A to Z: record 27 gets 0x41 + 1 = 0x42, the B key.
    record.uVirtualKey = 0x41 + static_cast<std::uint32_t>(i % 26);
    record.guidActionType = *g_arrActionTypeInfo[type].guid;
    // Must equal the number of bytes appended after the record, as the length differs by layout
    // and records follow one another without padding.
    record.dwActionDataSize = static_cast<std::uint32_t>(data.size());
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
    file.insert(file.end(), raw, raw + sizeof(record));
    file.insert(file.end(), data.begin(), data.end());
  }
  header.dwNumberOfRecords = static_cast<std::uint32_t>(records);
  header.dwFileSize = static_cast<std::uint32_t>(file.size());
  // The address is taken only now, since every insert above may have moved the buffer.
  std::memcpy(file.data(), &header, sizeof(header));
  return file;
}

// The first call builds both files, whichever size it asks for, and later calls reuse them.
// Callers fetch the file before their timed loop, so building it isn't measured. Any count other
// than 1000 gets the 100000-record file.
const std::vector<std::uint8_t>& File(std::size_t records) {
  static const std::vector<std::uint8_t> small = MakeFile(1000);
  static const std::vector<std::uint8_t> large = MakeFile(100000);
  return records == 1000 ? small : large;
}

// Called after the loop, when the iteration count is final: 10 passes over 1000 records count as
// 10000, which kIsRate divides by the elapsed time.
void Report(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                       static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsRate);
  // Every benchmark counts the whole file per pass, so their byte rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

// The limit: read every byte once.
void BM_MemoryScan(benchmark::State& state) {
  const auto& file = File(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Eight bytes at a time, which the compiler vectorises: as fast as memory gives them.
    std::uint64_t sum = 0;
    const std::size_t words = file.size() / 8;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t w;
      // Copying through memcpy avoids alignment and aliasing trouble and compiles to a plain load.
      std::memcpy(&w, file.data() + i * 8, 8);
      sum += w;
    }
    // Adds the 0 to 7 bytes left over: a file of 8003 bytes has 1000 words and a tail of 3.
    for (std::size_t i = words * 8; i < file.size(); ++i) sum += file[i];
    benchmark::DoNotOptimize(sum);
  }
  Report(state, file);
}

void BM_RecordWalk(benchmark::State& state) {
  const auto& file = File(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Each pass needs a new walker, as the loop below runs the previous one to its end.
    RecordWalker walker(file.data(), file.size());
    RecordView view;
    std::uint32_t n = 0;
    while (walker.Next(&view)) n += view.dwActionDataSize;
    benchmark::DoNotOptimize(n);
  }
  Report(state, file);
}

// Walk, look up each type and decode its action data: what a full read of the file costs.
void BM_WalkAndDecode(benchmark::State& state) {
  const auto& file = File(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    RecordWalker walker(file.data(), file.size());
    RecordView view;
    std::size_t textBytes = 0;
    while (walker.Next(&view)) {
      Guid guid;
      // Copied out because action data of varying length precedes the record, so the GUID may lie
      // at an unaligned address.
      std::memcpy(&guid, &view.lpRecord->guidActionType, sizeof(guid));
      const int type = FindActionType(guid);
      DecodedAction action;
      (void)DecodeActionData(g_arrActionTypeInfo[type].layout, view.lpActionData, view.dwActionDataSize, &action);
      // Summing the lengths makes the result depend on the decoded texts without reading their
      // characters again.
      for (std::size_t t = 0; t < action.numberOfTexts; ++t) textBytes += action.texts[t].size();
    }
    benchmark::DoNotOptimize(textBytes);
  }
  Report(state, file);
}

}  // namespace

// The arguments here must match the two sizes File builds, because Report takes its record count
// from the argument.
BENCHMARK(BM_MemoryScan)->Arg(1000)->Arg(100000);
BENCHMARK(BM_RecordWalk)->Arg(1000)->Arg(100000);
BENCHMARK(BM_WalkAndDecode)->Arg(1000)->Arg(100000);
BENCHMARK_MAIN();

/*
 * Turns the recorder's text log into starts and events, polls it until enough starts are there,
 * and ends the processes it names. ReadRecorderLog parses the whole file afresh on each call and
 * the other two functions build on it, so no state is kept between calls. A file that cannot be
 * read gives an empty log.
 */
#include "recorder_log.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "driver.h"

const std::string& RecorderStart::operator[](const std::string& key) const {
  // Static, since the returned reference must outlive the call.
  static const std::string empty;
  auto it = fields.find(key);
  return it == fields.end() ? empty : it->second;
}

RecorderLog ReadRecorderLog(const std::string& path) {
  RecorderLog log;
  std::string bytes;
  if (!e2e::ReadFileBytes(path, &bytes)) return log;
  std::istringstream in(bytes);
  std::string line;
  RecorderStart current;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "[start]") {
      inBlock = true;
      current = {};
    } else if (line == "[end]") {
      if (inBlock) log.starts.push_back(current);
      inBlock = false;
    } else if (inBlock) {
      const auto eq = line.find('=');
      // Only the first '=' splits, so "cmdline=a.exe --x=1" keeps "a.exe --x=1" as its value.
      if (eq != std::string::npos) current.fields[line.substr(0, eq)] = line.substr(eq + 1);
    } else if (!line.empty()) {
      log.events.push_back(line);
    }
  }
  return log;
}

bool WaitForStarts(const std::string& path, std::size_t count, RecorderLog* log) {
  RecorderLog last;
  const bool ok = e2e::WaitUntil([&] {
    last = ReadRecorderLog(path);
    return last.starts.size() >= count;
  });
  if (log) *log = last;
  return ok;
}

void EndRecordedProcesses(const std::string& path) {
  for (const RecorderStart& start : ReadRecorderLog(path).starts) {
    // A missing pid reads as empty text and becomes 0, which is skipped.
    const DWORD pid = static_cast<DWORD>(std::strtoul(start["pid"].c_str(), nullptr, 10));
    if (pid == 0 || pid == GetCurrentProcessId()) continue;
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (h == nullptr) continue;
    // A process id may have been given to another program since: end only the recorder.
    char szImage[MAX_PATH] = {};
    DWORD cch = MAX_PATH;
    const bool same = QueryFullProcessImageNameA(h, 0, szImage, &cch) && lstrcmpiA(szImage, start["exe"].c_str()) == 0;
    // A wait of zero only asks whether the process still runs.
    if (same && WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
      TerminateProcess(h, 1);
      WaitForSingleObject(h, 5000);
    }
    CloseHandle(h);
  }
}

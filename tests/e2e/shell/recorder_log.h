// Reading the recorder's log: one block per start, one line per hot key message.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RecorderStart {
  std::map<std::string, std::string> fields;  // pid, exe, cmdline, cwd, startflags, show
  const std::string& operator[](const std::string& key) const;
};

struct RecorderLog {
  std::vector<RecorderStart> starts;
  std::vector<std::string> events;  // "sethotkey pid=.. value=0x....", "gethotkey ..."
};

// The log as it stands; a block still being written is left out.
RecorderLog ReadRecorderLog(const std::string& path);
// Waits until the log holds at least `count` starts; false on timeout.
bool WaitForStarts(const std::string& path, std::size_t count, RecorderLog* log = nullptr);
// Ends, by their process ids, the recorders of a log that are still running.
void EndRecordedProcesses(const std::string& path);

// The settings program's rollback journal as seen from outside: tavrtool reports one beside
// a file it checks or would build over, and the settings program's import and export do too.
#include <cstring>

#include "json/shortcutjson.h"
#include "store/journal.h"

bool IsJournalFile(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= sizeof kJournalMagic && std::memcmp(bytes.data(), kJournalMagic, sizeof kJournalMagic) == 0;
}

// The settings program names its journal FILE.journal, or, for a path too long for that in
// its path buffer, FILE with its last character replaced by '~'; which one it chose depends on the path as Windows spells it, so both are looked at
// (the second only when it holds a journal: "name.tv~" may be anything else).
std::string DescribeJournalBeside(const char* path) {
  char journal[4096];
  if (!MakeJournalPath(path, journal, sizeof journal)) return {};
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(journal, &bytes, &error)) {
    const std::size_t length = std::strlen(path);
    if (length >= sizeof journal) return {};
    std::memcpy(journal, path, length + 1);
    journal[length - 1] = '~';
    if (std::strcmp(journal, path) == 0 || !ReadWholeFile(journal, &bytes, &error) || !IsJournalFile(bytes)) return {};
  }
  if (IsJournalWhole(bytes.data(), bytes.size(), nullptr)) {
    return std::string("journal: ") + journal +
           " lies beside the file: a change of it was cut short, and the file may be torn; Tavrin writes the "
           "journal back (the file as it was before that change) when it next opens the file";
  }
  return std::string("journal: ") + journal +
         " lies beside the file, torn before its change began (the file was not touched); Tavrin removes it when "
         "it next opens the file";
}


// The command line of tavrtool: check, dump, build.
#include <cstring>

#include "tools/tavrtool/tavrtool.h"

namespace {

// Turns the command line into one of three operations and its outcome into an exit status.
// RunTavrtool picks Check, Dump or Build by the command word and exact argument count; they load
// their input through Read, which reports a failure itself. Results go to out and errors and
// warnings to err, both supplied by the caller. JournalBeside serves all three: Check counts a
// journal as a problem, Dump only warns of it, and Build refuses to go on before it has read the
// JSON.
constexpr int kExitOk = 0;
constexpr int kExitInvalid = 1;
// Covers files that cannot be read or written as well, and Build's refusal because of a journal.
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "Usage: tavrtool check FILE\n"
    "       tavrtool dump FILE\n"
    "       tavrtool build JSON OUT\n"
    "       tavrtool --help\n";

// Starts with an empty line because it is printed directly after kUsage.
constexpr char kHelp[] =
    "\n"
    "Checks, dumps and builds Tavrin shortcut data files (USER.tvr, Sample.dat).\n"
    "\n"
    "  check FILE      Checks the whole file: the header, the records back to back,\n"
    "                  every record's fields and its action data, and reports a\n"
    "                  journal left beside it (FILE.journal: a change that was cut\n"
    "                  short, which Tavrin takes back when it next opens the file).\n"
    "                  A valid file prints\n"
    "                  \"FILE: N records, valid\"; otherwise one line per problem,\n"
    "                  naming records by their zero-based numbers. A 0-byte file, which\n"
    "                  the programs read as a file without shortcuts, prints\n"
    "                  \"FILE: empty file (no header yet)\" and counts as valid.\n"
    "  dump FILE       Writes the records as JSON (UTF-8) to standard output.\n"
    "  build JSON OUT  Writes the data file OUT from JSON as dump writes it. OUT is\n"
    "                  replaced only by a complete new file; on any error it stays\n"
    "                  as it was. Refused while a journal lies beside OUT.\n"
    "\n"
    "JSON: {\"formatMark\": 8, \"records\": [ RECORD, ... ]}, each RECORD an object:\n"
    "  \"name\"         the shortcut's name (at most 255 characters; required)\n"
    "  \"enabled\"      true or false (default true)\n"
    "  \"hotKey\"       \"Win + Ctrl + Alt + Shift + KEY\" with the modifiers in that\n"
    "                 order, or \"modifiers\" (Alt 1, Ctrl 2, Shift 4, Win 8) and\n"
    "                 \"virtualKey\" numbers; given both ways, they must agree\n"
    "  \"type\"         the action type, e.g. \"StartProgram\" (or \"typeGuid\")\n"
    "  \"action\"       the action's fields, e.g. {\"commandLine\": \"notepad.exe\"};\n"
    "                 fields left out get what a new shortcut of the type gets\n"
    "  \"iconFile\", \"iconIndex\"  the icon (default: the type's own icon)\n"
    "  \"actionDataHex\" the action data as bytes, for data no field can describe\n"
    "Texts are stored in the Windows-1252 code page; other characters are refused.\n"
    "\n"
    "Exit status: 0 done (a valid file), 1 an invalid file or refused input,\n"
    "2 a usage error or a file that cannot be read or written.\n";

// Returns the status so that a caller can print the text and leave in one statement.
int Usage(std::FILE* err) {
  std::fputs(kUsage, err);
  std::fputs("Try 'tavrtool --help' for more.\n", err);
  return kExitUsage;
}

bool Read(const char* path, std::vector<std::uint8_t>* data, std::FILE* err) {
  std::string error;
  if (ReadWholeFile(path, data, &error)) return true;
  std::fprintf(err, "tavrtool: cannot read %s: %s\n", path, error.c_str());
  return false;
}

std::string Records(std::uint32_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

int Check(const char* path, std::FILE* out, std::FILE* err) {
  std::vector<std::uint8_t> data;
  if (!Read(path, &data, err)) return kExitUsage;
  CheckResult result = CheckDataFile(data.data(), data.size());
  if (IsJournalFile(data)) {
    result.bEmpty = false;
    result.problems = {"this is a rollback journal of the settings program, not a data file; check the data file "
                       "beside it"};
  }
  const std::string journal = DescribeJournalBeside(path);
  if (!journal.empty()) {
    result.bEmpty = false;
    result.problems.insert(result.problems.begin(), journal);
  }
  if (result.bEmpty) {
    std::fprintf(out, "%s: empty file (no header yet)\n", path);
    return kExitOk;
  }
  if (result.problems.empty()) {
    std::fprintf(out, "%s: %s, valid\n", path, Records(result.dwNumberOfRecords).c_str());
    return kExitOk;
  }
  for (const std::string& problem : result.problems) std::fprintf(out, "%s: %s\n", path, problem.c_str());
  const std::size_t n = result.problems.size();
  std::fprintf(out, "%s: not valid (%s %s)\n", path, std::to_string(n).c_str(), n == 1 ? "problem" : "problems");
  return kExitInvalid;
}

int Dump(const char* path, std::FILE* out, std::FILE* err) {
  std::vector<std::uint8_t> data;
  if (!Read(path, &data, err)) return kExitUsage;
  std::string json;
  std::string error;
  if (!DumpDataFile(data.data(), data.size(), &json, &error)) {
    std::fprintf(err, "tavrtool: %s: %s\n", path, error.c_str());
    return kExitInvalid;
  }
  std::fwrite(json.data(), 1, json.size(), out);
  const CheckResult check = CheckDataFile(data.data(), data.size());
  const std::string journal = DescribeJournalBeside(path);
  if (!journal.empty()) std::fprintf(err, "tavrtool: warning: %s: %s\n", path, journal.c_str());
  if (!check.problems.empty()) {
    std::fprintf(err, "tavrtool: warning: %s is not valid (see tavrtool check); dumped the records the programs read\n",
                 path);
  }
  return std::fflush(out) == 0 ? kExitOk : kExitUsage;
}

int Build(const char* jsonPath, const char* outPath, std::FILE* out, std::FILE* err) {
  // A journal is the only way back to a file whose change was cut short: never written over,
  // and its data file not replaced while it is there.
  std::vector<std::uint8_t> existing;
  std::string readError;
  if (ReadWholeFile(outPath, &existing, &readError) && IsJournalFile(existing)) {
    std::fprintf(err, "tavrtool: %s is a rollback journal of the settings program: not written over\n", outPath);
    return kExitUsage;
  }
  if (!DescribeJournalBeside(outPath).empty()) {
    std::fprintf(err,
                 "tavrtool: %s has a rollback journal beside it (a change was cut short): open it with Tavrin "
                 "first, which takes the change back; %s was not written\n",
                 outPath, outPath);
    return kExitUsage;
  }
  std::vector<std::uint8_t> text;
  if (!Read(jsonPath, &text, err)) return kExitUsage;
  std::vector<std::uint8_t> file;
  std::string error;
  const std::string_view json(reinterpret_cast<const char*>(text.data()), text.size());
  if (!BuildDataFile(json, &file, &error)) {
    std::fprintf(err, "tavrtool: %s: %s\n", jsonPath, error.c_str());
    return kExitInvalid;
  }
  if (!WriteFileReplacing(outPath, file, &error)) {
    std::fprintf(err, "tavrtool: cannot write %s: %s\n", outPath, error.c_str());
    return kExitUsage;
  }
  const CheckResult check = CheckDataFile(file.data(), file.size());
  std::fprintf(out, "%s: %s written\n", outPath, Records(check.dwNumberOfRecords).c_str());
  return kExitOk;
}

}  // namespace

int RunTavrtool(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  // Help that was asked for goes to out with status 0, while a wrong command line gets the short
  // usage on err with status 2.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                    std::strcmp(argv[1], "/?") == 0)) {
    std::fputs(kUsage, out);
    std::fputs(kHelp, out);
    return kExitOk;
  }
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) return Check(argv[2], out, err);
  // The exact count also guards the argv indexes: "tavrtool build a.json" has argc 3, matches no
  // command and falls through to Usage.
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2], out, err);
  if (argc == 4 && std::strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3], out, err);
  return Usage(err);
}

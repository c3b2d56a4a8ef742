// tavrtool: checks, dumps and builds shortcut data files. The work is done by the shared
// library of the file's text form (json/); this is its command line, which the tests and
// the fuzzer call too.
#pragma once

#include <cstdio>

#include "json/shortcutjson.h"

// The command line: `tavrtool check FILE`, `dump FILE`, `build JSON OUT`, `--help`.
// Returns the exit status: 0 success (a valid file), 1 an invalid file or refused input,
// 2 a usage error or a file that cannot be read or written.
int RunTavrtool(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

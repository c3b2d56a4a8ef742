#include "store/inifile.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) noexcept {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// One line of the text: [begin, end) without its line break; `next` is where the next
// line begins (the text's size after the last line).
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

Line LineAt(std::string_view text, std::size_t begin) noexcept {
  const std::size_t newline = text.find('\n', begin);
  Line line{begin, newline == std::string_view::npos ? text.size() : newline,
            newline == std::string_view::npos ? text.size() : newline + 1};
  if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
  return line;
}

// The section a "[Name]" line opens, or false for any other line.
bool SectionOf(std::string_view line, std::string_view* name) noexcept {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

// The name and raw value of a "Name=Value" line, or false for a comment or any other line.
bool EntryOf(std::string_view line, std::string_view* name, std::string_view* value) noexcept {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return false;
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return false;
  *name = Trim(trimmed.substr(0, equals));
  *value = Trim(trimmed.substr(equals + 1));
  return true;
}

std::size_t FirstLineStart(std::string_view text) noexcept {
  return text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
}

// Where a value lives in the text, as far as it was found.
struct Place {
  bool bSection = false;         // the section exists
  std::size_t afterSection = 0;  // behind its last value line (or its heading)
  bool bEntry = false;           // the name exists in it
  Line entry{};
};

Place FindPlace(std::string_view text, std::string_view section, std::string_view name) noexcept {
  Place place;
  bool bInside = false;
  for (std::size_t pos = FirstLineStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    const std::string_view content = text.substr(line.begin, line.end - line.begin);
    std::string_view heading;
    if (SectionOf(content, &heading)) {
      // Only the first section of the name counts; a later one is not read.
      if (bInside) break;
      bInside = SameName(heading, section);
      if (bInside) {
        place.bSection = true;
        place.afterSection = line.next;
      }
      continue;
    }
    std::string_view entryName;
    std::string_view entryValue;
    if (!bInside || !EntryOf(content, &entryName, &entryValue)) continue;
    place.afterSection = line.next;
    if (SameName(entryName, name)) {
      place.bEntry = true;
      place.entry = line;
      break;
    }
  }
  return place;
}

bool IsWritableName(std::string_view name) noexcept {
  if (name.empty() || Trim(name).size() != name.size() || name.front() == ';') return false;
  for (char c : name) {
    if (c == '=' || c == '[' || c == ']' || c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

// What a line break of this text is: the one its first line ends with.
std::string_view LineBreakOf(std::string_view text) noexcept {
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return "\r\n";
  return newline > 0 && text[newline - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
}

// What ends the line before `at` when it lacks its break: a lone CR there already is half of one.
std::string_view MissingBreak(const std::string& text, std::size_t at, std::string_view lineBreak) noexcept {
  if (at == 0 || text[at - 1] == '\n') return {};
  return text[at - 1] == '\r' ? std::string_view("\n") : lineBreak;
}

bool NeedsQuotes(std::string_view value) noexcept {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

}  // namespace

bool IsIniText(std::string_view text) noexcept {
  return text.size() <= kMaxIniFileSize && text.find('\0') == std::string_view::npos;
}

bool FindIniValue(std::string_view text, std::string_view section, std::string_view name,
                  std::string_view* value) noexcept {
  const Place place = FindPlace(text, section, name);
  if (!place.bEntry) return false;
  std::string_view entryName;
  std::string_view entryValue;
  if (!EntryOf(text.substr(place.entry.begin, place.entry.end - place.entry.begin), &entryName, &entryValue)) {
    return false;
  }
  if (entryValue.size() >= 2 && entryValue.front() == '"' && entryValue.back() == '"') {
    entryValue = entryValue.substr(1, entryValue.size() - 2);
  }
  *value = entryValue;
  return true;
}

bool IsWritableIniValue(std::string_view value) noexcept {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool SetIniValue(std::string* text, std::string_view section, std::string_view name, std::string_view value) {
  if (!IsWritableName(name) || !IsWritableName(section) || !IsWritableIniValue(value)) return false;
  const std::string_view lineBreak = LineBreakOf(*text);
  std::string entry(name);
  entry += '=';
  if (NeedsQuotes(value)) {
    entry += '"';
    entry += value;
    entry += '"';
  } else {
    entry += value;
  }

  const Place place = FindPlace(*text, section, name);
  if (place.bEntry) {
    text->replace(place.entry.begin, place.entry.end - place.entry.begin, entry);
    return true;
  }
  std::string insert;
  std::size_t at = place.afterSection;
  if (!place.bSection) {
    at = text->size();
    // A text that lacks its last line break gets one before the new section.
    insert += MissingBreak(*text, at, lineBreak);
    insert += '[';
    insert += section;
    insert += ']';
    insert += lineBreak;
  } else {
    insert += MissingBreak(*text, at, lineBreak);
  }
  insert += entry;
  insert += lineBreak;
  text->insert(at, insert);
  return true;
}

bool ParseIniNumber(std::string_view text, std::uint32_t* value) noexcept {
  std::uint32_t base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char c : text) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
      digit = static_cast<std::uint32_t>(LowerAscii(c) - 'a' + 10);
    } else {
      return false;
    }
    result = result * base + digit;
    if (result > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<std::uint32_t>(result);
  return true;
}

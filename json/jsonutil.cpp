#include "json/jsonutil.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "json/shortcutjson.h"
#include "store/textutil.h"

namespace {

// A first pass over the text that only looks for errors: nlohmann reports the position of
// a syntax error to a SAX handler's parse_error, and a handler also sees every key, which
// a finished document no longer shows twice.
class PrescanHandler {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  std::string error;

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(number_integer_t) { return Value(); }
  bool number_unsigned(number_unsigned_t) { return Value(); }
  bool number_float(number_float_t, const string_t&) { return Value(); }
  bool string(string_t&) { return Value(); }
  bool binary(binary_t&) { return Value(); }
  bool start_object(std::size_t) {
    Value();
    m_frames.push_back(Frame{false, 0, std::string(), {}});
    return true;
  }
  bool key(string_t& name) {
    Frame& frame = m_frames.back();
    if (!frame.keys.insert(name).second) {
      error = Where() + "duplicate key " + Quoted(name);
      return false;
    }
    frame.key = name;
    return true;
  }
  bool end_object() {
    m_frames.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Value();
    m_frames.push_back(Frame{true, 0, std::string(), {}});
    return true;
  }
  bool end_array() {
    m_frames.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 2, column 7: syntax error ..."
    std::string_view what(ex.what());
    const std::size_t close = what.find("] ");
    if (what.substr(0, 1) == "[" && close != std::string_view::npos) what.remove_prefix(close + 2);
    error = std::string(what);
    return false;
  }

 private:
  struct Frame {
    bool isArray;
    std::size_t next;  // an array's next element index
    std::string key;   // an object's current key
    std::set<std::string> keys;
  };
  std::vector<Frame> m_frames;

  bool Value() {
    if (!m_frames.empty() && m_frames.back().isArray) ++m_frames.back().next;
    return true;
  }

  // "record 2: "action": " for a key inside records[2].action, the way build names fields.
  std::string Where() const {
    std::string where;
    for (std::size_t i = 0; i + 1 < m_frames.size(); ++i) {
      const Frame& frame = m_frames[i];
      if (frame.isArray) {
        const std::size_t index = frame.next - 1;
        if (i == 1 && m_frames[0].key == "records") {
          where = "record " + std::to_string(index) + ": ";
        } else {
          where += "element " + std::to_string(index) + ": ";
        }
      } else if (!(i == 0 && frame.key == "records" && i + 1 < m_frames.size() && m_frames[i + 1].isArray)) {
        where += Quoted(frame.key) + ": ";
      }
    }
    return where;
  }
};

}  // namespace

std::string Quoted(std::string_view key) {
  std::string text = "\"";
  text += key;
  text += '"';
  return text;
}

bool ParseJson(std::string_view text, Json* out, std::string* error) {
  PrescanHandler handler;
  if (!Json::sax_parse(text.begin(), text.end(), &handler)) {
    if (error) *error = handler.error.empty() ? std::string("the JSON text cannot be read") : handler.error;
    return false;
  }
  Json document = Json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) {
    if (error) *error = "the JSON text cannot be read";
    return false;
  }
  if (out) *out = std::move(document);
  return true;
}

bool GetInteger(const Json& value, std::int64_t minimum, std::int64_t maximum, std::int64_t* out) {
  std::int64_t v = 0;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
    v = static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    v = value.get<std::int64_t>();
  } else {
    return false;
  }
  if (v < minimum || v > maximum) return false;
  if (out) *out = v;
  return true;
}

bool GetAnsiText(const Json& value, std::size_t maxLength, std::string* ansi, std::string* error) {
  if (!value.is_string()) {
    if (error) *error = "must be a text";
    return false;
  }
  const std::string& utf8 = value.get_ref<const std::string&>();
  if (std::memchr(utf8.data(), 0, utf8.size()) != nullptr) {
    if (error) *error = "holds a NUL character, which cannot be stored";
    return false;
  }
  std::string converted;
  std::uint32_t bad = 0;
  if (!Utf8ToAnsi(utf8, &converted, &bad)) {
    char text[96];
    SafeFormat(text, sizeof(text), "holds the character U+%04X, which the Windows-1252 code page lacks",
               static_cast<unsigned>(bad));
    if (error) *error = text;
    return false;
  }
  if (maxLength != 0 && converted.size() > maxLength) {
    if (error) {
      *error = "is " + std::to_string(converted.size()) + " characters long, over the limit of " +
               std::to_string(maxLength);
    }
    return false;
  }
  if (ansi) *ansi = std::move(converted);
  return true;
}

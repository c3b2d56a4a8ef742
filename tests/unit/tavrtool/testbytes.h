// Data files written out byte by byte, the way the format lays them down, so that the
// tests do not lean on the code they test.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tb {

using Bytes = std::vector<std::uint8_t>;
using GuidBytes = std::array<std::uint8_t, 16>;

// In the Windows in-memory layout: Data1 and the two 16-bit fields little-endian.
inline constexpr GuidBytes kSignature = {0x58, 0x32, 0x16, 0xF0, 0xAE, 0xDD, 0x00, 0x48,
                                         0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93};
// {B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}
inline constexpr GuidBytes kStartProgram = {0xC5, 0xC3, 0xBA, 0xB4, 0xD2, 0xF0, 0xC0, 0x48,
                                            0xAC, 0x81, 0x0D, 0x67, 0x8B, 0x35, 0x3C, 0xAC};
// {ABED449A-5379-44A4-B579-B843E37FDAED}
inline constexpr GuidBytes kSendEmail = {0x9A, 0x44, 0xED, 0xAB, 0x79, 0x53, 0xA4, 0x44,
                                         0xB5, 0x79, 0xB8, 0x43, 0xE3, 0x7F, 0xDA, 0xED};
// {45463FEE-0381-4914-B7D5-E8BE75972916}
inline constexpr GuidBytes kVolumeControl = {0xEE, 0x3F, 0x46, 0x45, 0x81, 0x03, 0x14, 0x49,
                                             0xB7, 0xD5, 0xE8, 0xBE, 0x75, 0x97, 0x29, 0x16};
// {6A6A63A8-483A-4E24-85AD-6F7850080D9C}
inline constexpr GuidBytes kDockWindow = {0xA8, 0x63, 0x6A, 0x6A, 0x3A, 0x48, 0x24, 0x4E,
                                          0x85, 0xAD, 0x6F, 0x78, 0x50, 0x08, 0x0D, 0x9C};
// {C9D2201F-79D0-4C94-980B-C5740F09AD8E}
inline constexpr GuidBytes kMDIWindowSizing = {0x1F, 0x20, 0xD2, 0xC9, 0xD0, 0x79, 0x94, 0x4C,
                                               0x98, 0x0B, 0xC5, 0x74, 0x0F, 0x09, 0xAD, 0x8E};
// {3CD1C23D-F1C5-4B08-ACD6-6C0A27863316}
inline constexpr GuidBytes kStartScreenSaver = {0x3D, 0xC2, 0xD1, 0x3C, 0xC5, 0xF1, 0x08, 0x4B,
                                                0xAC, 0xD6, 0x6C, 0x0A, 0x27, 0x86, 0x33, 0x16};
// {A3FE5C51-C776-4B27-9BAF-12A41AB93F31}
inline constexpr GuidBytes kPasteDateTime = {0x51, 0x5C, 0xFE, 0xA3, 0x76, 0xC7, 0x27, 0x4B,
                                             0x9B, 0xAF, 0x12, 0xA4, 0x1A, 0xB9, 0x3F, 0x31};
// {8557233A-EAA0-425B-B8CF-3FA2E874BFE5}
inline constexpr GuidBytes kOpenFolder = {0x3A, 0x23, 0x57, 0x85, 0xA0, 0xEA, 0x5B, 0x42,
                                          0xB8, 0xCF, 0x3F, 0xA2, 0xE8, 0x74, 0xBF, 0xE5};
// {6D091536-7592-48DC-80F1-76037C78A8EB}
inline constexpr GuidBytes kOpenURL = {0x36, 0x15, 0x09, 0x6D, 0x92, 0x75, 0xDC, 0x48,
                                       0x80, 0xF1, 0x76, 0x03, 0x7C, 0x78, 0xA8, 0xEB};
// Not a type of the catalogue.
inline constexpr GuidBytes kUnknown = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                       0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

// Stores the low byte first: 1397, or 0x575, becomes 75 05 00 00. It overwrites in place and
// neither grows the vector nor checks the range, so at + 4 must not exceed its size.
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// For example 2561 gives 01 0A 00 00.
inline Bytes Le32(std::uint32_t v) {
  Bytes b(4);
  Put32(b, 0, v);
  return b;
}

// Bytes of a text followed by its zero.
inline Bytes Z(const std::string& text) {
  // An empty text still gives one byte, the zero.
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

// Taking a braced list lets a call mix helper results with literal bytes such as {1, 2}.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The defaults make a record that check accepts, 560 + 4 = 564 bytes long, so a test sets only the
// fields it is about.
struct Rec {
  std::string name = "Shortcut";
  std::uint32_t enabled = 1;
  std::string iconFile;
  std::int32_t iconIndex = -101;
  std::uint32_t modifiers = 11;  // Win + Ctrl + Alt
  std::uint32_t virtualKey = 0x4E;
  GuidBytes guid = kDockWindow;
  Bytes data = Le32(6);
};

// Offsets: name 0, enabled 256, reserved 260, icon file 268, icon index 528, modifiers
// 532, key 536, type 540, data size 556, data 560.
inline Bytes RecordBytes(const Rec& r) {
  // Starting from zeros fills the reserved bytes and the space behind both texts, which check
  // requires to be zero.
  Bytes b(560, 0);
  // Copies no terminator and checks no length. The name must stay below 256 characters and the
  // icon file below 260, or the closing zero is lost and a longer text runs into the next field.
  std::memcpy(b.data(), r.name.data(), r.name.size());
  Put32(b, 256, r.enabled);
  std::memcpy(b.data() + 268, r.iconFile.data(), r.iconFile.size());
  // The cast keeps the bit pattern: -101 is stored as 9B FF FF FF.
  Put32(b, 528, static_cast<std::uint32_t>(r.iconIndex));
  Put32(b, 532, r.modifiers);
  Put32(b, 536, r.virtualKey);
  std::memcpy(b.data() + 540, r.guid.data(), 16);
  // Taken from the data, so the two agree at first; tests that need a wrong size overwrite it in
  // the finished file.
  Put32(b, 556, static_cast<std::uint32_t>(r.data.size()));
  b.insert(b.end(), r.data.begin(), r.data.end());
  return b;
}

// Signature 0, format mark 16, record count 20, file size 24.
inline Bytes Header(std::uint32_t count, std::uint32_t size) {
  // Count and size are written as given, without a comparison to real content. Bytes not set below
  // stay zero, among them the reserved ranges 18-19 and 28-255.
  Bytes b(256, 0);
  std::memcpy(b.data(), kSignature.data(), 16);
  b[16] = 8;
  Put32(b, 20, count);
  Put32(b, 24, size);
  return b;
}

// Builds the records first, because the header needs their total length: one default record gives
// 256 + 564 = 820. Without records the result is the bare 256-byte header.
inline Bytes File(const std::vector<Rec>& records) {
  Bytes body;
  for (const Rec& r : records) {
    const Bytes rb = RecordBytes(r);
    body.insert(body.end(), rb.begin(), rb.end());
  }
  Bytes file = Header(static_cast<std::uint32_t>(records.size()), static_cast<std::uint32_t>(256 + body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace tb

// The action types' and groups' GUIDs as the catalogue prints them, for tests that check the
// product's tables against them rather than against another table of the product.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/guid.h"

struct ExpectedActionType {
  const char* name;
  const char* guid;   // braced text form
  const char* group;  // the group's GUID, braced text form
};

inline constexpr char kInternetGroup[] = "{6A5B294E-7255-4C24-9DDF-12ABA5E0B635}";
inline constexpr char kWindowControlGroup[] = "{4D7660DC-DC0B-4A28-8630-EB0D065596D1}";
inline constexpr char kDisplayGroup[] = "{54B38964-53AB-4AB7-8459-800C81D5D4A2}";
inline constexpr char kMultimediaGroup[] = "{3DC57174-90CA-4A51-8DA5-5E289584D98C}";
inline constexpr char kTextGroup[] = "{0D82B9D7-BC98-4A4B-A2AE-20DB6439E428}";
inline constexpr char kWindowsShellGroup[] = "{C6DBC219-E6C6-4BBC-890E-50878E39EBC6}";
inline constexpr char kSystemGroup[] = "{CA85D082-8E37-43A1-9444-A777E1D02C70}";

// In catalogue order: the executors table and the settings program's registry share it.
inline constexpr ExpectedActionType kExpectedActionTypes[27] = {
    {"SendEmail", "{ABED449A-5379-44A4-B579-B843E37FDAED}", kInternetGroup},
    {"OpenURL", "{6D091536-7592-48DC-80F1-76037C78A8EB}", kInternetGroup},
    {"WindowSizing", "{83920C20-937D-4815-B691-9141BB3B00FB}", kWindowControlGroup},
    {"MDIWindowSizing", "{C9D2201F-79D0-4C94-980B-C5740F09AD8E}", kWindowControlGroup},
    {"DockWindow", "{6A6A63A8-483A-4E24-85AD-6F7850080D9C}", kWindowControlGroup},
    {"CascadeTileMDI", "{73F9F70B-4098-4784-A4C8-BE7321071EBD}", kWindowControlGroup},
    {"CascadeTileWindows", "{E961330F-0745-4C3C-8FDA-759BACCD6096}", kWindowControlGroup},
    {"SetVideoMode", "{A4468C2B-7CEB-4223-B238-96A553060C65}", kDisplayGroup},
    {"StartScreenSaver", "{3CD1C23D-F1C5-4B08-ACD6-6C0A27863316}", kDisplayGroup},
    {"SizeMoveWindow", "{5FE52072-41A9-494C-8E5A-70AB39425AB3}", kWindowControlGroup},
    {"CDAudio", "{45A27FCC-72B5-497F-9E75-3100D5DDF8ED}", kMultimediaGroup},
    {"PasteText", "{11D933E8-CA98-44C3-8BFE-A4A9011359F2}", kTextGroup},
    {"SoundOnOff", "{BEB38AE2-03BD-42DB-B3DE-F570023AC3A0}", kMultimediaGroup},
    {"MakeWindowTopmost", "{4E110854-15FF-48CF-85D8-A59D14E210CF}", kWindowControlGroup},
    {"VolumeControl", "{45463FEE-0381-4914-B7D5-E8BE75972916}", kMultimediaGroup},
    {"MonitorOnOff", "{07C0D394-F869-4193-AB9A-C3AEF779E91F}", kDisplayGroup},
    {"WinampControl", "{A3280662-3E03-4B54-9A6F-A0DAAA145B05}", kMultimediaGroup},
    {"PasteDateTime", "{A3FE5C51-C776-4B27-9BAF-12A41AB93F31}", kTextGroup},
    {"WMPControl", "{7D29FF8C-7C43-4184-AC1B-8A84BF2604FB}", kMultimediaGroup},
    {"StartProgram", "{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}", kWindowsShellGroup},
    {"OpenFolder", "{8557233A-EAA0-425B-B8CF-3FA2E874BFE5}", kWindowsShellGroup},
    {"OpenDoc", "{7778193D-0FA4-404D-9073-1710FF1809E3}", kWindowsShellGroup},
    {"MicOnOff", "{E4C50985-8CEE-4858-AC28-E2DD6D28BEBC}", kMultimediaGroup},
    {"Shutdown", "{11202A28-68FF-4E99-97FE-C8A097CFB121}", kSystemGroup},
    {"ControlPanel", "{1651CF5F-E4C8-4C4F-9DEE-04D15FBA3253}", kSystemGroup},
    {"MoveWindowToMonitor", "{1F6FDF31-4BE0-4525-826C-4363F274CAD5}", kWindowControlGroup},
    {"MediaKeys", "{EFC21849-D8F5-4BFD-8D03-CA5583919C61}", kMultimediaGroup},
};

// The 16 bytes of a braced GUID text in the Windows in-memory layout: the first three
// groups little-endian, the last two byte by byte.
inline Guid ExpectedGuid(const char* text) {
  const std::string s(text);
  auto hex = [&](std::size_t pos, std::size_t digits) {
    return std::strtoul(s.substr(pos, digits).c_str(), nullptr, 16);
  };
  Guid g{};
  g.Data1 = static_cast<std::uint32_t>(hex(1, 8));
  g.Data2 = static_cast<std::uint16_t>(hex(10, 4));
  g.Data3 = static_cast<std::uint16_t>(hex(15, 4));
  const std::size_t pos4[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(hex(pos4[i], 2));
  return g;
}

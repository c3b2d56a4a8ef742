// Filling the shortcut list at start-up, fast enough for ten thousand shortcuts.
//
// One item per record, exactly as AddRecordToListView appends them (image index = lParam =
// record number, the record's icon, name, keys, action and check box), but in bulk:
//   - each distinct icon location is loaded once and drawn once into a tile of each size;
//   - the tiles are copied into strips of many images, and each strip goes into its image
//     list with one ImageList_Add (adding icons one by one costs milliseconds per call);
//   - the items are inserted with the list's drawing switched off and the insertion guard
//     set once for all of them, and the status bar is set once at the end.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/win/records.h"

namespace {

// Images per strip: a strip of large icons is then 4 MB of colour, not 40.
constexpr int kTilesPerStrip = 1024;

// One image of one size as the image list would hold it: its colour pixels (32 bits,
// top-down rows) and its mask (one bit per pixel, set where the picture is transparent).
struct Tile {
  std::vector<std::uint32_t> color;
  std::vector<std::uint8_t> mask;  // cx / 8 bytes per row
};

// A bitmap of the given size and depth whose bits the program can write: top-down rows.
HBITMAP CreateBits(int cx, int cy, WORD wBitCount, void** ppBits) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } stInfo{};
  stInfo.header.biSize = sizeof(stInfo.header);
  stInfo.header.biWidth = cx;
  stInfo.header.biHeight = -cy;
  stInfo.header.biPlanes = 1;
  stInfo.header.biBitCount = wBitCount;
  stInfo.header.biCompression = BI_RGB;
  if (wBitCount == 1) {
    stInfo.colors[1] = RGBQUAD{255, 255, 255, 0};
    stInfo.header.biClrUsed = 2;
  }
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&stInfo), DIB_RGB_COLORS, ppBits, nullptr, 0);
}

constexpr std::size_t MaskStride(int cx) { return static_cast<std::size_t>((cx + 31) / 32) * 4; }

// Draws an icon into a tile the way an image list draws an icon it is given: the colour
// part (black where transparent) and the mask, each scaled to the tile's size.
Tile DrawTile(HICON hIcon, int cxy) {
  Tile stTile;
  const auto cPixels = static_cast<std::size_t>(cxy);
  stTile.color.assign(cPixels * cPixels, 0);
  stTile.mask.assign(cPixels / 8 * cPixels, 0xFF);
  HDC hDC = CreateCompatibleDC(nullptr);
  if (!hDC) return stTile;
  void* lpColor = nullptr;
  void* lpMask = nullptr;
  HBITMAP hColor = CreateBits(cxy, cxy, 32, &lpColor);
  HBITMAP hMask = CreateBits(cxy, cxy, 1, &lpMask);
  if (hColor && hMask && hIcon) {
    HGDIOBJ hOld = SelectObject(hDC, hColor);
    DrawIconEx(hDC, 0, 0, hIcon, cxy, cxy, 0, nullptr, DI_IMAGE);
    SelectObject(hDC, hMask);
    DrawIconEx(hDC, 0, 0, hIcon, cxy, cxy, 0, nullptr, DI_MASK);
    SelectObject(hDC, hOld);
    GdiFlush();
    std::memcpy(stTile.color.data(), lpColor, stTile.color.size() * sizeof(std::uint32_t));
    const auto* lpMaskRows = static_cast<const std::uint8_t*>(lpMask);
    const std::size_t cbRow = static_cast<std::size_t>(cxy / 8);
    for (int y = 0; y < cxy; ++y) {
      const auto row = static_cast<std::size_t>(y);
      std::memcpy(stTile.mask.data() + row * cbRow, lpMaskRows + row * MaskStride(cxy), cbRow);
    }
  }
  if (hColor) DeleteObject(hColor);
  if (hMask) DeleteObject(hMask);
  DeleteDC(hDC);
  return stTile;
}

// Appends the tiles tiles[order[0]], tiles[order[1]], ... to an image list, one strip of up
// to kTilesPerStrip images per ImageList_Add. False when the list did not take them all.
bool AddTiles(HIMAGELIST hList, int cxy, const std::vector<Tile>& tiles, const std::vector<std::size_t>& order) {
  const std::size_t cbTileRow = static_cast<std::size_t>(cxy / 8);
  for (std::size_t first = 0; first < order.size(); first += kTilesPerStrip) {
    const int n = static_cast<int>(std::min<std::size_t>(kTilesPerStrip, order.size() - first));
    void* lpColor = nullptr;
    void* lpMask = nullptr;
    HBITMAP hColor = CreateBits(cxy * n, cxy, 32, &lpColor);
    HBITMAP hMask = CreateBits(cxy * n, cxy, 1, &lpMask);
    bool bAdded = false;
    if (hColor && hMask) {
      auto* lpColorRows = static_cast<std::uint32_t*>(lpColor);
      auto* lpMaskRows = static_cast<std::uint8_t*>(lpMask);
      const std::size_t cColorRow = static_cast<std::size_t>(cxy) * static_cast<std::size_t>(n);
      const std::size_t cbMaskRow = MaskStride(cxy * n);
      for (int i = 0; i < n; ++i) {
        const Tile& stTile = tiles[order[first + static_cast<std::size_t>(i)]];
        for (int y = 0; y < cxy; ++y) {
          const auto row = static_cast<std::size_t>(y);
          std::memcpy(lpColorRows + row * cColorRow + static_cast<std::size_t>(i) * static_cast<std::size_t>(cxy),
                      stTile.color.data() + row * static_cast<std::size_t>(cxy), static_cast<std::size_t>(cxy) * 4);
          std::memcpy(lpMaskRows + row * cbMaskRow + static_cast<std::size_t>(i) * cbTileRow,
                      stTile.mask.data() + row * cbTileRow, cbTileRow);
        }
      }
      GdiFlush();
      bAdded = ImageList_Add(hList, hColor, hMask) >= 0;
    }
    if (hColor) DeleteObject(hColor);
    if (hMask) DeleteObject(hMask);
    if (!bAdded) return false;
  }
  return true;
}

struct IconLocation {
  int iIconIndex;
  std::string file;
};

// The icon location of a record, as AddRecordToListView reads it.
IconLocation LocationOf(const HOTKEY_RECORD* lpRecord) {
  char szIconFile[MAX_PATH] = {};
  int iIconIndex = 0;
  if (!GetHotKeyIcon(lpRecord, szIconFile, sizeof(szIconFile), &iIconIndex)) {
    szIconFile[0] = '\0';
    iIconIndex = -kDefaultItemIconId;
  }
  return {iIconIndex, szIconFile};
}

}  // namespace

int FillListViewFromDataFile() {
  const auto hLargeIcons = reinterpret_cast<HIMAGELIST>(SendMessageA(g_hListView, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  const auto hSmallIcons = reinterpret_cast<HIMAGELIST>(SendMessageA(g_hListView, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  std::vector<const HOTKEY_RECORD*> records;
  records.reserve(GetNumberOfRecords());
  for (HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord; lpRecord = GetNextRecord(lpRecord)) {
    records.push_back(lpRecord);
  }
  if (records.empty()) {
    SetItemStatusbarText();
    return 1;
  }

  // Icons: each distinct location loaded and drawn once. Names of icon files compare
  // without regard to case, as the file system does.
  std::vector<IconLocation> locations;
  std::map<std::pair<int, std::string>, std::size_t> known;
  std::vector<std::size_t> iconOfRecord;
  iconOfRecord.reserve(records.size());
  for (const HOTKEY_RECORD* lpRecord : records) {
    IconLocation stLocation = LocationOf(lpRecord);
    std::string key = stLocation.file;
    if (!key.empty()) CharLowerBuffA(key.data(), static_cast<DWORD>(key.size()));
    const auto found = known.emplace(std::make_pair(stLocation.iIconIndex, std::move(key)), locations.size());
    if (found.second) locations.push_back(std::move(stLocation));
    iconOfRecord.push_back(found.first->second);
  }
  std::vector<Tile> largeTiles;
  std::vector<Tile> smallTiles;
  for (const IconLocation& stLocation : locations) {
    HICON hLarge = nullptr;
    HICON hSmall = nullptr;
    LoadItemIcon(stLocation.iIconIndex, stLocation.file.c_str(), &hLarge, &hSmall);
    largeTiles.push_back(DrawTile(hLarge, 32));
    smallTiles.push_back(DrawTile(hSmall, 16));
    if (hLarge) DestroyIcon(hLarge);
    if (hSmall) DestroyIcon(hSmall);
  }
  const int iFirstImage = ImageList_GetImageCount(hLargeIcons);
  const bool bImages =
      AddTiles(hLargeIcons, 32, largeTiles, iconOfRecord) && AddTiles(hSmallIcons, 16, smallTiles, iconOfRecord);

  // Items, with the list's drawing off and the insertion guard on for the whole fill.
  SendMessageA(g_hListView, LVM_SETITEMCOUNT, static_cast<WPARAM>(records.size()), 0);
  SetWindowLongPtrA(g_hListView, GWLP_USERDATA, 1);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int iNumber = static_cast<int>(i);
    // Should the strips have failed, every item still has its number as image index, and the
    // images that are there keep their places.
    (void)InsertRecordItem(records[i], iNumber, bImages ? iFirstImage + iNumber : iNumber);
  }
  SetWindowLongPtrA(g_hListView, GWLP_USERDATA, 0);
  SetItemStatusbarText();
  return 1;
}

// The shortcut list's image lists: one image per distinct icon location, shared by the
// items that show it.
//
// At start-up each distinct location is loaded once and drawn once into a tile of each
// size; the tiles go into each image list in strips of many images, one ImageList_Add a
// strip (adding icons one by one costs milliseconds per call under Wine), and the lists are
// created at their final size, so that they never grow in steps.
#include "settings/listview_images.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "actions/dpi.h"
#include "actions/objects.h"
#include "actions/tools.h"
#include "settings/settings.h"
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

// The icon location of a record, as the list shows it.
IconLocation LocationOf(const HOTKEY_RECORD* lpRecord) {
  char szIconFile[MAX_PATH] = {};
  int iIconIndex = 0;
  if (!lpRecord || !GetHotKeyIcon(lpRecord, szIconFile, sizeof(szIconFile), &iIconIndex)) {
    szIconFile[0] = '\0';
    iIconIndex = -kDefaultItemIconId;
  }
  return {iIconIndex, szIconFile};
}

// Names of icon files compare without regard to case, as the file system does.
using LocationKey = std::pair<int, std::string>;
LocationKey KeyOf(const IconLocation& stLocation) {
  std::string key = stLocation.file;
  if (!key.empty()) CharLowerBuffA(key.data(), static_cast<DWORD>(key.size()));
  return {stLocation.iIconIndex, std::move(key)};
}

HIMAGELIST gs_hLargeIconsImageList = nullptr;
HIMAGELIST gs_hSmallIconsImageList = nullptr;
std::map<LocationKey, int> gs_images;  // the image of each location shown

// Room for the overlay images beside the icons.
constexpr int kOverlayRoom = 2;

// The images' sizes: 32 and 16 pixels at 96 DPI.
int LargeImageSize() { return ScaleForDpi(32); }
int SmallImageSize() { return ScaleForDpi(16); }

void AttachImageLists(int cImages) {
  gs_hLargeIconsImageList =
      ImageList_Create(LargeImageSize(), LargeImageSize(), ILC_MASK | ILC_COLOR16, cImages + kOverlayRoom, 32);
  gs_hSmallIconsImageList =
      ImageList_Create(SmallImageSize(), SmallImageSize(), ILC_MASK | ILC_COLOR16, cImages + kOverlayRoom, 32);
  // The list does not share its image lists: those it had are replaced and destroyed here.
  for (auto [iWhich, hList] : {std::pair{LVSIL_NORMAL, gs_hLargeIconsImageList}, std::pair{LVSIL_SMALL, gs_hSmallIconsImageList}}) {
    const auto hOld = reinterpret_cast<HIMAGELIST>(
        SendMessageA(g_hListView, LVM_SETIMAGELIST, static_cast<WPARAM>(iWhich), reinterpret_cast<LPARAM>(hList)));
    if (hOld && hOld != hList) ImageList_Destroy(hOld);
  }
}

}  // namespace

void ListImages_Reset() {
  gs_images.clear();
  gs_hLargeIconsImageList = nullptr;
  gs_hSmallIconsImageList = nullptr;
}

void ListImages_Create() {
  gs_images.clear();
  gs_hLargeIconsImageList = nullptr;
  gs_hSmallIconsImageList = nullptr;
}

std::vector<int> ListImages_Fill(const std::vector<const HOTKEY_RECORD*>& records) {
  std::vector<int> imageOf(records.size(), -1);
  std::vector<IconLocation> locations;
  std::vector<std::size_t> newLocations;  // indexes into locations of those without an image
  std::map<LocationKey, std::size_t> seen;
  std::vector<std::size_t> locationOf(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Shortcuts one after another mostly show one icon: the same bytes as the one before
    // need no lookup.
    if (i > 0 && records[i] && records[i - 1] && records[i]->iIconIndex == records[i - 1]->iIconIndex &&
        std::strncmp(records[i]->szIconFile, records[i - 1]->szIconFile, sizeof(records[i]->szIconFile)) == 0) {
      locationOf[i] = locationOf[i - 1];
      continue;
    }
    IconLocation stLocation = LocationOf(records[i]);
    const auto found = seen.emplace(KeyOf(stLocation), locations.size());
    if (found.second) locations.push_back(std::move(stLocation));
    locationOf[i] = found.first->second;
  }
  // A fill of a list that has no images yet makes the lists at their final size.
  if (!gs_hLargeIconsImageList || !gs_hSmallIconsImageList) AttachImageLists(static_cast<int>(locations.size()));
  std::vector<int> imageOfLocation(locations.size(), -1);
  for (const auto& [key, iLocation] : seen) {
    const auto known = gs_images.find(key);
    if (known != gs_images.end()) {
      imageOfLocation[iLocation] = known->second;
    } else {
      newLocations.push_back(iLocation);
    }
  }
  std::sort(newLocations.begin(), newLocations.end());
  if (!newLocations.empty()) {
    std::vector<Tile> largeTiles;
    std::vector<Tile> smallTiles;
    largeTiles.reserve(newLocations.size());
    smallTiles.reserve(newLocations.size());
    for (std::size_t iLocation : newLocations) {
      HICON hLarge = nullptr;
      HICON hSmall = nullptr;
      LoadItemIcon(locations[iLocation].iIconIndex, locations[iLocation].file.c_str(), &hLarge, &hSmall);
      largeTiles.push_back(DrawTile(hLarge, LargeImageSize()));
      smallTiles.push_back(DrawTile(hSmall, SmallImageSize()));
      if (hLarge) DestroyIcon(hLarge);
      if (hSmall) DestroyIcon(hSmall);
    }
    std::vector<std::size_t> order(newLocations.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const int iFirstImage = ImageList_GetImageCount(gs_hLargeIconsImageList);
    if (ImageList_GetImageCount(gs_hSmallIconsImageList) == iFirstImage &&
        AddTiles(gs_hLargeIconsImageList, LargeImageSize(), largeTiles, order) &&
        AddTiles(gs_hSmallIconsImageList, SmallImageSize(), smallTiles, order)) {
      for (std::size_t i = 0; i < newLocations.size(); ++i) {
        const int iImage = iFirstImage + static_cast<int>(i);
        imageOfLocation[newLocations[i]] = iImage;
        gs_images.emplace(KeyOf(locations[newLocations[i]]), iImage);
      }
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) imageOf[i] = imageOfLocation[locationOf[i]];
  return imageOf;
}

int ListImages_ImageOfLocation(int iIconIndex, LPCSTR lpszIconFile) {
  const IconLocation stLocation{iIconIndex, lpszIconFile ? lpszIconFile : ""};
  LocationKey key = KeyOf(stLocation);
  const auto known = gs_images.find(key);
  if (known != gs_images.end()) return known->second;
  if (!gs_hLargeIconsImageList || !gs_hSmallIconsImageList) return -1;
  HICON hLarge = nullptr;
  HICON hSmall = nullptr;
  LoadItemIcon(stLocation.iIconIndex, stLocation.file.c_str(), &hLarge, &hSmall);
  // Both lists keep the same number of images, so that an index means one icon in both.
  int iImage = -1;
  if (ImageList_GetImageCount(gs_hLargeIconsImageList) == ImageList_GetImageCount(gs_hSmallIconsImageList)) {
    iImage = ImageList_AddIcon(gs_hLargeIconsImageList, hLarge);
    if (iImage >= 0 && ImageList_AddIcon(gs_hSmallIconsImageList, hSmall) != iImage) {
      ImageList_Remove(gs_hLargeIconsImageList, iImage);
      iImage = -1;
    }
  }
  if (hLarge) DestroyIcon(hLarge);
  if (hSmall) DestroyIcon(hSmall);
  if (iImage >= 0) gs_images.emplace(std::move(key), iImage);
  return iImage;
}

int ListImages_ImageOf(const HOTKEY_RECORD* lpRecord) {
  const IconLocation stLocation = LocationOf(lpRecord);
  return ListImages_ImageOfLocation(stLocation.iIconIndex, stLocation.file.c_str());
}

bool ListImages_SetOverlay(int iOverlay, HICON hLarge, HICON hSmall) {
  if (!gs_hLargeIconsImageList || !gs_hSmallIconsImageList || iOverlay < 1 || iOverlay > 15) return false;
  if (ImageList_GetImageCount(gs_hLargeIconsImageList) != ImageList_GetImageCount(gs_hSmallIconsImageList)) return false;
  const int iImage = ImageList_AddIcon(gs_hLargeIconsImageList, hLarge);
  if (iImage < 0) return false;
  if (ImageList_AddIcon(gs_hSmallIconsImageList, hSmall) != iImage) {
    ImageList_Remove(gs_hLargeIconsImageList, iImage);
    return false;
  }
  return ImageList_SetOverlayImage(gs_hLargeIconsImageList, iImage, iOverlay) &&
         ImageList_SetOverlayImage(gs_hSmallIconsImageList, iImage, iOverlay);
}

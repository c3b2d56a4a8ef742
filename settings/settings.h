// The settings program's main window: process-wide values and what its modules (main,
// listview, toolbar, stbar, menu) call of each other.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "actions/tools_settings.h"
#include "resources/tavrin_ids.h"

struct HOTKEY_RECORD;

// Versions of the system libraries as major * 65536 + minor.
inline constexpr DWORD kVersion470 = 0x40046;
inline constexpr DWORD kVersion471 = 0x40047;
inline constexpr DWORD kVersion580 = 0x50050;

inline constexpr char kMainWindowClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
inline constexpr char kMainWindowTitle[] = "Tavrin";
inline constexpr char kDefaultBackgroundFile[] = "Background1.gif";
inline constexpr std::size_t kBackgroundPathSize = 260;
// The main window's position when none is saved (or the saved one is on no display).
inline constexpr DWORD kDefaultPosX = 132;
inline constexpr DWORD kDefaultPosY = 132;

// Program settings; each member bears the name of its value (tools_settings.h says where
// the values live).
struct SETTINGS {
  DWORD PosX;
  DWORD PosY;
  DWORD PosWidth;
  DWORD PosHeight;
  DWORD IsMaximized;  // in memory the show command: SW_SHOWMAXIMIZED or SW_SHOWNORMAL
  DWORD IsToolbarVisible;
  DWORD IsToolbarHaveText;
  DWORD IsToolbarLargeIcons;
  DWORD IsStatusbarVisible;
  DWORD IsTrayIconVisible;
  DWORD ViewMode;  // in memory the view command, 211 to 214
  DWORD SortMode;  // in memory the sort command, 215 to 218 or IDC_SORTBYSTATUS
  DWORD IsEnabledFirst;
  DWORD IsReverseSort;
  DWORD IsBackgroundImageVisible;
  char BackgroundImage[kBackgroundPathSize];
  DWORD ColumnShortcutWidth;
  DWORD ColumnKeysWidth;
  DWORD ColumnActionWidth;
  DWORD Column0;
  DWORD Column1;
  DWORD Column2;
  DWORD ColumnStatusWidth;
  DWORD Column3;
};

extern HINSTANCE g_hInstance;
extern HWND g_hMainWindow;
extern HMENU g_hMainMenu;
extern HWND g_hListView;
extern HWND g_hToolbar;
extern HWND g_hToolbarTooltip;
extern HWND g_hStatusbar;
extern DWORD g_ComCtl32Version;
extern DWORD g_SHLWAPIVersion;
extern DWORD g_Shell32Version;
extern SETTINGS g_stSettings;

// ---- main (main.cpp, regsettings.cpp, executor messages) ----------------------------

// The whole program: start-up, message loop, end. `lpszCmdLine` is the command line
// without the program name. Returns the exit code.
int TavrinMain(HINSTANCE hInstance, LPCSTR lpszCmdLine);

int LoadSettings();
int SaveSettings();
int CreateMainWindow();
int CreateMainWindowControls();
int ResizeMainWindowControls();
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
int ProcessMainWindowCommands(UINT uId);
int UnInitializeProgram();
// One DWORD setting read or written through the settings layer (tools_settings.h).
int GetRegDWORDValue(LPCSTR lpszValueName, DWORD* lpdwValue);
int SetRegDWORDValue(LPCSTR lpszValueName, DWORD dwValue);
int ToggleTrayIcon();
DWORD GetComCtl32Version();
DWORD GetSHLWAPIVersion();
DWORD GetShell32Version();
int ShellExecuteOpen(LPCSTR lpszFile);
// The maker's web site and mail address (Help menu and About box), and as users read them.
inline constexpr char kWebSiteAddress[] = "https://www.brellic.com/tavrin/";
inline constexpr char kFeedbackAddress[] = "mailto:support@brellic.com?subject=Tavrin";
inline constexpr char kWebSiteAddressText[] = "www.brellic.com/tavrin";
inline constexpr char kFeedbackAddressText[] = "support@brellic.com";
// The About box (dialog 237), run modally over the main window.
INT_PTR CALLBACK AboutDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Whether the list view of this system can show a background picture.
[[nodiscard]] bool IsBackgroundImageSupported();
// The show command when maximized or normal, and the window rectangle remembered.
void RememberWindowPlacement(bool bPosition, bool bSize);

// Around a change of the file and a dialog's OK, Apply or Finish: a close of the main window
// asked for meanwhile waits until the outermost EndBusy (BusyScope keeps the pair).
void BeginBusy();
void EndBusy();
struct BusyScope {
  BusyScope() { BeginBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { EndBusy(); }
};

// Messages to the executor's hidden window (executor/protocol.h). Sent with a limit of about
// two seconds: the answer, or 0 when no executor runs, it is hung or it did not answer in time.
LRESULT SendMessageToExecutor(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// Flushes the data file and asks the executor to reload it; posted: the settings window does
// not wait for the executor to register the keys.
void Send_WM_DATAFILEUPDATED();
// The executor lets go of every hot key until ResumeExecutorHotKeys or until this program
// ends; it has let go when the call returns (unless it did not answer in time).
void SuspendExecutorHotKeys();
void ResumeExecutorHotKeys();
// Whether the executor says another program or the system holds the combination:
// kHotKeyFree, kHotKeyTaken, or 0 when it cannot say (none runs, an older one, no answer).
LRESULT AskExecutorAboutHotKey(UINT fsModifiers, UINT vk);

// ---- list (listview*.cpp, search.cpp) ----------------------------------------------

// The list is an owner-data list: it holds no items of its own. The program keeps the
// records' display order and the items a search shows (listview_model.h), and the list asks
// for every text, image and check box. Item indexes change with every sort and search; a
// record is known by its number, which GetListViewItemRecord gives for an item.
int CreateMainWindowListView();
// The list's model and images forgotten (the list control went with the main window).
void DestroyListViewModel();
int AddImageListsToListView();
// The image of an icon location in both image lists, added when no item shows it yet.
int AddIconToImageLists(int iIconIndex, LPCSTR lpszIconFile);
// The record just appended to the file gets its item, the last one whatever the sort.
int AddRecordToListView(const HOTKEY_RECORD* lpRecord);
// A shortcut just made: its item appended as AddRecordToListView does, made the focused and
// only selected item and scrolled into view, the status bar and toolbar set for it.
int ShowNewRecordInListView(const HOTKEY_RECORD* lpRecord);
// The record's icon is now this location: its item shows the image of it (one image per
// distinct location; an image no longer used stays until the next start).
int ChangeListViewItemIcon(int iIconIndex, LPCSTR lpszIconFile, int iItem, int iRecord);
// A record changed in the file (name, icon, keys, action, enabled flag, or its action data
// moved the records behind it): its item shows it as it is now, and it stays in view while a
// search is active. The list is not re-sorted.
void RefreshListViewRecord(DWORD dwRecord);
// Rebuilds the list from the data file after any change of the store (undo, redo, import,
// duplicate ...), keeping the sort, the search and the view: the records numbered in
// lpdwSelect (cSelect of them) become the selection, the first one focused and scrolled into
// view, and they stay in view while a search is active. With lpdwSelect null the selected
// records keep their selection where their numbers still exist.
void RefreshListView(const DWORD* lpdwSelect, std::size_t cSelect);
// The record number of an item, or 0xFFFFFFFF; the item of a record, or -1 when not shown.
[[nodiscard]] DWORD GetListViewItemRecord(int iItem);
[[nodiscard]] int GetListViewRecordItem(DWORD dwRecord);
// The same for another process, which cannot read an owner-data item's lParam: sent to the
// main window with the item index in wParam, it returns the record number or -1.
inline constexpr UINT WM_APP_GETITEMRECORD = WM_APP + 290;
// An overlay on the items' icons (1 to 15; 0 none), asked for each record as it is drawn,
// and the image of an overlay, added to both image lists.
using ListOverlayProvider = UINT (*)(DWORD dwRecord);
void SetListViewOverlayProvider(ListOverlayProvider pfnOverlay);
bool SetListViewOverlayImage(int iOverlay, HICON hLarge, HICON hSmall);
int ChangeListViewMode(UINT uViewMode);
int SetListViewSort(UINT uSortMode);
int ToggleShowEnabledFirst();
int ToggleReverseSort();
int ResortListViewItems();
// The sort's comparison of two records by number, with the sort command.
int CALLBACK ListViewCompareFunc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
int ClearListViewSelection();
int EditItemText();
// Ends a rename in progress, keeping the typed name (before a command reads the records).
void EndLabelEdit();
int DeleteItemFromListView(int iItem, DWORD dwRecordNumber);
int UpdateListViewColors();
int SetListViewBackgroundImage();
int ToggleListViewBackground();
int SelectBackgroundImageFile();
int ListViewContextMenu(LPARAM lPoint);
int ItemContextMenu(LPARAM lPoint);
int ListView_WM_NOTIFY(const NMHDR* lpHeader, LRESULT* lpResult);
int DeleteShortcut();
// Reads the column widths / the column order into the settings.
void ReadListViewColumnWidths();
void ReadListViewColumnOrder();
// Bytes of the longest start of the text within cbMax bytes that ends where a character of
// the code page ends (a double-byte character is never cut in two).
std::size_t CharBoundaryLength(const char* lpszText, std::size_t cbMax, UINT uCodePage);

// The search: shows only the shortcuts whose name, keys, action text or target contains
// the text, ignoring case (empty or null: all of them). The selection and sort stay.
void SetListViewSearch(LPCSTR lpszText);
// Makes what the search looks at, before the first keystroke.
void PrepareListViewSearch();
// The number of items a search shows, or -1 while no search is active.
[[nodiscard]] int ListViewSearchedCount();

// The search box (search.cpp): a child of the main window at the right of the toolbar, or
// above the list while the toolbar is hidden.
extern HWND g_hSearchBox;
int CreateMainWindowSearchBox();
// The height the search box takes above the list (0 while it sits on the toolbar) and its
// place, laid out by ResizeMainWindowControls.
int LayoutSearchBox(int cxClient, int cyToolbar);
// The height it would take above the list at that width (for the smallest window).
[[nodiscard]] int SearchBoxRowHeight(int cxClient, int cyToolbar);
// Ctrl+F, F3: the focus into the box, its text selected.
void FocusSearchBox();
// Whether a key message is for the search box (the accelerators leave it alone).
[[nodiscard]] bool IsSearchBoxMessage(const MSG* lpMsg);
int SearchBox_WM_COMMAND(WPARAM wParam, LPARAM lParam);

// ---- toolbar (toolbar.cpp) ---------------------------------------------------------

int CreateMainWindowToolbar();
int GetToolbarButtonWidth();
int Toolbar_WM_NOTIFY(const NMHDR* lpHeader, LRESULT* lpResult);
LRESULT ToolbarDropdownMenu(const NMHDR* lpHeader);
int ToolbarShowTooltip(UINT uId, NMHDR* lpHeader);
int ToolbarContextMenu(LPARAM lPoint);
int ToggleToolbar();
int ToggleToolbarText();
int ToggleToolbarIconsSize();
int EnableToolbarItemItems();
// Destroys the toolbar and creates it again from the settings (labels, icon size, colours).
void RecreateToolbar();

// ---- status bar (stbar.cpp) --------------------------------------------------------

int CreateMainWindowStatusbar();
void SetMenuHint(UINT uId);
int ToggleStatusbar();
int SetItemStatusbarText();
// The hint text of a menu command into the buffer.
void GetMenuHintText(UINT uId, LPSTR lpszBuffer, std::size_t cbBuffer);
// The selection summary for the status bar's two parts, each of cbPart bytes.
void BuildSelectionSummary(LPSTR lpszPart0, LPSTR lpszPart1, std::size_t cbPart);

// ---- menus (menu.cpp) --------------------------------------------------------------

int SetItemMenuItemsState(HMENU hMenu);
// The texts and states of Undo and Redo ("&Undo Rename\tCtrl+Z", greyed when there is nothing).
void SetEditMenuItems(HMENU hMenu);
int SetBackgroundMenuItems(HMENU hMenu);
int SetToolbarMenuItems(HMENU hMenu);
int MakePropertiesDefault(HMENU hMenu);
int CheckViewMenuItem(HMENU hMenu);
int CheckSortMenuItem(HMENU hMenu);
// Check mark of one item from a flag.
void CheckMenuItemFlag(HMENU hMenu, UINT uId, DWORD dwFlag);
// The main menu's initial check marks and states.
void InitMainMenu();

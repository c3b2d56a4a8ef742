// The Action page: the first page of the wizard, a tree of the action groups and types under
// one root, from which the user picks the action of a new shortcut.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "actions/dpi.h"
#include "actions/objects.h"
#include "actions/tools.h"
#include "resources/wizard_ids.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/textutil.h"

namespace {

// The page's state is kept in these globals, so only one Action page can exist at a time.
// WM_INITDIALOG fills them and WM_DESTROY resets them, except for the tree's original procedure.
HWND gs_hActionPage = nullptr;
HWND gs_hTreeView = nullptr;
HIMAGELIST gs_hTreeViewImageList = nullptr;
HTREEITEM gs_hRootItem = nullptr;
// One entry per element of g_arrGroups, null until that group is in the tree.
HTREEITEM* gs_arrGroupsTreeItems = nullptr;
// Kept after WM_DESTROY, since the tree is destroyed after the page and its last messages still
// pass through TreeSubClassFunc.
WNDPROC gs_lpOriginalTreeProc = nullptr;
// False while the tree is being filled, so that the notification handler lets the root be opened
// the first time; true afterwards, when the root may no longer be folded.
BOOL gs_bTreeViewCreated = FALSE;

constexpr char kRootText[] = "Actions";
constexpr std::size_t kItemTextSize = 260;

// Returns the image's index in the list, or -1 when no icon was loaded or it could not be added.
// The list keeps its own copy, so the icon is destroyed here.
int AddIconToTreeViewImageList(LPCSTR lpszIconFile, int iIconIndex) {
  HICON hSmall = nullptr;
  LoadItemIcon(iIconIndex, lpszIconFile, nullptr, &hSmall);
  const int iImage = hSmall ? ImageList_AddIcon(gs_hTreeViewImageList, hSmall) : -1;
  if (hSmall) DestroyIcon(hSmall);
  return iImage;
}

// lParam is the type's index for an action type and 0 for the root and the groups. As 0 is also a
// valid type index, lParam cannot tell a group from a type; HasChild does that.
HTREEITEM InsertTreeItem(HTREEITEM hParent, HTREEITEM hAfter, LPCSTR lpszText, int iImage, LPARAM lParam) {
  TVINSERTSTRUCTA stInsert{};
  stInsert.hParent = hParent;
  stInsert.hInsertAfter = hAfter;
  stInsert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  stInsert.item.pszText = const_cast<LPSTR>(lpszText);
  stInsert.item.iImage = iImage;
  stInsert.item.iSelectedImage = iImage;
  stInsert.item.lParam = lParam;
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(gs_hTreeView, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stInsert)));
}

// Returns the tree item of a group, inserting it and its missing ancestors from the top down. For
// a group B inside A, the calls go B, A, null GUID; the null GUID gives the root, then A is
// inserted under it and B under A. Null means that the group is unknown or its chain of parents
// does not reach the root.
HTREEITEM AddGroup(const Guid& guidGroup, int nDepth = 0) {
  if (GuidIsNull(guidGroup)) {
    if (!gs_hRootItem) {
      gs_hRootItem = InsertTreeItem(TVI_ROOT, TVI_FIRST, kRootText, AddIconToTreeViewImageList("", -kDefaultItemIconId), 0);
    }
    return gs_hRootItem;
  }
  const int nGroup = FindGroupIndex(guidGroup);
  // A group table that names itself as its own ancestor ends here rather than recursing.
  if (nGroup < 0 || !gs_arrGroupsTreeItems || nDepth > static_cast<int>(g_dwNumberOfGroups)) return nullptr;
  // Types that share a group find the item made for the first of them.
  if (gs_arrGroupsTreeItems[nGroup]) return gs_arrGroupsTreeItems[nGroup];
  const ACTION_GROUP& stGroup = g_arrGroups[nGroup];
  HTREEITEM hParent = AddGroup(stGroup.guidParent, nDepth + 1);
  if (!hParent) return nullptr;
  const int iImage = AddIconToTreeViewImageList(stGroup.szIconFile, stGroup.iIconIndex);
  // Siblings are sorted by name, so the order of the tables does not show in the tree.
  gs_arrGroupsTreeItems[nGroup] = InsertTreeItem(hParent, TVI_SORT, stGroup.szName, iImage, 0);
  return gs_arrGroupsTreeItems[nGroup];
}

void AddItem(UINT uType) {
  const HOTKEY_OBJECT& stType = g_pHotKeyObjectsTable[uType];
  HTREEITEM hGroup = AddGroup(stType.guidGroup);
  // A type whose group cannot be placed is left out of the tree.
  if (!hGroup) return;
  char szName[kItemTextSize] = "";
  char szIconFile[kItemTextSize] = "";
  int iIconIndex = -kDefaultItemIconId;
  // Both callbacks are optional; without them the empty name and the default icon set above stand.
  if (stType.pfnGetRecommendedDescription) stType.pfnGetRecommendedDescription(nullptr, szName, sizeof(szName));
  if (stType.pfnGetRecommendedIcon) stType.pfnGetRecommendedIcon(nullptr, szIconFile, sizeof(szIconFile), &iIconIndex);
  const int iImage = AddIconToTreeViewImageList(szIconFile, iIconIndex);
  // The index stored here is what ActionPage_PSN_WIZNEXT reads back and hands to ChooseActionType.
  InsertTreeItem(hGroup, TVI_SORT, szName, iImage, static_cast<LPARAM>(uType));
}

void AddItemsToTree() {
  gs_arrGroupsTreeItems = static_cast<HTREEITEM*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HTREEITEM) * (g_dwNumberOfGroups ? g_dwNumberOfGroups : 1)));
  gs_hRootItem = nullptr;
  // 16 by 16 pixels at 96 DPI.
  gs_hTreeViewImageList = ImageList_Create(ScaleForDpi(16), ScaleForDpi(16), ILC_MASK | ILC_COLOR8, 32, 32);
  SendMessageA(gs_hTreeView, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(gs_hTreeViewImageList));
  for (UINT uType = 0; uType < g_uNumberOfObjects; ++uType) AddItem(uType);
  if (gs_hRootItem) SendMessageA(gs_hTreeView, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(gs_hRootItem));
}

// Tells groups from types: a group is inserted only on the way to a type beneath it, so an item
// without children is taken as a type.
bool HasChild(HTREEITEM hItem) {
  return hItem && SendMessageA(gs_hTreeView, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hItem)) != 0;
}

HTREEITEM SelectedItem() {
  return reinterpret_cast<HTREEITEM>(SendMessageA(gs_hTreeView, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Next is enabled only for an action type. Back is never offered, this being the first page.
void SetButtonsFor(HTREEITEM hItem) {
  const LPARAM lButtons = (hItem && !HasChild(hItem)) ? PSWIZB_NEXT : 0;
  SendMessageA(GetParent(gs_hActionPage), PSM_SETWIZBUTTONS, 0, lButtons);
}

// Makes a double click on an action type work like Next. Every message still goes on to the tree's
// own procedure.
LRESULT CALLBACK TreeSubClassFunc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_LBUTTONDBLCLK) {
    TVHITTESTINFO stHit{};
    // The coordinates are signed: without the cast, -1 would arrive as 65535.
    stHit.pt.x = static_cast<short>(LOWORD(lParam));
    stHit.pt.y = static_cast<short>(HIWORD(lParam));
    const auto hItem =
        reinterpret_cast<HTREEITEM>(SendMessageA(hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&stHit)));
    // Clicks on the indent, the expand button or the space beside the text do not count.
    if (hItem && (stHit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) && !HasChild(hItem)) {
      // Post, so that the tree has finished with the click before the page goes.
      PostMessageA(GetParent(gs_hActionPage), PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    }
  }
  return CallWindowProcA(gs_lpOriginalTreeProc, hWnd, uMsg, wParam, lParam);
}

void ActionPage_WM_INITDIALOG(HWND hDlg) {
  gs_hTreeView = GetDlgItem(hDlg, IDC_ACTIONTREE);
  AddItemsToTree();
  SetFocus(gs_hTreeView);
  // Subclassed only once the tree is filled; the original procedure is needed from the first
  // message on.
  gs_lpOriginalTreeProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(gs_hTreeView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeSubClassFunc)));
  gs_bTreeViewCreated = TRUE;
  MovePageControlsForHost(hDlg);
}

int ActionPage_PSN_WIZNEXT(HWND hDlg) {
  HTREEITEM hItem = SelectedItem();
  // -1 keeps the wizard on this page. The test is repeated here because Next can also be pressed
  // by the message that a double click posts.
  if (!hItem || HasChild(hItem)) return -1;
  TVITEMA stItem{};
  stItem.mask = TVIF_PARAM;
  stItem.hItem = hItem;
  if (!SendMessageA(gs_hTreeView, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem))) return -1;
  // The answer goes back to the wizard as the reply to PSN_WIZNEXT, so it decides whether and
  // where the wizard moves on.
  return ChooseActionType(GetParent(hDlg), static_cast<int>(stItem.lParam));
}

// Returns whether the notification was handled, with its reply.
bool ActionPage_WM_NOTIFY(HWND hDlg, const NMHDR* lpHeader, LRESULT* lpResult) {
  if (lpHeader->hwndFrom == gs_hTreeView) {
    switch (lpHeader->code) {
      case TVN_ITEMEXPANDINGA:
      case TVN_ITEMEXPANDINGW: {
        // The root stays open: both forms carry the item's handle at the same place.
        const auto* lpTree = reinterpret_cast<const NMTREEVIEWA*>(lpHeader);
        // TRUE refuses the change. The root was opened before the flag was set, so in practice
        // this refuses folding.
        if (gs_bTreeViewCreated && lpTree->itemNew.hItem == gs_hRootItem) {
          *lpResult = TRUE;
          return true;
        }
        return false;
      }
      case TVN_ITEMEXPANDEDA:
      case TVN_ITEMEXPANDEDW: {
        // Some tree controls fold the item even when the folding was refused: open it again.
        const auto* lpTree = reinterpret_cast<const NMTREEVIEWA*>(lpHeader);
        if (gs_bTreeViewCreated && lpTree->itemNew.hItem == gs_hRootItem && (lpTree->action & TVE_COLLAPSE)) {
          // Posted, so that the tree finishes folding first. An item that was expanded once sends
          // no expanding notification for TVM_EXPAND, so the refusal above does not stop this.
          PostMessageA(gs_hTreeView, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(gs_hRootItem));
        }
        return false;
      }
      case TVN_SELCHANGEDA:
      case TVN_SELCHANGEDW:
        SetButtonsFor(reinterpret_cast<const NMTREEVIEWA*>(lpHeader)->itemNew.hItem);
        *lpResult = 0;
        return true;
      default: return false;
    }
  }
  switch (lpHeader->code) {
    case PSN_SETACTIVE:
      // The tree keeps its selection while other pages show, so Next must be set to match it on
      // return.
      SetButtonsFor(SelectedItem());
      *lpResult = 0;
      return true;
    case PSN_WIZNEXT:
      *lpResult = ActionPage_PSN_WIZNEXT(hDlg);
      return true;
    default: return false;
  }
}

void ActionPage_WM_DESTROY() {
  if (gs_arrGroupsTreeItems) HeapFree(GetProcessHeap(), 0, gs_arrGroupsTreeItems);
  gs_arrGroupsTreeItems = nullptr;
  // The tree window still exists at this point, so the list is detached before it is destroyed.
  // The tree does not free it itself.
  if (gs_hTreeView) SendMessageA(gs_hTreeView, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  if (gs_hTreeViewImageList) ImageList_Destroy(gs_hTreeViewImageList);
  gs_hTreeViewImageList = nullptr;
  gs_bTreeViewCreated = FALSE;
  gs_hRootItem = nullptr;
  gs_hTreeView = nullptr;
  gs_hActionPage = nullptr;
}

}  // namespace

INT_PTR CALLBACK ActionPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      // Set before the tree is filled, since a change of selection leads to SetButtonsFor, which
      // finds the wizard through this handle.
      gs_hActionPage = hDlg;
      ActionPage_WM_INITDIALOG(hDlg);
      // FALSE keeps the focus that was just given to the tree; TRUE would let the dialog manager
      // choose.
      return FALSE;
    case WM_NOTIFY: {
      LRESULT lResult = 0;
      if (!ActionPage_WM_NOTIFY(hDlg, reinterpret_cast<const NMHDR*>(lParam), &lResult)) return FALSE;
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, lResult);
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    case WM_SYSCOLORCHANGE:
      // Windows sends this message to top-level windows only, so common controls depend on their
      // parents to pass it on.
      if (gs_hTreeView) SendMessageA(gs_hTreeView, uMsg, wParam, lParam);
      return FALSE;
    case WM_DESTROY:
      ActionPage_WM_DESTROY();
      return FALSE;
    default: return FALSE;
  }
}

// Identifiers of the settings program's menus, accelerators and texts. The command ids are
// shared by the menu bar, the pop-up menus, the toolbar buttons and the accelerators; the
// status bar's hint for a command is the string resource with the command's own id.
#pragma once

// Menus and the accelerator table.
#define IDM_MAINMENU 201
#define IDM_VIEWSDROPDOWN 234
#define IDM_TOOLBARCONTEXT 235
#define IDM_LISTCONTEXT 236
#define IDM_ITEMCONTEXT 244
#define IDA_MAINACCEL 251

// Icons that the code names (the artwork supplies them).
#define IDI_PROGRAM 101
#define IDI_DELETEQUESTION 102

// Commands.
#define IDC_NEWSHORTCUT 202
#define IDC_DELETESHORTCUT 203
#define IDC_RENAMESHORTCUT 204
#define IDC_PROPERTIES 205
#define IDC_EXIT 206
#define IDC_TOOLBARVISIBLE 207
#define IDC_TOOLBARTEXT 208
#define IDC_TOOLBARLARGEICONS 209
#define IDC_STATUSBARVISIBLE 210
#define IDC_VIEWLARGEICONS 211
#define IDC_VIEWSMALLICONS 212
#define IDC_VIEWLIST 213
#define IDC_VIEWDETAILS 214
#define IDC_SORTBYNAME 215
#define IDC_SORTBYKEYS 216
#define IDC_SORTBYACTION 217
#define IDC_UNSORTED 218
#define IDC_SHOWENABLEDFIRST 219
#define IDC_REVERSESORT 220
#define IDC_REFRESH 221
#define IDC_BACKGROUNDSEPARATOR 222
#define IDC_BACKGROUND 223
#define IDC_SELECTBACKGROUND 224
#define IDC_TRAYICON 225
#define IDC_HELPCONTENTS 226
#define IDC_WEBSITE 230
#define IDC_FEEDBACK 231
#define IDC_ABOUT 232
#define IDC_VIEWSBUTTON 233
// The Edit menu (also on the list's background menu): Undo and Redo of the last change.
#define IDC_UNDO 260
#define IDC_REDO 261
// The search box: the command of Ctrl+F and F3, and the box itself.
#define IDC_FINDSHORTCUT 290
#define IDC_SEARCHBOX 291
// Moving shortcuts in and out, and copying one.
#define IDC_EXPORTSHORTCUTS 270
#define IDC_IMPORTSHORTCUTS 271
#define IDC_DUPLICATESHORTCUT 272
// Command ids stay below this; the help topics and the texts come after it.
#define IDC_COMMANDS_END 1000

// Texts that are not the hint of one command (2000 and up).
#define IDS_HINT_MENUMODE 2000
#define IDS_HINT_SHOWTOOLBAR 2001

// The About box (dialog 237) and its two links.
#define IDD_ABOUT 237
#define IDC_ABOUTMAIL 241
#define IDC_ABOUTWEB 242
#define IDC_ABOUTVERSION 238

// "What's This?", the item of a control's right-click menu.
#define IDS_WHATSTHIS 2002
// The context help text of topic n is the string IDS_CONTEXTHELP_FIRST + n (topics 1000
// to 1083).
#define IDS_CONTEXTHELP_FIRST 20000

// Identifiers of the wizard's and the property sheet's own templates and controls: the
// Action page, the Name and Icon page (the sheet's "General" page) and the Change Icon
// dialog. The Keys page and the action types' settings pages have their own.
#pragma once

// Page and dialog templates.
#define IDD_ACTIONPAGE 245
#define IDD_KEYSPAGE 246
#define IDD_ICONANDNAMEPAGE 1026
#define IDD_CHANGEICON 1030

// The wizard's header picture and the hand cursor of links.
#define IDB_WIZARDHEADER 190
#define IDC_HANDCURSOR 243

// Action page.
#define IDC_ACTIONTREE 247

// Name and Icon page.
#define IDC_NAMEBOX 2012
#define IDC_DEFAULTNAME 2013
#define IDC_ICONPICTURE 2014
#define IDC_CHANGEICON 2015
#define IDC_DEFAULTICON 2016
#define IDC_ACTIVECHECK 2017
#define IDC_ACTIVETEXT 2018
#define IDC_NAMESEPARATOR 2019

// Change Icon dialog.
#define IDC_ICONLIST 1031
#define IDC_ACTIONSICONS 1032
#define IDC_FILEICONS 1033
#define IDC_ICONFILEBOX 1034
#define IDC_ICONBROWSE 1035
#define IDC_ICONSEPARATOR 1036

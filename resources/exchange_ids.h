// Identifiers of the dialogs that export and import shortcuts: the question which shortcuts
// to export, and the preview of an import. The File menu's commands are in tavrin_ids.h.
#pragma once

// Dialog templates.
#define IDD_IMPORTPREVIEW 280
#define IDD_EXPORTWHICH 281
// The menu of the preview's rows (right click).
#define IDM_IMPORTROWCONTEXT 282

// Import preview.
#define IDC_IMPORTFILE 2900
#define IDC_IMPORTLIST 2901
#define IDC_IMPORTCHOICELABEL 2902
#define IDC_IMPORTCHOICE 2903
#define IDC_IMPORTSUMMARY 2904
#define IDC_IMPORTAPPLY 2905
#define IDC_IMPORTHELP 2906
// The row menu's commands: one per choice, then help on the list.
#define IDC_IMPORTROWADD 2910
#define IDC_IMPORTROWADDOFF 2911
#define IDC_IMPORTROWSKIP 2912
#define IDC_IMPORTROWREPLACE 2913
#define IDC_IMPORTROWWHATSTHIS 2914

// Export: all or the selected shortcuts.
#define IDC_EXPORTQUESTION 2920
#define IDC_EXPORTALL 2921
#define IDC_EXPORTSELECTED 2922
#define IDC_EXPORTCONTINUE 2923

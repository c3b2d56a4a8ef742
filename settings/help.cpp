// Context help of the settings program's dialogs and pages.
#include "actions/pages.h"

// clang-format off
const DWORD g_arrContextHelpIDs[] = {
  // Action, Keys, Name and Icon pages and the Change Icon dialog.
  247, 1000,
  2000, 1001, 2001, 1001,
  2002, 1002,
  2003, static_cast<DWORD>(-1),
  2004, 1003,
  2005, 1004,
  2006, 1005,
  2007, 1006,
  2008, 1007,
  2009, 1008, 2010, 1008,
  2014, 1009,
  2012, 1010,
  2013, 1011,
  2018, 1012, 2017, 1012,
  2019, static_cast<DWORD>(-1),
  2016, 1013,
  2015, 1014,
  1031, 1015,
  1032, 1016,
  1033, 1017,
  1034, 1018,
  1035, 1019,
  1036, static_cast<DWORD>(-1),
  1, 1020,
  2, 1021,
  // The settings pages of the action types.
  // Windows Shell: start a program, open a folder, open a document.
  3901, 1067, 3902, 1068, 3903, 1069, 3904, 1070, 3905, 1071, 3906, 1072,
  4001, 1073, 4002, 1074, 4003, 1075,
  4051, 1076, 4052, 1077, 4053, 1078, 4054, 1079, 4055, 1080,
  // Internet: e-mail and internet address.
  3051, 1032, 3052, 1033, 3053, 1034, 3054, 1035, 3055, 1036, 3056, 1037, 3057, 1038, 3058, 1039,
  3002, 1022, 3003, 1023,
  // Text: the text to paste; the date and time options and their preview.
  3501, 1044,
  3801, 1052, 3802, 1053, 3803, 1054, 3804, 1055, 3805, 1056, 3806, 1057, 3807, 1058,
  3808, 1059, 3809, 1060, 3810, 1061, 3811, 1062, 3812, 1063, 3813, 1064, 3814, 1065,
  // Window Control.
  3101, 1024, 3102, 1025,
  3151, 1026, 3153, 1027, 3152, 1028, 3154, 1029,
  3201, 1030, 3401, 1042, 3601, 1046,
  // Display.
  3301, 1031, 3352, 1040, 3353, 1041, 3701, 1050,
  // Multimedia.
  3451, 1043, 3551, 1045, 3651, 1047, 3652, 1048, 3653, 1049, 3751, 1051, 3851, 1066, 4101, 1081,
  // System.
  4151, 1082, 4201, 1083,
  static_cast<DWORD>(-2), static_cast<DWORD>(-1),
  0, 0,
};
// clang-format on

// Not wired to a help file yet: the help module answers these requests.
int ShowContextHelp(HWND) { return 1; }
int ShowContextHelpMenu(HWND) { return 1; }

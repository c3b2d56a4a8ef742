// Control identifiers of the settings pages of the Internet, Text, Window Control, Display,
// Multimedia and System actions (pages_groups.rc). Each page's ids start at its template id.
#pragma once

// Open Web Document
#define IDD_OPENURL 3001
#define IDC_URL 3002
#define IDC_URLMAXIMIZED 3003
// Send E-mail: the eight boxes in the order of the stored texts
#define IDD_SENDEMAIL 3050
#define IDC_EMAILFIRST 3051
#define IDC_EMAILTONAME 3051
#define IDC_EMAILTOADDRESS 3052
#define IDC_EMAILCCNAME 3053
#define IDC_EMAILCCADDRESS 3054
#define IDC_EMAILBCCNAME 3055
#define IDC_EMAILBCCADDRESS 3056
#define IDC_EMAILSUBJECT 3057
#define IDC_EMAILMESSAGE 3058
// Window sizing (shared by the window and document window types)
#define IDD_WINDOWSIZING 3100
#define IDC_WINDOWCOMMAND 3101
#define IDC_NOANIMATION 3102
// Dock Window
#define IDD_DOCKWINDOW 3150
#define IDC_DOCKCORNER 3151
#define IDC_CORNERLIST 3152
#define IDC_DOCKBORDER 3153
#define IDC_BORDERLIST 3154
// Cascade/Tile
#define IDD_CASCADETILEMDI 3200
#define IDC_CASCADETILECOMMAND 3201
#define IDD_CASCADETILEWINDOWS 3250
// Display
#define IDD_SETVIDEOMODE 3300
#define IDC_VIDEOMODE 3301
#define IDD_SCREENSAVER 3350
#define IDC_DELAYNOTE 3351
#define IDC_DELAY 3352
#define IDC_DELAYTEXT 3353
#define IDD_MONITOR 3700
#define IDC_MONITORCOMMAND 3701
// Current window
#define IDD_SIZEMOVEWINDOW 3400
#define IDC_SIZEMOVECOMMAND 3401
#define IDD_TOPMOST 3600
#define IDC_TOPMOSTCOMMAND 3601
// Multimedia
#define IDD_CDAUDIO 3450
#define IDC_CDCOMMAND 3451
#define IDD_SOUND 3550
#define IDC_SOUNDCOMMAND 3551
#define IDD_VOLUME 3650
#define IDC_VOLUMECOMMAND 3651
#define IDC_VOLUMESTEP 3652
#define IDC_VOLUMESTEPTEXT 3653
#define IDD_WINAMP 3750
#define IDC_WINAMPCOMMAND 3751
#define IDD_WMP 3850
#define IDC_WMPCOMMAND 3851
#define IDD_MIC 4100
#define IDC_MICCOMMAND 4101
// Paste Text
#define IDD_PASTETEXT 3500
#define IDC_PASTETEXT 3501
// Paste Date/Time
#define IDD_PASTEDATETIME 3800
#define IDC_DTGENERAL 3801
#define IDC_DTBOTH 3802
#define IDC_DTDATEONLY 3803
#define IDC_DTTIMEONLY 3804
#define IDC_DTPLACE 3805
#define IDC_DTONELINE 3806
#define IDC_DTTWOLINES 3807
#define IDC_DTDATE 3808
#define IDC_DTLONG 3809
#define IDC_DTSHORT 3810
#define IDC_DTTIME 3811
#define IDC_DTSECONDS 3812
#define IDC_DTPREVIEWFRAME 3813
#define IDC_DTPREVIEW 3814
// System
#define IDD_SHUTDOWN 4150
#define IDC_SHUTDOWNCOMMAND 4151
#define IDD_CONTROLPANEL 4200
#define IDC_CONTROLPANELAPP 4201

// A static text without help.
#define IDC_NOHELP (-2)

; Tavrin's installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Tavrin (the shortcut data file lives beside the programs, so the
; folder must be the user's own). The build passes:
;   VERSION          the product version as users read it, e.g. 1.01
;   VERSION_NUMBERS  the same as four numbers, e.g. 1.1.0.0
;   BINDIR           the folder of the shipped files
;   ICON             the program's icon file
;   OUTFILE          the installer to write
; Silent mode: /S installs (and starts the executor); uninstall.exe /S uninstalls, keeping
; the user's shortcuts unless /REMOVESHORTCUTS is given as well.

; The shipped programs are 64-bit, and so is their installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Tavrin"
!define PUBLISHER "Brellic"
!define EXECUTOR_WINDOW "{2612899F-4366-4206-9560-7AF745F110B0}"
!define SETTINGS_WINDOW "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin"
!define SETTINGS_KEY "Software\Brellic\Tavrin"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tavrin"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, the keyboard shortcut manager, for you.$\r$\n$\r$\nNo administrator rights are needed. If ${PRODUCT} is running, Setup closes it; your shortcuts and settings are kept.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrexec.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\tavrin.exe"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the ${PRODUCT} settings window"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "${PRODUCT} will be removed from your computer. Your shortcuts are kept for a later installation unless you tick the box below."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Ends a running executor and settings program the way they end themselves (" -u"), and
; waits until their program files can be replaced.
!macro EndRunningCopies UN
Function ${UN}EndRunningCopies
  IfFileExists "$INSTDIR\tavrexec.exe" 0 +2
    ExecWait '"$INSTDIR\tavrexec.exe" -u'
  IfFileExists "$INSTDIR\tavrin.exe" 0 +2
    ExecWait '"$INSTDIR\tavrin.exe" -u'
  StrCpy $1 0
  ${Do}
    FindWindow $0 "${EXECUTOR_WINDOW}" "${EXECUTOR_WINDOW}"
    FindWindow $2 "${SETTINGS_WINDOW}" ""
    ${If} $0 == 0
    ${AndIf} $2 == 0
      ; The windows are gone; the files are free once the processes have ended.
      ClearErrors
      FileOpen $3 "$INSTDIR\tavrexec.exe" a
      ${IfNot} ${Errors}
        FileClose $3
        ClearErrors
        FileOpen $3 "$INSTDIR\tavrin.exe" a
        ${IfNot} ${Errors}
          FileClose $3
          ${Break}
        ${EndIf}
        ${IfNot} ${FileExists} "$INSTDIR\tavrin.exe"
          ${Break}
        ${EndIf}
      ${ElseIfNot} ${FileExists} "$INSTDIR\tavrexec.exe"
        ${Break}
      ${EndIf}
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 > 100
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
FunctionEnd
!macroend
!insertmacro EndRunningCopies ""
!insertmacro EndRunningCopies "un."

Section "Tavrin" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  Call EndRunningCopies
  SetOverwrite on
  File "${BINDIR}\tavrin.exe"
  File "${BINDIR}\tavrexec.exe"
  File "${BINDIR}\tavrswap.exe"
  File "${BINDIR}\tavrtool.exe"
  File "${BINDIR}\Tavrin.chm"
  File "${BINDIR}\Sample.dat"
  File "${BINDIR}\Background1.gif"
  ; The user's shortcut file (<user>.tvr) and settings are never touched here.
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tavrin.exe" "" "$INSTDIR\tavrin.exe" 0 \
    SW_SHOWNORMAL "" "Create and change keyboard shortcuts"
  WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\tavrexec.exe"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrin.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "https://www.brellic.com/tavrin/"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; Without the finish page (silent mode) the executor starts at once, as it will at log-on.
  IfSilent 0 +2
    Exec '"$INSTDIR\tavrexec.exe"'
SectionEnd

Section "un.Tavrin" UnSecMain
  SectionIn RO
  SetShellVarContext current
  Call un.EndRunningCopies
  Delete "$INSTDIR\tavrin.exe"
  Delete "$INSTDIR\tavrexec.exe"
  Delete "$INSTDIR\tavrswap.exe"
  Delete "$INSTDIR\tavrtool.exe"
  Delete "$INSTDIR\Tavrin.chm"
  Delete "$INSTDIR\Sample.dat"
  Delete "$INSTDIR\Background1.gif"
  Delete "$INSTDIR\tavrin.new"
  Delete "$INSTDIR\tavrexec.new"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Brellic"
SectionEnd

Section /o "un.Also remove my shortcuts" UnSecShortcuts
  Delete "$INSTDIR\*.tvr"
SectionEnd

Section "-un.Folder"
  ; Only an empty folder goes: the user's shortcuts, or files of their own, keep it.
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecMain} "The programs, the Start menu entry, the start at log-on and the settings."
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecShortcuts} "Also delete the files with your keyboard shortcuts (*.tvr) from the program folder."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESHORTCUTS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecShortcuts} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; Tavrin's installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Tavrin (the shortcut data file lives beside the programs, so the
; folder must be the user's own). The build passes:
;   VERSION          the product version as users read it, e.g. 1.01
;   VERSION_NUMBERS  the same as four numbers, e.g. 1.1.0.0
;   BINDIR           the folder of the shipped files
;   ICON             the program's icon file
;   WELCOME_BITMAP   the Welcome and Finish pages' picture, 164 by 314
;   HEADER_BITMAP    the other pages' header picture, 150 by 57
;   OUTFILE          the installer to write
; Silent mode: /S installs, starts the executor and makes it start at log-on; /NOAUTOSTART
; leaves out the start at log-on (and removes one an earlier installation made).
; uninstall.exe /S uninstalls, keeping the user's shortcuts unless /REMOVESHORTCUTS is given
; as well.

; The shipped programs are 64-bit, and so is their installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Tavrin"
!define PUBLISHER "Brellic"
!define EXECUTOR_WINDOW "{2612899F-4366-4206-9560-7AF745F110B0}"
!define SETTINGS_WINDOW "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin"
!define SETTINGS_KEY "Software\Brellic\Tavrin"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; An installed copy's folder is found in .onInit (InstallDirRegKey would show it with a
; backslash at its end).
InstallDir "$LOCALAPPDATA\Programs\Tavrin"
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
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING

; What this run does to the Tavrin it finds: "install" (none), "update" (an older one),
; "repair" (this version) or "reinstall" (a newer one); the pages say it in their words.
Var SetupKind
Var InstalledVersion
Var WelcomeTitle
Var WelcomeText
Var FinishTitle
Var FinishText
Var DirectoryText
; 1 when the executor is to start at log-on (the Run value), else 0.
Var StartAtLogon
; The uninstaller's one question, and its box.
Var RemoveShortcuts
Var RemoveShortcutsBox

!define MUI_WELCOMEPAGE_TITLE "$WelcomeTitle"
!define MUI_WELCOMEPAGE_TEXT "$WelcomeText"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!define MUI_DIRECTORYPAGE_TEXT_TOP "$DirectoryText"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$FinishTitle"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartExecutorNow
; The second box is the start at log-on, which the page's leave function applies.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Start ${PRODUCT} when I log on"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION FinishNothingMore
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FinishLeave
!insertmacro MUI_PAGE_FINISH

; The uninstaller asks its one question on its first page, whose button uninstalls.
UninstPage custom un.OptionsPage un.OptionsLeave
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
  ; As chosen (the Finish page may still change it); never a value the user turned off.
  ${If} $StartAtLogon == 1
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\tavrexec.exe"'
  ${Else}
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}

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
  ; The settings go with the programs; the uninstaller's page says so.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Brellic"
  ${If} $RemoveShortcuts == ${BST_CHECKED}
    ; Each user's file with the journal and damaged-file copies kept beside it: a journal left
    ; behind would be rolled over the new file of a later installation.
    Delete "$INSTDIR\*.tvr"
    Delete "$INSTDIR\*.tvr.journal"
    Delete "$INSTDIR\*.tvr.damaged*"
  ${EndIf}
  ; Only an empty folder goes: the user's shortcuts, or files of their own, keep it.
  RMDir "$INSTDIR"
  ${If} ${Silent}
    Call un.RemoveOwnTemporaryFolder
  ${EndIf}
SectionEnd

Function un.onInit
  StrCpy $RemoveShortcuts ${BST_UNCHECKED}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESHORTCUTS" $1
  ${IfNot} ${Errors}
    StrCpy $RemoveShortcuts ${BST_CHECKED}
  ${EndIf}
FunctionEnd

Function un.OptionsPage
  !insertmacro MUI_HEADER_TEXT "Uninstall ${PRODUCT}" "Remove ${PRODUCT} ${VERSION} from your computer."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 20u "${PRODUCT} will be removed from your computer: the programs in this folder, the Start menu entry, the start at log-on and ${PRODUCT}'s settings."
  Pop $0
  ${NSD_CreateText} 0 24u 100% 12u "$INSTDIR"
  Pop $0
  SendMessage $0 ${EM_SETREADONLY} 1 0
  ${NSD_CreateLabel} 0 44u 100% 20u "Your shortcuts are kept in that folder for a later installation of ${PRODUCT}, unless you tick the box below."
  Pop $0
  ${NSD_CreateCheckbox} 0 68u 100% 12u "Also remove my shortcuts"
  Pop $RemoveShortcutsBox
  ${NSD_SetState} $RemoveShortcutsBox $RemoveShortcuts
  ${NSD_CreateLabel} 0 92u 100% 12u "Click Uninstall to remove ${PRODUCT}."
  Pop $0
  ; This page is the confirmation: its button uninstalls.
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^UninstallBtn)"
  nsDialogs::Show
FunctionEnd

Function un.OptionsLeave
  ${NSD_GetState} $RemoveShortcutsBox $RemoveShortcuts
FunctionEnd

; The uninstaller runs from a copy of itself in a folder of its own (~nsuN.tmp) in the
; temporary folder, which it cannot delete while it runs and which the system, for a user
; without administrator rights, does not delete at the next start either. A hidden command
; processor waits until the copy has ended, then deletes it and its folder (an empty
; folder only: rd without /s).
Function un.RemoveOwnTemporaryFolder
  StrCmp $EXEDIR $INSTDIR done
  ${GetFileName} $EXEDIR $0
  StrCpy $0 $0 4
  StrCmp $0 "~nsu" 0 done
  ; Neither this process nor the command processor may stand in the folder: ExecShell starts
  ; it in $OUTDIR, which also becomes this process's current folder.
  SetOutPath "$TEMP"
  ; Each round waits a second (ping), then tries; done once the folder is gone (its result
  ; is looked at, not rd's, which some command processors report as success either way).
  ExecShell "" "$SYSDIR\cmd.exe" '/d /c for /l %i in (1,1,60) do ($SYSDIR\ping.exe -n 2 127.0.0.1 >nul & del /f /q "$EXEPATH" 2>nul & rd "$EXEDIR" 2>nul & if not exist "$EXEDIR\" exit)' SW_HIDE
done:
FunctionEnd

Function un.onGUIEnd
  Call un.RemoveOwnTemporaryFolder
FunctionEnd

; ---- the installer's start and pages ---------------------------------------------------

Function .onInit
  StrCpy $SetupKind "install"
  StrCpy $InstalledVersion ""
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${GetParameters} $R0
  ${If} $0 != ""
  ${AndIf} $1 != ""
  ${AndIf} ${FileExists} "$0\tavrexec.exe"
    StrCpy $InstalledVersion $1
    ${VersionCompare} "${VERSION}" "$InstalledVersion" $2
    ${If} $2 == 0
      StrCpy $SetupKind "repair"
    ${ElseIf} $2 == 1
      StrCpy $SetupKind "update"
    ${Else}
      StrCpy $SetupKind "reinstall"
    ${EndIf}
    ; The installed copy's folder, unless the command line names one (/D=, always last).
    ClearErrors
    ${GetOptions} $R0 "/D=" $3
    ${If} ${Errors}
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
  ; The folder as users write it: no backslash at its end (a drive's root keeps its own).
  ${DoWhile} $INSTDIR != ""
    StrCpy $3 $INSTDIR 1 -1
    StrLen $4 $INSTDIR
    ${If} $3 != "\"
    ${OrIf} $4 <= 3
      ${Break}
    ${EndIf}
    StrCpy $INSTDIR $INSTDIR -1
  ${Loop}

  ; The start at log-on: on by default; an installation the user had turned it off for keeps
  ; it off; /NOAUTOSTART turns it off.
  StrCpy $StartAtLogon 1
  ReadRegStr $3 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${If} $SetupKind != "install"
  ${AndIf} $3 == ""
  ${AndIfNot} ${Silent}
    StrCpy $StartAtLogon 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NOAUTOSTART" $3
  ${IfNot} ${Errors}
    StrCpy $StartAtLogon 0
  ${EndIf}

  StrCpy $DirectoryText "Setup will install ${PRODUCT} ${VERSION} in the following folder. To install it in a different folder, click Browse and select another folder. Your shortcuts are kept in the folder of the programs, so choose one you can write to. Click Install to start the installation."
  ${Select} $SetupKind
  ${Case} "repair"
    StrCpy $DirectoryText "Setup will repair ${PRODUCT} ${VERSION} in the following folder, where it is installed. Click Repair to start."
    StrCpy $WelcomeTitle "Repair ${PRODUCT} ${VERSION}"
    StrCpy $WelcomeText "${PRODUCT} ${VERSION} is already installed on this computer. Setup will repair it: it puts every program file back in place. Your shortcuts and settings are kept.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup closes it.$\r$\n$\r$\nClick Next to continue."
    StrCpy $FinishTitle "${PRODUCT} ${VERSION} has been repaired"
  ${Case} "reinstall"
    StrCpy $DirectoryText "Setup will reinstall ${PRODUCT} ${VERSION} in the following folder, where version $InstalledVersion is installed. Click Reinstall to start."
    StrCpy $WelcomeTitle "Reinstall ${PRODUCT} ${VERSION}"
    StrCpy $WelcomeText "A newer version of ${PRODUCT}, $InstalledVersion, is installed on this computer. Setup will reinstall ${PRODUCT} ${VERSION} in its place. Your shortcuts and settings are kept.$\r$\n$\r$\nTo keep version $InstalledVersion, click Cancel.$\r$\n$\r$\nClick Next to continue."
    StrCpy $FinishTitle "${PRODUCT} ${VERSION} has been reinstalled"
  ${Case} "update"
    StrCpy $DirectoryText "Setup will update ${PRODUCT} in the following folder, where it is installed. Click Update to start."
    StrCpy $WelcomeTitle "Update ${PRODUCT} to ${VERSION}"
    StrCpy $WelcomeText "${PRODUCT} $InstalledVersion is installed on this computer. Setup will update it to version ${VERSION}. Your shortcuts and settings are kept.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup closes it.$\r$\n$\r$\nClick Next to continue."
    StrCpy $FinishTitle "${PRODUCT} has been updated to ${VERSION}"
  ${CaseElse}
    StrCpy $WelcomeTitle "Welcome to ${PRODUCT} ${VERSION} Setup"
    StrCpy $WelcomeText "Setup will install ${PRODUCT} ${VERSION}, the keyboard shortcut manager, for you.$\r$\n$\r$\nNo administrator rights are needed. If ${PRODUCT} is running, Setup closes it; your shortcuts and settings are kept.$\r$\n$\r$\nClick Next to continue."
    StrCpy $FinishTitle "${PRODUCT} ${VERSION} has been installed"
  ${EndSelect}
  StrCpy $FinishText "${PRODUCT} keeps its shortcut keys working from its icon in the notification area. To create and change your shortcuts, choose ${PRODUCT} in the Start menu.$\r$\n$\r$\nClick Finish to close Setup."
FunctionEnd

; The folder page's button says what the run does.
Function DirectoryShow
  GetDlgItem $0 $HWNDPARENT 1
  ${If} $SetupKind == "repair"
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Repair"
  ${ElseIf} $SetupKind == "reinstall"
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Reinstall"
  ${ElseIf} $SetupKind == "update"
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Update"
  ${EndIf}
FunctionEnd

Function FinishShow
  ${NSD_SetState} $mui.FinishPage.ShowReadme $StartAtLogon
FunctionEnd

Function FinishLeave
  ${NSD_GetState} $mui.FinishPage.ShowReadme $0
  ${If} $0 == ${BST_CHECKED}
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\tavrexec.exe"'
  ${Else}
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}
FunctionEnd

Function FinishNothingMore
FunctionEnd

Function StartExecutorNow
  Exec '"$INSTDIR\tavrexec.exe"'
FunctionEnd

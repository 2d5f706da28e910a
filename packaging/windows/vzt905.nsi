; The Windows installer: the command-line tool and its libraries in Program Files, in the
; folders the tool loads them from, an uninstaller, and the entry in the system's list of
; installed programs. scripts/package-windows stages the files and passes STAGE, VERSION
; and OUTFILE.
Unicode true
!include "x64.nsh"
!include "MUI2.nsh"

!ifndef STAGE
  !error "STAGE, VERSION and OUTFILE are given by scripts/package-windows"
!endif
!ifndef VERSION
  !error "STAGE, VERSION and OUTFILE are given by scripts/package-windows"
!endif
!ifndef OUTFILE
  !error "STAGE, VERSION and OUTFILE are given by scripts/package-windows"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VZT905"

Name "VZT905 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\VZT905"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Spanish"

; The programs are 64-bit: the 64-bit Program Files and registry view, whatever the
; installer itself is.
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "VZT905 needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "VZT905"
  SetOutPath "$INSTDIR"
  File "${STAGE}/vzt905-cli.exe"
  File "${STAGE}/SerQorDL.dll"
  File "${STAGE}/README.txt"
  SetOutPath "$INSTDIR\Dizionario"
  File "${STAGE}/Dizionario/Languages.dll"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "VZT905"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Qor srl"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer put there: the user's settings, restore points and
; recordings are the user's and stay.
Section "Uninstall"
  Delete "$INSTDIR\Dizionario\Languages.dll"
  RMDir "$INSTDIR\Dizionario"
  Delete "$INSTDIR\vzt905-cli.exe"
  Delete "$INSTDIR\SerQorDL.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

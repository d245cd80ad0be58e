; The installer of KOLMASHOP for Windows, built by scripts/windows/package.sh
; with makensis (-D: VERSION, HERSTELLER, JAHR, AUSGABE, SYMBOL, PROGRAMMORDNER, ETIKETT,
; GROESSE_KB, LISTE_INSTALLIEREN, LISTE_ENTFERNEN).
;
; It asks for the KOLMA folder (the one with KOLMA.EXE; proposed: the folder of
; an earlier installation, else the first of the usual places that holds
; KOLMA.EXE) and installs the program folder into its subfolder OSC. Settings
; (KOLMASHOP.INI, KOLMASHOPAU.INI, Webshops\*.INI), logs, label templates and
; import files stay as they are; programs, DLLs, plugins, fonts and
; translations are replaced. Start menu: "KOLMASHOP Setup", "KOLMASHOP
; Autoupload", "KOLMASHOP Protokolle" (the folder Log). The autouploader's
; autostart entry is the one the setup writes and recognises: "KOLMASHOP
; Autoupload.lnk" in the user's Startup folder, KOLMASHOPAU.exe without
; arguments, working folder the program folder.
;
; Command line:
;   /S                 silent; no question is asked
;   /AUTOSTART         the autostart entry is made
;   /OHNEAUTOSTART     the autostart entry is removed
;                      (without either: as it is, so a first installation makes none)
;   /OHNEKOLMAEXE      silent: install into a folder without KOLMA.EXE all the same
;   /D=<KOLMA folder>  last, without quotes (NSIS's own)
; Exit code 0 installed, 1 cancelled, 2 stopped by an error (the programs
; still run, no KOLMA.EXE in a silent installation, no 64-bit Windows).
;
; The uninstaller (OSC\KOLMASHOP-Deinstallation.exe, also in "Apps & Features")
; removes the programs, DLLs, plugins, fonts, translations, the Start-menu
; entries, the autostart entry and itself; the folder OSC stays with settings,
; shops, logs, label templates and anything else it holds.

; 64-bit like the programs (and so it runs under wine64 alone)
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUKT "KOLMASHOP"
!define REGISTRIERUNG "Software\Microsoft\Windows\CurrentVersion\Uninstall\KOLMASHOP"
!define DEINSTALLATION "KOLMASHOP-Deinstallation.exe"
; setup/Autostart.h, kAutouploaderAutostart
!define AUTOSTART_NAME "KOLMASHOP Autoupload"
!define AUTOSTART_BESCHREIBUNG "KOLMA2osCommerce-Autouploader"
!define STARTMENUE "KOLMASHOP"

Name "${PRODUKT} ${VERSION}"
OutFile "${AUSGABE}"
; The trailing backslash keeps "Browse" from appending a folder name.
InstallDir "C:\KOLMA\"
BrandingText "${PRODUKT} ${VERSION} - ${HERSTELLER}"
ShowInstDetails show
ShowUninstDetails show

Var KolmaOrdner

!define MUI_ICON "${SYMBOL}"
!define MUI_UNICON "${SYMBOL}"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_CANCEL_DEFAULT
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TEXT "Dieser Assistent installiert ${PRODUKT} ${VERSION}, die Schnittstelle zwischen KOLMA und Ihrem Webshop, mit dem Autouploader.$\r$\n$\r$\nBeenden Sie vorher den Autouploader (Symbol im Infobereich) und laufende Übertragungen.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
!insertmacro MUI_PAGE_WELCOME

!define MUI_DIRECTORYPAGE_TEXT_TOP "Wählen Sie den KOLMA-Ordner, den Ordner mit KOLMA.EXE. ${PRODUKT} wird in dessen Unterordner OSC installiert.$\r$\n$\r$\nEine vorhandene Installation wird aktualisiert: Einstellungen, Webshops, Protokolle, Etiketten und Importdateien bleiben erhalten."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "KOLMA-Ordner"
!define MUI_PAGE_HEADER_TEXT "KOLMA-Ordner auswählen"
!define MUI_PAGE_HEADER_SUBTEXT "Wählen Sie den Ordner, in dem KOLMA installiert ist."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE PruefeKolmaOrdner
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_COMPONENTSPAGE_TEXT_TOP "Der Autouploader überträgt die Artikel zu den eingestellten Zeiten. Mit dem Autostart startet er bei jeder Anmeldung (einstellbar auch im Setup, Seite Auto)."
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TEXT "${PRODUKT} ${VERSION} ist installiert.$\r$\n$\r$\nRichten Sie Ihre Webshops mit „KOLMASHOP Setup“ im Startmenü ein."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${PRODUKT}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "${PRODUKT} Installation"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${HERSTELLER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "© ${JAHR} ${HERSTELLER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "OriginalFilename" "KOLMA-Shop-${VERSION}-Setup.exe"

; A program that runs cannot be replaced or removed: one of the two programs
; that cannot be opened for writing runs. Asks to end it (silent: stops).
!macro PruefeLaufendeProgramme UN
Function ${UN}PruefeLaufendeProgramme
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  ${Do}
    ${If} $2 = 0
      StrCpy $0 "$INSTDIR\KOLMASHOPAU.exe"
    ${Else}
      StrCpy $0 "$INSTDIR\KOLMASHOP.exe"
    ${EndIf}
    ${If} ${FileExists} $0
      ClearErrors
      FileOpen $1 $0 a
      ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0 läuft noch.$\r$\n$\r$\nBeenden Sie den Autouploader (Symbol im Infobereich, Beenden) und laufende Übertragungen, dann Wiederholen." /SD IDCANCEL IDRETRY weiter
        SetErrorLevel 2
        Quit
        weiter:
        ${Continue}
      ${EndIf}
      FileClose $1
    ${EndIf}
    IntOp $2 $2 + 1
  ${LoopUntil} $2 > 1
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro PruefeLaufendeProgramme ""
!insertmacro PruefeLaufendeProgramme "un."

; The first of the usual places that holds KOLMA.EXE, or "".
Function FindeKolma
  Push $0
  Push $1
  ; an earlier installation
  SetRegView 64
  ReadRegStr $0 HKLM "${REGISTRIERUNG}" "KOLMAOrdner"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\KOLMA.EXE"
    Goto gefunden
  ${EndIf}
  ; the folder the installer lies in, and the one above it
  StrCpy $0 $EXEDIR
  IfFileExists "$0\KOLMA.EXE" gefunden
  ${GetParent} $EXEDIR $0
  ${If} $0 != ""
    IfFileExists "$0\KOLMA.EXE" gefunden
  ${EndIf}
  StrCpy $1 0
  ${Do}
    ${Select} $1
      ${Case} 0
        StrCpy $0 "C:\RUBO_WIN\KOLMA2011"
      ${Case} 1
        StrCpy $0 "C:\KOLMA"
      ${Case} 2
        StrCpy $0 "$PROGRAMFILES64\KOLMA"
      ${Case} 3
        StrCpy $0 "$PROGRAMFILES32\KOLMA"
      ${Case} 4
        StrCpy $0 "D:\RUBO_WIN\KOLMA2011"
      ${Case} 5
        StrCpy $0 "D:\KOLMA"
      ${CaseElse}
        StrCpy $0 ""
        ${Break}
    ${EndSelect}
    IfFileExists "$0\KOLMA.EXE" gefunden
    IntOp $1 $1 + 1
  ${Loop}
  gefunden:
  Pop $1
  Exch $0
FunctionEnd

; Leaving the folder page: a folder without KOLMA.EXE only after asking.
Function PruefeKolmaOrdner
  ${IfNot} ${FileExists} "$INSTDIR\KOLMA.EXE"
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "Im Ordner$\r$\n$INSTDIR$\r$\nliegt kein KOLMA.EXE.$\r$\n$\r$\n${PRODUKT} sucht KOLMA im Ordner über seinem Programmordner OSC. Liegt KOLMA woanders, tragen Sie den KOLMA-Ordner später in KOLMASHOP.INI (im Ordner OSC) unter [Verbindung] als KOLMA ein.$\r$\n$\r$\nTrotzdem in diesen Ordner installieren?" /SD IDYES IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Section "${PRODUKT} (Programme)" SecProgramme
  SectionIn RO
  ${IfNot} ${FileExists} "$INSTDIR\KOLMA.EXE"
  ${AndIf} ${Silent}
    ${GetParameters} $R0
    ${GetOptions} $R0 "/OHNEKOLMAEXE" $R1
    ${If} ${Errors}
      DetailPrint "Im Ordner $INSTDIR liegt kein KOLMA.EXE; nichts installiert (/OHNEKOLMAEXE installiert trotzdem)."
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  ; From here on $INSTDIR is the program folder, as for the uninstaller.
  StrCpy $KolmaOrdner $INSTDIR
  StrCpy $INSTDIR "$INSTDIR\OSC"
  Call PruefeLaufendeProgramme
  SetOverwrite on
  !include "${LISTE_INSTALLIEREN}"
  CreateDirectory "$INSTDIR\Webshops"
  CreateDirectory "$INSTDIR\Log"
  ; the first label template only while there is no template folder
  ${IfNot} ${FileExists} "$INSTDIR\Etiketten\*.*"
    SetOutPath "$INSTDIR\Etiketten"
    File "${PROGRAMMORDNER}/Etiketten/${ETIKETT}"
  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${DEINSTALLATION}"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${STARTMENUE}"
  CreateShortcut "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Setup.lnk" "$INSTDIR\KOLMASHOP.exe" "" "" "" SW_SHOWNORMAL "" "Einstellungen der Webshops, Zeiten und Pflege"
  CreateShortcut "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Autoupload.lnk" "$INSTDIR\KOLMASHOPAU.exe" "" "" "" SW_SHOWNORMAL "" "${AUTOSTART_BESCHREIBUNG}"
  CreateShortcut "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Protokolle.lnk" "$INSTDIR\Log" "" "" "" SW_SHOWNORMAL "" "Die Protokolle der Läufe (Ordner Log)"

  SetRegView 64
  WriteRegStr HKLM "${REGISTRIERUNG}" "DisplayName" "${PRODUKT}"
  WriteRegStr HKLM "${REGISTRIERUNG}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${REGISTRIERUNG}" "Publisher" "${HERSTELLER}"
  WriteRegStr HKLM "${REGISTRIERUNG}" "DisplayIcon" "$INSTDIR\KOLMASHOP.exe"
  WriteRegStr HKLM "${REGISTRIERUNG}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${REGISTRIERUNG}" "KOLMAOrdner" "$KolmaOrdner"
  WriteRegStr HKLM "${REGISTRIERUNG}" "UninstallString" "$\"$INSTDIR\${DEINSTALLATION}$\""
  WriteRegStr HKLM "${REGISTRIERUNG}" "QuietUninstallString" "$\"$INSTDIR\${DEINSTALLATION}$\" /S"
  WriteRegDWORD HKLM "${REGISTRIERUNG}" "NoModify" 1
  WriteRegDWORD HKLM "${REGISTRIERUNG}" "NoRepair" 1
  WriteRegDWORD HKLM "${REGISTRIERUNG}" "EstimatedSize" ${GROESSE_KB}
SectionEnd

Section /o "Autouploader bei der Anmeldung starten (Autostart)" SecAutostart
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMSTARTUP\${AUTOSTART_NAME}.lnk" "$INSTDIR\KOLMASHOPAU.exe" "" "" "" SW_SHOWNORMAL "" "${AUTOSTART_BESCHREIBUNG}"
SectionEnd

; A deselected autostart entry is removed (it was selected when it existed).
Section "-AutostartEntfernen"
  ${IfNot} ${SectionIsSelected} ${SecAutostart}
    SetShellVarContext current
    Delete "$SMSTARTUP\${AUTOSTART_NAME}.lnk"
  ${EndIf}
SectionEnd

; after the sections: it selects one
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUKT} braucht ein 64-Bit-Windows." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  SetRegView 64
  ${GetParameters} $R0
  ; /D= given: that folder; else the KOLMA folder found, if any
  ${GetOptions} $CMDLINE "/D=" $R1
  ${If} ${Errors}
    Call FindeKolma
    Pop $R1
    ${If} $R1 != ""
      StrCpy $INSTDIR $R1
    ${EndIf}
  ${EndIf}
  ; the autostart entry as it is, unless the command line says otherwise
  SetShellVarContext current
  ${If} ${FileExists} "$SMSTARTUP\${AUTOSTART_NAME}.lnk"
    !insertmacro SelectSection ${SecAutostart}
  ${EndIf}
  ${GetOptions} $R0 "/AUTOSTART" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAutostart}
  ${EndIf}
  ${GetOptions} $R0 "/OHNEAUTOSTART" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecAutostart}
  ${EndIf}
FunctionEnd

Function un.onInit
  ${IfNot} ${RunningX64}
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.PruefeLaufendeProgramme
  !include "${LISTE_ENTFERNEN}"
  ; the autouploader's lock of the program folder (it does not run: checked above)
  Delete "$INSTDIR\.KOLMASHOPAU.lock"
  ; empty ones only: a folder with shops or logs stays
  RMDir "$INSTDIR\Webshops"
  RMDir "$INSTDIR\Log"

  SetShellVarContext all
  Delete "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Setup.lnk"
  Delete "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Autoupload.lnk"
  Delete "$SMPROGRAMS\${STARTMENUE}\KOLMASHOP Protokolle.lnk"
  RMDir "$SMPROGRAMS\${STARTMENUE}"
  SetShellVarContext current
  Delete "$SMSTARTUP\${AUTOSTART_NAME}.lnk"

  SetRegView 64
  DeleteRegKey HKLM "${REGISTRIERUNG}"
  Delete "$INSTDIR\${DEINSTALLATION}"
  ; the program folder only when nothing is left in it
  RMDir "$INSTDIR"
SectionEnd

/* What Windows itself reads from a program file or a shell link, for the
 * package test (tests/windows/paket.sh); one line "<key>=<value>" each, UTF-8:
 *   dateiangaben.exe version <file>       the file properties (GetFileVersionInfoW):
 *                                         FileVersionNumber (the fixed part), then the
 *                                         strings of the first translation, Icons
 *                                         (how many icons the file holds)
 *   dateiangaben.exe verknuepfung <.lnk>  Target, Arguments, WorkingDirectory, Description
 *                                         (IShellLinkW)
 * Exit code 0, or 1 when the file has no version or the link cannot be read. */
#define COBJMACROS
#include <windows.h>
/* after windows.h */
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>

/* Converts the key and the value from UTF-16 to UTF-8 into separate stack buffers (512 and 4096
   bytes) and prints them as one line "key=value". */
static void drucke(const wchar_t* schluessel, const wchar_t* wert) {
    char a[512], b[4096];
    WideCharToMultiByte(CP_UTF8, 0, schluessel, -1, a, sizeof a, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, wert, -1, b, sizeof b, NULL, NULL);
    printf("%s=%s\n", a, b);
}

/* Loads the whole version resource into one heap block and queries it in place. It prints the
   fixed numeric version, then each of the eight strings found under the first translation, then
   the icon count. It returns 1 only when there is no version resource at all. */
static int version(const wchar_t* datei) {
    static const wchar_t* const kSchluessel[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                                                 L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                                                 L"ProductName",  L"ProductVersion"};
    DWORD griff = 0;
    /* A size of 0 means the file has no version resource; daten then stays NULL and the next check
       reports the file. */
    const DWORD groesse = GetFileVersionInfoSizeW(datei, &griff);
    void* daten = groesse ? malloc(groesse) : NULL;
    if (!daten || !GetFileVersionInfoW(datei, 0, groesse, daten)) {
        fwprintf(stderr, L"dateiangaben: %ls has no version information\n", datei);
        free(daten);
        return 1;
    }
    VS_FIXEDFILEINFO* fest = NULL;
    UINT laenge = 0;
    if (VerQueryValueW(daten, L"\\", (void**)&fest, &laenge) && fest) {
        /* Each DWORD holds two 16-bit parts, so dwFileVersionMS 0x00020005 with dwFileVersionLS
           0x00000003 prints 2.5.0.3. */
        printf("FileVersionNumber=%u.%u.%u.%u\n", HIWORD(fest->dwFileVersionMS),
               LOWORD(fest->dwFileVersionMS), HIWORD(fest->dwFileVersionLS), LOWORD(fest->dwFileVersionLS));
    }
    WORD* uebersetzung = NULL;
    /* Each translation entry is a WORD pair (language, code page), so at least 4 bytes are needed;
       only the first pair is used, e.g. 0x0407 and 0x04b0 give
       \StringFileInfo\040704b0\CompanyName. */
    if (VerQueryValueW(daten, L"\\VarFileInfo\\Translation", (void**)&uebersetzung, &laenge) && laenge >= 4) {
        for (size_t k = 0; k < sizeof kSchluessel / sizeof *kSchluessel; ++k) {
            wchar_t pfad[128];
            swprintf(pfad, 128, L"\\StringFileInfo\\%04x%04x\\%ls", uebersetzung[0], uebersetzung[1],
                     kSchluessel[k]);
            wchar_t* wert = NULL;
            /* Keys the resource does not contain print no line at all. */
            if (VerQueryValueW(daten, pfad, (void**)&wert, &laenge) && wert) drucke(kSchluessel[k], wert);
        }
    }
    free(daten);
    /* With index -1 and no output arrays, ExtractIconExW returns the number of icons; it reads the
       file itself, so it still works after daten is freed. */
    printf("Icons=%u\n", ExtractIconExW(datei, -1, NULL, NULL, 0));
    return 0;
}

static int verknuepfung(const wchar_t* datei) {
    int rc = 1;
    /* COM must be initialised on this thread before CoCreateInstance; CoUninitialize at the end
       balances it on every path. */
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = NULL;
    IPersistFile* persist = NULL;
    if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                                   (void**)&link)) &&
        SUCCEEDED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void**)&persist)) &&
        SUCCEEDED(IPersistFile_Load(persist, datei, STGM_READ))) {
        wchar_t text[MAX_PATH * 2];
        WIN32_FIND_DATAW fund;
        /* SLGP_RAWPATH gives the target as stored in the link, without expanding environment
           variables. */
        if (SUCCEEDED(IShellLinkW_GetPath(link, text, MAX_PATH * 2, &fund, SLGP_RAWPATH)))
            drucke(L"Target", text);
        if (SUCCEEDED(IShellLinkW_GetArguments(link, text, MAX_PATH * 2))) drucke(L"Arguments", text);
        if (SUCCEEDED(IShellLinkW_GetWorkingDirectory(link, text, MAX_PATH * 2)))
            drucke(L"WorkingDirectory", text);
        if (SUCCEEDED(IShellLinkW_GetDescription(link, text, MAX_PATH * 2))) drucke(L"Description", text);
        rc = 0;
    } else {
        fwprintf(stderr, L"dateiangaben: %ls is no readable shell link\n", datei);
    }
    /* Either pointer is still NULL when an earlier step failed, so only interfaces actually
       obtained are released. */
    if (persist) IPersistFile_Release(persist);
    if (link) IShellLinkW_Release(link);
    CoUninitialize();
    return rc;
}

/* Exit code 2 marks wrong usage, apart from the 0 and 1 that the two commands return. */
int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && wcscmp(argv[1], L"version") == 0) return version(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"verknuepfung") == 0) return verknuepfung(argv[2]);
    fputs("usage: dateiangaben.exe version <file> | verknuepfung <.lnk>\n", stderr);
    return 2;
}

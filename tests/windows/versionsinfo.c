/* Prints the file properties of Windows programs as Windows reads them
 * (GetFileVersionInfoW), one line "<key>=<value>" each, UTF-8:
 *   versionsinfo.exe <file>...
 * Keys: FileVersionNumber (the numeric version of the fixed part) and the
 * strings of the first translation. Exit code 1 when a file has no version. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static void drucke(const wchar_t* schluessel, const wchar_t* wert) {
    char a[512], b[2048];
    WideCharToMultiByte(CP_UTF8, 0, schluessel, -1, a, sizeof a, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, wert, -1, b, sizeof b, NULL, NULL);
    printf("%s=%s\n", a, b);
}

int wmain(int argc, wchar_t** argv) {
    static const wchar_t* const kSchluessel[] = {L"CompanyName",    L"FileDescription", L"FileVersion",
                                                 L"InternalName",   L"LegalCopyright",  L"OriginalFilename",
                                                 L"ProductName",    L"ProductVersion"};
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        DWORD griff = 0;
        const DWORD groesse = GetFileVersionInfoSizeW(argv[i], &griff);
        void* daten = groesse ? malloc(groesse) : NULL;
        if (!daten || !GetFileVersionInfoW(argv[i], 0, groesse, daten)) {
            fwprintf(stderr, L"versionsinfo: %ls has no version information\n", argv[i]);
            rc = 1;
            free(daten);
            continue;
        }
        VS_FIXEDFILEINFO* fest = NULL;
        UINT laenge = 0;
        if (VerQueryValueW(daten, L"\\", (void**)&fest, &laenge) && fest) {
            printf("FileVersionNumber=%u.%u.%u.%u\n", HIWORD(fest->dwFileVersionMS),
                   LOWORD(fest->dwFileVersionMS), HIWORD(fest->dwFileVersionLS), LOWORD(fest->dwFileVersionLS));
        }
        WORD* uebersetzung = NULL;
        if (VerQueryValueW(daten, L"\\VarFileInfo\\Translation", (void**)&uebersetzung, &laenge) &&
            laenge >= 4) {
            for (size_t k = 0; k < sizeof kSchluessel / sizeof *kSchluessel; ++k) {
                wchar_t pfad[128];
                swprintf(pfad, 128, L"\\StringFileInfo\\%04x%04x\\%ls", uebersetzung[0], uebersetzung[1],
                         kSchluessel[k]);
                wchar_t* wert = NULL;
                if (VerQueryValueW(daten, pfad, (void**)&wert, &laenge) && wert) drucke(kSchluessel[k], wert);
            }
        }
        free(daten);
    }
    return rc;
}

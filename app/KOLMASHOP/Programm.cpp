#include "app/KOLMASHOP/Programm.h"

#include <cstdlib>

#include "core/Text.h"
#include "images/UploadArtikelBilderAction.h"
#include "orders/DownloadAuftrag.h"
#include "orders/DownloadKundenliste.h"
#include "upload/ArtikelLoeschen.h"
#include "upload/Inaktiv.h"
#include "upload/UploadArtikel.h"

namespace kolma {

fs::path ProgrammOrdner(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(argv0, ec);
    return fs::weakly_canonical(exe, ec).parent_path();
}

std::vector<std::string> Argumente(int argc, char** argv) {
    std::vector<std::string> a;
    for (int i = 1; i < argc; ++i) a.push_back(Utf8NachCp1252(argv[i]));
    return a;
}

bool OhneBildschirm() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    if (env("KOLMASHOP_HEADLESS") == "1") return true;
    const std::string plattform = env("QT_QPA_PLATFORM");
    if (plattform == "offscreen" || plattform == "minimal") return true;
    return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
}

void RegistriereAktionen(TDMod& dmod) {
    dmod.RegistriereSchritt('R', "Datenbank - Reset", ResetDBAction);
    dmod.RegistriereSchritt('Q', "Artikel - Reset", LoescheArtikelAction);
    dmod.RegistriereSchritt('B', "Download Aufträge",
                            [&dmod](Umgebung& umg) { DownloadAuftragAction(umg, dmod.abwAdrTable); });
    dmod.RegistriereSchritt('K', "Download Vollständige Kundenliste", DownloadKundenlisteAction);
    // Step A in its order: the upload, the pictures, then the articles the upload left inactive.
    dmod.RegistriereSchritt('A', "Upload Artikel", [](Umgebung& umg) { UploadArtikelAction(umg); });
    dmod.RegistriereSchritt('A', "Upload Artikelbilder",
                            [&dmod](Umgebung& umg) { UploadArtikelBilderAction(umg, dmod.FTPCon); });
    // Must stay the last registration: the inactive articles come after the upload and the pictures of A.
    dmod.RegistriereSchritt('A', "Inaktive Artikel", BehandleInaktiveArtikelAction);
}

}  // namespace kolma

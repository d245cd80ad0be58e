// KOLMASHOPAU without windows (the build without Qt):
//   KOLMASHOPAU --once      one check (export and uploads when due), then ends
//   KOLMASHOPAU --headless  the 30-second loop in the foreground until an end
//                           request (SIGTERM, Ctrl+C, the console closed)
// One autouploader per interface folder and per KOLMA folder: a second start
// ends with a message.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "autouploader/AuOhneDesktop.h"
#include "autouploader/AuOrdner.h"
#include "core/Dateien.h"
#include "core/plattform/Dateisystem.h"
#include "core/plattform/Programmdatei.h"

namespace {

constexpr std::string_view kLaeuftBereits = "KOLMASHOP - Autouploader läuft bereits.";
constexpr const char* kSperrdateiname = ".KOLMASHOPAU.lock";

kolma::fs::path NormalerOrdner(const kolma::fs::path& ordner) {
    std::error_code ec;
    kolma::fs::path normal = kolma::fs::weakly_canonical(ordner, ec);
    if (ec) normal = ordner.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

// One autouploader per interface folder and per KOLMA folder, whoever starts
// it: a lock file in each folder holds the claim. A folder that is not there
// at the start (a drive mapped later) is claimed before the next check.
class Ordnersperren {
  public:
    explicit Ordnersperren(const kolma::AuOrdner& ordner) {
        const kolma::fs::path schnittstelle = NormalerOrdner(ordner.schnittstellenOrdner);
        sperren_.push_back({schnittstelle, kolma::kKeineSperre});
        if (!ordner.kolmaOrdner.empty()) {
            const kolma::fs::path kolmaOrdner = NormalerOrdner(ordner.kolmaOrdner);
            if (kolmaOrdner != schnittstelle) sperren_.push_back({kolmaOrdner, kolma::kKeineSperre});
        }
    }
    ~Ordnersperren() { GibFrei(); }
    Ordnersperren(const Ordnersperren&) = delete;
    Ordnersperren& operator=(const Ordnersperren&) = delete;

    // Empty when every folder that exists is held by this program; otherwise
    // why not, and `andere` tells whether another autouploader holds one.
    std::string Erste(bool& andere) {
        for (auto& s : sperren_) {
            std::string grund = Sperre(s, andere);
            if (!grund.empty()) {
                GibFrei();
                return grund;
            }
        }
        return {};
    }

    // Before every check: empty when every folder is held by this program.
    std::string SichereOrdner() {
        for (auto& s : sperren_) {
            bool andere = false;
            std::string grund = Sperre(s, andere);
            if (!grund.empty()) return grund;
            if (s.griff == kolma::kKeineSperre)
                return "Der Ordner " + kolma::TextAusPfad(s.ordner) + " ist nicht vorhanden.";
        }
        return {};
    }

  private:
    struct Ordnersperre {
        kolma::fs::path ordner;
        kolma::Sperrgriff griff;
    };

    static std::string Sperre(Ordnersperre& s, bool& andere) {
        if (s.griff != kolma::kKeineSperre) return {};
        std::error_code ec;
        if (!kolma::fs::is_directory(s.ordner, ec)) return {};
        const kolma::fs::path datei = s.ordner / kSperrdateiname;
        s.griff = kolma::VersucheSperreExklusiv(datei);
        if (s.griff != kolma::kKeineSperre) return {};
        if (kolma::fs::exists(datei, ec)) {
            andere = true;
            return "Die Sperrdatei " + kolma::TextAusPfad(datei) + " gehört einem anderen Autouploader.";
        }
        return "Die Sperrdatei " + kolma::TextAusPfad(datei) +
               " kann nicht angelegt werden: ohne sie darf der Autouploader nicht arbeiten.";
    }

    void GibFrei() {
        for (auto& s : sperren_) {
            kolma::GibSperreFrei(s.griff);
            s.griff = kolma::kKeineSperre;
        }
    }

    std::vector<Ordnersperre> sperren_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string_view modus = argc > 1 ? argv[1] : "";
    if (argc == 2 && kolma::AuHilfeVerlangt(modus)) {
        kolma::SchreibeAuAufruf(stdout, false);
        return 0;
    }
    if (argc != 2 || (modus != "--once" && modus != "--headless")) {
        kolma::MeldeAufStderr(
            "Fehler", argc > 2 ? "Zu viele Argumente."
                               : "Unbekanntes Argument \"" + kolma::Kommandozeile(argc, argv)[0] + "\".");
        kolma::SchreibeAuAufruf(stderr, false);
        return kolma::kAuExitArgumente;
    }
    const kolma::AuOrdner ordner = kolma::LeseAuOrdner(kolma::EigenerOrdner());
    Ordnersperren sperren(ordner);
    bool andere = false;
    const std::string grund = sperren.Erste(andere);
    if (!grund.empty()) {
        if (andere) {
            kolma::MeldeAufStderr("Fehler", kLaeuftBereits);
            kolma::MeldeAufStderr("Information", grund);
            return 0;
        }
        kolma::MeldeAufStderr("Fehler", grund);
        return 1;
    }
    const auto vorpruefung = [&sperren] { return sperren.SichereOrdner(); };
    return modus == "--once" ? kolma::FuehreEinmalAus(ordner, vorpruefung)
                             : kolma::FuehreDauerhaftAus(ordner, kolma::kTimerSekunden, vorpruefung);
}

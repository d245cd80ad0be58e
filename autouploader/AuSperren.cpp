/*
 * Keeps a lock file in the interface folder and also in the KOLMA folder when it differs after
 * normalising. Erste claims them at startup and releases every held lock on the first refusal.
 * SichereOrdner runs before each check and claims only folders not yet held, so a folder that
 * appears later gets locked then. Sperre passes over missing folders without error, and the
 * destructor releases every lock and deletes its file.
 */
#include "autouploader/AuSperren.h"

namespace kolma {

namespace {

fs::path NormalerOrdner(const fs::path& ordner) {
    std::error_code ec;
    fs::path normal = fs::weakly_canonical(ordner, ec);
    // weakly_canonical resolves the part of the path that exists; if it fails, the lexical form is
    // used so a missing drive still yields a comparable path.
    if (ec) normal = ordner.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

}  // namespace

AuSperren::AuSperren(const fs::path& schnittstellenOrdner, const fs::path& kolmaOrdner) {
    const fs::path schnittstelle = NormalerOrdner(schnittstellenOrdner);
    sperren_.push_back({schnittstelle});
    if (!kolmaOrdner.empty()) {
        const fs::path kolma = NormalerOrdner(kolmaOrdner);
        // Equal folders get a single entry, so one lock file guards both roles.
        if (kolma != schnittstelle) sperren_.push_back({kolma});
    }
}

AuSperren::~AuSperren() {
    GibFrei();
}

std::string AuSperren::Erste(bool& andere) {
    andere = false;
    for (auto& s : sperren_) {
        std::string grund = Sperre(s, andere);
        if (!grund.empty()) {
            GibFrei();
            return grund;
        }
    }
    return {};
}

std::string AuSperren::SichereOrdner() {
    for (auto& s : sperren_) {
        bool andere = false;
        std::string grund = Sperre(s, andere);
        if (!grund.empty()) return grund;
        // Unlike Erste, a folder that still does not exist is an error here, and a refusal does
        // not release the locks already held.
        if (s.griff == kKeineSperre) return "Der Ordner " + TextAusPfad(s.ordner) + " ist nicht vorhanden.";
    }
    return {};
}

std::string AuSperren::Sperre(Ordnersperre& s, bool& andere) {
    // Already held: nothing to do, so repeated calls keep an existing lock.
    if (s.griff != kKeineSperre) return {};
    std::error_code ec;
    if (!fs::is_directory(s.ordner, ec)) return {};
    const fs::path datei = s.ordner / PfadAus(std::string(kAuSperrdateiname));
    s.griff = VersucheSperreExklusiv(datei);
    if (s.griff != kKeineSperre) return {};
    // The lock was refused: an existing file counts as another holder, and a missing file means it
    // could not be created.
    if (fs::exists(datei, ec)) {
        andere = true;
        return "Die Sperrdatei " + TextAusPfad(datei) + " gehört einem anderen Autouploader.";
    }
    return "Die Sperrdatei " + TextAusPfad(datei) +
           " kann nicht angelegt werden: ohne sie darf der Autouploader nicht arbeiten.";
}

void AuSperren::GibFrei() {
    // The files go with the locks: a folder nobody guards shows no lock file.
    for (auto& s : sperren_) {
        GibSperreFreiUndEntferne(s.griff, s.ordner / PfadAus(std::string(kAuSperrdateiname)));
        s.griff = kKeineSperre;
    }
}

}  // namespace kolma

#include "core/MyScript.h"

#include <errmsg.h>

#include <fstream>
#include <optional>
#include <stdexcept>

#include "core/SqlZerleger.h"
#include "core/Text.h"

namespace kolma {

namespace {
// Stored procedures answer with several results; counting results would then
// lose track of which statement of a batch failed.
bool IstAufruf(std::string_view s) {
    return s.size() >= 4 && GleichOhneGross(s.substr(0, 4), "call") &&
           (s.size() == 4 || static_cast<unsigned char>(s[4]) <= ' ' || s[4] == '(');
}
}  // namespace

class MyScript::Lauf {
  public:
    Lauf(MyScript& script, Modus modus)
        : script_(script), modus_(modus), zerleger_([this](const SqlStatement& s) { Nimm(s); }) {}

    void Fuettere(std::string_view text) { zerleger_.Fuettere(text); }
    Ergebnis Ende() {
        zerleger_.Ende();
        Sende();
        return ergebnis_;
    }
    bool Gestoppt() const { return ergebnis_.abgebrochen; }

  private:
    void Nimm(const SqlStatement& s) {
        if (ergebnis_.abgebrochen) return;
        if (s.alleine || IstAufruf(s.text)) {
            Sende();
            Haenge(s.text);
            Sende();
            return;
        }
        if (!anfaenge_.empty() && (anfaenge_.size() >= script_.stapelStatements ||
                                   stapel_.size() + 1 + s.text.size() > script_.stapelBytes)) {
            Sende();
        }
        Haenge(s.text);
    }

    void Haenge(std::string_view text) {
        if (!stapel_.empty()) stapel_.push_back(';');
        anfaenge_.push_back(stapel_.size());
        stapel_.append(text);
    }

    std::string_view Statement(std::size_t k) const {
        return std::string_view(stapel_).substr(anfaenge_[k], Ende(k) - anfaenge_[k]);
    }

    void Melde(std::size_t k, const DatenbankFehler& f) {
        ++ergebnis_.fehlgeschlagen;
        if (ergebnis_.ersteMeldung.empty()) ergebnis_.ersteMeldung = f.what();
        if (script_.beiFehler) script_.beiFehler(ScriptFehler{Statement(k), f.what(), f.Code()});
    }

    // A failure that leaves no connection: reported, then the run ends.
    void OhneVerbindung(std::size_t k, const DatenbankFehler& f) {
        Melde(k, f);
        ergebnis_.abgebrochen = true;
        if (modus_ == Modus::Weiter) throw f;
    }

    // Sends the batch. After a failure the rest goes in smaller pieces that
    // grow again, so a script with many failing statements does not send the
    // same large rest again and again.
    void Sende() {
        if (anfaenge_.empty()) return;
        std::size_t ab = 0;
        std::size_t stueck = stapel_.size();
        std::optional<std::size_t> wiederholt;
        while (ab < anfaenge_.size() && !ergebnis_.abgebrochen) {
            if (!script_.con_.Verbunden()) {
                OhneVerbindung(
                    ab, DatenbankFehler("Keine Verbindung zum MySQL-Server", CR_SERVER_GONE_ERROR, true));
                break;
            }
            std::size_t bis = ab + 1;
            while (bis < anfaenge_.size() && Ende(bis) - anfaenge_[ab] <= stueck) ++bis;
            std::optional<DatenbankFehler> fehler;
            const std::size_t ok = script_.con_.AusfuehrenStapel(
                std::string_view(stapel_).substr(anfaenge_[ab], Ende(bis - 1) - anfaenge_[ab]), fehler);
            if (!fehler) {
                ergebnis_.ausgefuehrt += bis - ab;
                ab = bis;
                stueck = std::min(stapel_.size(), stueck * 2);
                continue;
            }
            const std::size_t k = std::min(ab + ok, bis - 1);
            ergebnis_.ausgefuehrt += k - ab;
            stueck = std::min(stueck, script_.nachFehlerBytes);
            if (fehler->VerbindungVerloren()) {
                Wiederholmodus modus;
                try {
                    modus = script_.con_.BehandleVerlust(Verlustursache::Execute);
                } catch (const DatenbankFehler&) {
                    OhneVerbindung(k, *fehler);
                    break;
                }
                if (modus == Wiederholmodus::VerbindenUndWiederholen && wiederholt != k) {
                    wiederholt = k;  // once; a statement that drops the connection every time fails
                    ab = k;
                    continue;
                }
            }
            Melde(k, *fehler);
            if (modus_ == Modus::Abbrechen) ergebnis_.abgebrochen = true;
            ab = k + 1;
        }
        stapel_.clear();
        anfaenge_.clear();
        if (script_.zwischendurch) script_.zwischendurch();
    }

    // Where statement k ends in stapel_.
    std::size_t Ende(std::size_t k) const {
        return k + 1 < anfaenge_.size() ? anfaenge_[k + 1] - 1 : stapel_.size();
    }

    MyScript& script_;
    const Modus modus_;
    SqlZerleger zerleger_;
    std::string stapel_;                 // statements of the batch, joined by ";"
    std::vector<std::size_t> anfaenge_;  // where each statement starts in stapel_
    Ergebnis ergebnis_;
};

MyScript::Ergebnis MyScript::FuehreAus(std::string_view sql, Modus modus) {
    Lauf lauf(*this, modus);
    lauf.Fuettere(sql);
    return lauf.Ende();
}

MyScript::Ergebnis MyScript::FuehreDateiAus(const fs::path& datei, Modus modus) {
    std::ifstream ein(datei, std::ios::binary);
    if (!ein) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    Lauf lauf(*this, modus);
    std::string puffer(1 << 20, '\0');
    while (!lauf.Gestoppt() && ein) {
        ein.read(puffer.data(), static_cast<std::streamsize>(puffer.size()));
        const auto n = static_cast<std::size_t>(ein.gcount());
        if (n == 0) break;
        lauf.Fuettere(std::string_view(puffer).substr(0, n));
    }
    if (ein.bad()) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    return lauf.Ende();
}

}  // namespace kolma

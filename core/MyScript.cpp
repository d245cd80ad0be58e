#include "core/MyScript.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/SqlWiederholung.h"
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

bool IstEinfuegen(std::string_view s) {
    return s.size() > 6 && GleichOhneGross(s.substr(0, 6), "insert") &&
           static_cast<unsigned char>(s[6]) <= ' ';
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

    void Melde(std::size_t k, const DatenbankFehler& f, bool nichtWiederholt = false) {
        ++ergebnis_.fehlgeschlagen;
        if (ergebnis_.ersteMeldung.empty()) ergebnis_.ersteMeldung = f.what();
        if (script_.beiFehler)
            script_.beiFehler(ScriptFehler{Statement(k), f.what(), f.Code(), nichtWiederholt});
    }

    // A failure that leaves no connection: reported, then the run ends, in
    // mode Weiter with `grund`, why there is no connection.
    void OhneVerbindung(std::size_t k, const DatenbankFehler& f, const DatenbankFehler& grund) {
        Melde(k, f);
        ergebnis_.abgebrochen = true;
        if (modus_ == Modus::Weiter) throw grund;
    }
    void OhneVerbindung(std::size_t k, const DatenbankFehler& f) { OhneVerbindung(k, f, f); }

    // Whether statement k may be sent a second time; the keys of the tables
    // are read once per run.
    bool Wiederholbar(std::size_t k) {
        const Wiederholpruefung p = PruefeWiederholung(Statement(k));
        if (p.art != Wiederholpruefung::Art::JeNachTabelle) return IstWiederholbar(p);
        auto it = tabellen_.find(p.tabelle);
        if (it == tabellen_.end())
            it = tabellen_.emplace(p.tabelle, LeseTabellenschluessel(script_.con_, p.tabelle)).first;
        return IstWiederholbar(p, it->second);
    }

    // The connection was lost at statement k and is back: k and the rest of
    // the batch up to `bis` may have run. Those that cannot be sent again are
    // set aside with the loss (reported in their turn); the others go again.
    // A statement at which the connection is lost a second time is not sent a
    // third time.
    void Zweifel(std::size_t k, std::size_t bis, const DatenbankFehler& f) {
        ++verluste_[k];
        for (std::size_t j = k; j < bis; ++j) {
            if (beiseite_[j]) continue;
            zweifel_[j] = true;
            if ((j == k && verluste_[k] > 1) || !Wiederholbar(j)) beiseite_[j] = f;
        }
    }

    // Sends the batch. After a failure the rest goes in smaller pieces that
    // grow again, so a script with many failing statements does not send the
    // same large rest again and again.
    void Sende() {
        if (anfaenge_.empty()) return;
        const std::size_t n = anfaenge_.size();
        beiseite_.assign(n, std::nullopt);
        zweifel_.assign(n, false);
        verluste_.assign(n, 0);
        std::size_t ab = 0;
        std::size_t stueck = stapel_.size();
        while (ab < n && !ergebnis_.abgebrochen) {
            if (beiseite_[ab]) {
                Melde(ab, *beiseite_[ab], true);
                ++ergebnis_.verloren;
                if (modus_ == Modus::Abbrechen) ergebnis_.abgebrochen = true;
                ++ab;
                continue;
            }
            if (!script_.con_.Verbunden()) {
                OhneVerbindung(ab, script_.con_.KeineVerbindung());
                break;
            }
            std::size_t bis = ab + 1;
            while (bis < n && !beiseite_[bis] && Ende(bis) - anfaenge_[ab] <= stueck) ++bis;
            std::optional<DatenbankFehler> fehler;
            const std::size_t ok = script_.con_.AusfuehrenStapel(
                std::string_view(stapel_).substr(anfaenge_[ab], Ende(bis - 1) - anfaenge_[ab]), fehler);
            const std::size_t k = fehler ? std::min(ab + ok, bis - 1) : bis;
            for (std::size_t j = ab; j < k; ++j) Gelaufen(j);
            if (!fehler) {
                ab = bis;
                stueck = std::min(stapel_.size(), stueck * 2);
                continue;
            }
            stueck = std::min(stueck, script_.nachFehlerBytes);
            if (fehler->VerbindungVerloren()) {
                Wiederholmodus modus;
                try {
                    modus = script_.con_.BehandleVerlust(Verlustursache::Execute);
                } catch (const DatenbankFehler& grund) {
                    // the new connection failed, or the run has used up its reconnections
                    OhneVerbindung(k, *fehler, grund);
                    break;
                }
                if (modus != Wiederholmodus::Ausloesen) {
                    Zweifel(k, bis, *fehler);
                    ab = k;
                    continue;
                }
            }
            if (zweifel_[k] && fehler->Code() == ER_DUP_ENTRY && IstEinfuegen(Statement(k))) {
                // its first run stored the row before the connection was lost
                Gelaufen(k);
            } else {
                Melde(k, *fehler);
                if (modus_ == Modus::Abbrechen) ergebnis_.abgebrochen = true;
            }
            ab = k + 1;
        }
        stapel_.clear();
        anfaenge_.clear();
        if (script_.zwischendurch) script_.zwischendurch();
    }

    void Gelaufen(std::size_t k) {
        ++ergebnis_.ausgefuehrt;
        if (zweifel_[k]) ++ergebnis_.wiederholt;
        if (script_.beiErfolg) script_.beiErfolg(Statement(k));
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
    // Per statement of the batch: set aside after a lost connection (with the
    // loss), in doubt at least once, losses at this statement.
    std::vector<std::optional<DatenbankFehler>> beiseite_;
    std::vector<bool> zweifel_;
    std::vector<unsigned> verluste_;
    std::map<std::string, Tabellenschluessel> tabellen_;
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
    std::uint64_t summe = 0;
    while (!lauf.Gestoppt() && ein) {
        ein.read(puffer.data(), static_cast<std::streamsize>(puffer.size()));
        const auto n = static_cast<std::size_t>(ein.gcount());
        if (n == 0) break;
        lauf.Fuettere(std::string_view(puffer).substr(0, n));
        summe += n;
        if (gelesen) gelesen(summe);
    }
    if (ein.bad()) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    return lauf.Ende();
}

}  // namespace kolma

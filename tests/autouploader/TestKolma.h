#pragma once
// A generated KOLMA installation for the autouploader's tests:
// <temp>/KOLMA with WEBEXP/ and artikel.dbf, and the program folder
// <temp>/KOLMA/OSC with Webshops/.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "autouploader/AuOrdner.h"
#include "core/Einstellungen.h"
#include "tests/autouploader/DbfTestTabelle.h"
#include "tests/support/TestUmgebung.h"

namespace kolma::test {

class TestKolma {
  public:
    // `tiefe`: the KOLMA folder lies that many folders of 20 characters further down.
    explicit TestKolma(int tiefe = 0) : kolma_(temp_.Pfad()) {
        for (int i = 0; i < tiefe; ++i) kolma_ /= "Unterordner_" + std::to_string(10000000 + i);
        kolma_ /= "KOLMA";
        fs::create_directories(Webexp());
        fs::create_directories(Osc() / "Webshops");
    }

    fs::path Kolma() const { return kolma_; }
    fs::path Osc() const { return Kolma() / "OSC"; }
    fs::path Webexp() const { return Kolma() / "WEBEXP"; }
    AuOrdner Ordner() const { return AuOrdner{Osc(), Osc(), Kolma()}; }

    // A shop with its schedule: pairs of active flag and time of day.
    IniDatei Shop(const std::string& name, std::optional<std::string> letzterUpload,
                  const std::vector<std::pair<bool, std::string>>& zeiten, bool aktiv = true) const {
        const IniDatei ini(Osc() / "Webshops" / PfadAus(name + ".INI"));
        SchreibeZeitplan(ini, letzterUpload, zeiten, aktiv);
        return ini;
    }
    static void SchreibeZeitplan(const IniDatei& ini, std::optional<std::string> letzterUpload,
                                 const std::vector<std::pair<bool, std::string>>& zeiten, bool aktiv = true) {
        ini.SchreibeBool("Autoupload", "Aktiv", aktiv);
        if (letzterUpload) ini.SchreibeText("Autoupload", "Letzter Upload", *letzterUpload);
        ini.SchreibeInt("Autoupload", "Zeiten", static_cast<long long>(zeiten.size()));
        for (std::size_t i = 0; i < zeiten.size(); ++i) {
            const std::string sektion = "Auto" + std::to_string(i + 1);
            ini.SchreibeBool(sektion, "Aktiv", zeiten[i].first);
            ini.SchreibeText(sektion, "Zeit", zeiten[i].second);
        }
    }

    // artikel.dbf with the given articles (values by field name; INTERNET "T" unless given).
    void Artikel(const std::vector<std::map<std::string, std::string>>& artikel) const {
        DbfTestTabelle t(ArtikelFelder(), 0x83, 0x03);
        for (auto a : artikel) {
            if (!a.count("INTERNET")) a["INTERNET"] = "T";
            const auto lang = a.find("LANGTEXT");
            if (lang != a.end()) lang->second = std::to_string(t.Memo(lang->second));
            t.SatzNachNamen(a);
        }
        t.Schreibe(Kolma());
    }

  private:
    TempOrdner temp_;
    fs::path kolma_;
};

}  // namespace kolma::test

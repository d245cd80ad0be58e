// The schedule check with an injected clock.

#include <gtest/gtest.h>

#include "autouploader/Zeitplan.h"
#include "core/Text.h"
#include "tests/autouploader/TestKolma.h"

namespace kolma {
namespace {

using test::TestKolma;

// Arguments follow the day.month.year order of the settings strings while Zeitpunkt takes the year
// first, so mixing up the order would quietly test another date.
Zeitpunkt Am(int tag, int monat, int jahr, int stunde, int minute, int sekunde = 0) {
    return Zeitpunkt{jahr, monat, tag, stunde, minute, sekunde};
}

TEST(Zeitplan, FaelligkeitNachDenBeispielen) {
    struct Fall {
        std::string name;
        std::optional<std::string> letzter;
        std::vector<std::pair<bool, std::string>> zeiten;
        bool aktiv;
        Zeitpunkt jetzt;
        std::vector<std::string> erwartet;
    };
    const std::vector<std::pair<bool, std::string>> morgensAbends = {{true, "06:00:00"}, {true, "18:00:00"}};
    // The due time is the earliest active time at or after the last upload, not the current time.
    // In the first case the last upload is 10.12 06:00:45, so 06:00 that day is already past and
    // 18:00 on 10.12 is due at 11.12 07:00. An upload exactly at 06:00:00 keeps 06:00 of the same
    // day.
    const std::vector<Fall> faelle = {
        {"frueheste Zeit nach dem letzten Upload",
         "10.12.2011 06:00:45",
         morgensAbends,
         true,
         Am(11, 12, 2011, 7, 0),
         {"2011-12-10 18:00:00;Shop"}},
        {"noch nicht faellig", "11.12.2011 07:00:30", morgensAbends, true, Am(11, 12, 2011, 17, 59, 59), {}},
        {"faellig auf die Sekunde",
         "11.12.2011 07:00:30",
         morgensAbends,
         true,
         Am(11, 12, 2011, 18, 0, 0),
         {"2011-12-11 18:00:00;Shop"}},
        {"gleiche Uhrzeit zaehlt am selben Tag",
         "11.12.2011 06:00:00",
         {{true, "06:00"}},
         true,
         Am(11, 12, 2011, 6, 0, 0),
         {"2011-12-11 06:00:00;Shop"}},
        {"Vorgabe 01.01.2000 00:00",
         std::nullopt,
         {{true, "12:00"}},
         true,
         Am(1, 6, 2024, 0, 0),
         {"2000-01-01 12:00:00;Shop"}},
        {"verpasste Zeiten geben einen Upload",
         "01.03.2024 20:00:00",
         morgensAbends,
         true,
         Am(5, 3, 2024, 9, 0),
         {"2024-03-02 06:00:00;Shop"}},
        {"naechster Tag ueber das Jahresende",
         "31.12.2011 23:00:00",
         {{true, "06:00"}},
         true,
         Am(1, 1, 2012, 6, 0),
         {"2012-01-01 06:00:00;Shop"}},
        {"Zeiten 0", "01.01.2011 00:00:00", {}, true, Am(1, 1, 2024, 0, 0), {}},
        {"alle Zeiten inaktiv",
         "01.01.2011 00:00:00",
         {{false, "06:00"}, {false, "07:00"}},
         true,
         Am(1, 1, 2024, 0, 0),
         {}},
        {"Autoupload aus", "01.01.2011 00:00:00", {{true, "06:00"}}, false, Am(1, 1, 2024, 0, 0), {}},
        {"inaktive Zeit zaehlt nicht",
         "10.12.2011 07:00:00",
         {{false, "08:00"}, {true, "20:00"}},
         true,
         Am(10, 12, 2011, 9, 0),
         {}},
        {"Datum ohne Uhrzeit",
         "10.12.2011",
         {{true, "00:00"}},
         true,
         Am(10, 12, 2011, 0, 0),
         {"2011-12-10 00:00:00;Shop"}},
    };
    // Each case gets a fresh KOLMA tree with the single shop "Shop", and entries read "YYYY-MM-DD
    // hh:mm:ss;name".
    for (const auto& f : faelle) {
        TestKolma k;
        k.Shop("Shop", f.letzter, f.zeiten, f.aktiv);
        EXPECT_EQ(UpdateIniListAction(k.Osc(), f.jetzt), f.erwartet) << f.name;
    }
}

TEST(Zeitplan, EintragOhneZeitGiltAlsMitternacht) {
    TestKolma k;
    const IniDatei shop = k.Shop("Shop", "10.12.2011 07:00:00", {}, true);
    // Two entries are claimed but only Auto1 exists, and it has no time: midnight after 10.12
    // 07:00 is 11.12 00:00, so it is due at exactly that moment and not one second before.
    shop.SchreibeInt("Autoupload", "Zeiten", 2);
    shop.SchreibeBool("Auto1", "Aktiv", true);  // no "Zeit"; Auto2 does not exist at all
    EXPECT_EQ(UpdateIniListAction(k.Osc(), Am(11, 12, 2011, 0, 0)),
              std::vector<std::string>{"2011-12-11 00:00:00;Shop"});
    EXPECT_TRUE(UpdateIniListAction(k.Osc(), Am(10, 12, 2011, 23, 59, 59)).empty());
}

TEST(Zeitplan, SortiertNachZeitUndDannNachNamenOhneRuecksichtAufGross) {
    TestKolma k;
    k.Shop("beta", "10.12.2011 00:00:00", {{true, "06:00:00"}});
    k.Shop("Alpha", "10.12.2011 00:00:00", {{true, "06:00:00"}});
    k.Shop("gamma", "10.12.2011 00:00:00", {{true, "05:00:00"}});
    k.Shop("Delta", "10.12.2011 00:00:00", {{true, "23:00:00"}});
    // Delta's 23:00 is still ahead at 07:00, so it is left out; gamma comes first by time, and at
    // the equal 06:00 Alpha comes before beta whatever the case of the letters.
    EXPECT_EQ(UpdateIniListAction(k.Osc(), Am(10, 12, 2011, 7, 0)),
              (std::vector<std::string>{"2011-12-10 05:00:00;gamma", "2011-12-10 06:00:00;Alpha",
                                        "2011-12-10 06:00:00;beta"}));
}

// A shop whose schedule cannot be read is its own error: the line names the
// shop and the key, and the other shops are checked as usual.
TEST(Zeitplan, UnlesbaresDatumOderZeitIstFehlerDiesesShops) {
    struct Fall {
        std::string letzter;
        std::string zeit;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {"gestern", "06:00",
         "\"Autoupload\"/\"Letzter Upload\" : 'gestern' ist kein gültiges Datum und Uhrzeit"},
        {"", "06:00", "\"Autoupload\"/\"Letzter Upload\" : '' ist kein gültiges Datum und Uhrzeit"},
        {"31.02.2011 06:00", "06:00",
         "\"Autoupload\"/\"Letzter Upload\" : '31.02.2011 06:00' ist kein gültiges Datum und Uhrzeit"},
        {"10.12.2011 06:00", "25:00", "\"Auto2\"/\"Zeit\" : '25:00' ist keine gültige Zeit"},
        {"10.12.2011 06:00", "99:99:99", "\"Auto2\"/\"Zeit\" : '99:99:99' ist keine gültige Zeit"},
        {"10.12.2011 06:00", "sechs", "\"Auto2\"/\"Zeit\" : 'sechs' ist keine gültige Zeit"},
    };
    for (const auto& f : faelle) {
        TestKolma k;
        k.Shop("Aaa", "01.01.2011 00:00", {{true, "06:00"}});
        // The bad value sits in the second entry, Auto2, so a valid first entry at 05:00 does not
        // save the shop; the whole shop is skipped while Aaa and Zzz are still listed.
        k.Shop("Kaputt", f.letzter, {{true, "05:00"}, {true, f.zeit}});
        k.Shop("Zzz", "01.01.2011 00:00", {{true, "07:00"}});
        std::vector<std::string> fehler;
        // Passing an error list as the fourth argument turns a bad shop into a collected line
        // instead of an exception; the warnings pointer stays null.
        EXPECT_EQ(UpdateIniListAction(k.Osc(), Am(1, 1, 2024, 0, 0), nullptr, &fehler),
                  (std::vector<std::string>{"2011-01-01 06:00:00;Aaa", "2011-01-01 07:00:00;Zzz"}))
            << f.meldung;
        // the line names the shop, its file and the key
        EXPECT_EQ(fehler, std::vector<std::string>{
                              "Webshop \"Kaputt\" (" + TextAusPfad(k.Osc() / "Webshops" / "Kaputt.INI") +
                              ") : " + f.meldung + " : der Shop wird nicht automatisch hochgeladen"});

        // Asked without a place for the errors, the check throws.
        try {
            // Without an error list, the first bad shop ends the whole check with ZeitplanFehler,
            // whose text is only the bare message, without the shop prefix or the closing note.
            UpdateIniListAction(k.Osc(), Am(1, 1, 2024, 0, 0));
            ADD_FAILURE() << f.meldung;
        } catch (const ZeitplanFehler& e) {
            EXPECT_EQ(std::string(e.what()), f.meldung);
        }
    }
}

TEST(Zeitplan, OhneShopsWirdDerStandardWebshopAngelegt) {
    TestKolma k;
    // An empty shop folder gets a default shop file, yet at this moment that new shop produces no
    // due entry.
    EXPECT_TRUE(UpdateIniListAction(k.Osc(), Am(1, 1, 2024, 0, 0)).empty());
    EXPECT_TRUE(fs::exists(k.Osc() / "Webshops" / "Standard Webshop.INI"));
}

// A "Zeiten" of two thousand million would mean as many settings file reads:
// the schedule holds 255 entries, so the first 255 are read, with a warning.
TEST(Zeitplan, ZeitenUeber255WerdenBegrenzt) {
    TestKolma k;
    const IniDatei shop = k.Shop("Laden", "10.12.2011 07:00:00", {{true, "18:00:00"}});
    shop.SchreibeInt("Autoupload", "Zeiten", 2'000'000'000);
    // Auto255 is the last entry read: at 12:00 its time is due while the 18:00 entry is not yet.
    // Auto256's 08:00 would have been due earlier, at 10.12 08:00, so seeing 12:00 shows it was
    // never read.
    shop.SchreibeBool("Auto255", "Aktiv", true);
    shop.SchreibeText("Auto255", "Zeit", "12:00:00");
    shop.SchreibeBool("Auto256", "Aktiv", true);  // beyond what a schedule holds: not read
    shop.SchreibeText("Auto256", "Zeit", "08:00:00");

    std::vector<std::string> warnungen;
    EXPECT_EQ(UpdateIniListAction(k.Osc(), Am(10, 12, 2011, 12, 0), &warnungen),
              std::vector<std::string>{"2011-12-10 12:00:00;Laden"});
    EXPECT_EQ(warnungen, std::vector<std::string>{
                             "Webshop \"Laden\" (" + TextAusPfad(k.Osc() / "Webshops" / "Laden.INI") +
                             ") : \"Autoupload\"/\"Zeiten\" : '2000000000' ist mehr, als ein "
                             "Zeitplan fasst; "
                             "gelesen werden die ersten 255 Eintr\xE4ge"});

    // 255 itself is read whole and warns of nothing.
    shop.SchreibeInt("Autoupload", "Zeiten", 255);
    warnungen.clear();
    // NaechsterUpload gives one shop's due time from its file, here the same 12:00, since Auto256
    // still lies beyond the 255 entries.
    EXPECT_EQ(NaechsterUpload(shop, &warnungen), Am(10, 12, 2011, 12, 0));
    EXPECT_TRUE(warnungen.empty());
}

TEST(Zeitplan, ShopnameAusDemEintrag) {
    EXPECT_EQ(ShopAusEintrag("2011-12-10 18:00:00;Standard Webshop"), "Standard Webshop");
    // The name is everything after the first ';', so names that contain ';' survive, and text with
    // no ';' gives an empty name.
    EXPECT_EQ(ShopAusEintrag("2011-12-10 18:00:00;Laden; Filiale"), "Laden; Filiale");
    EXPECT_EQ(ShopAusEintrag("kein Trenner"), "");
}

}  // namespace
}  // namespace kolma

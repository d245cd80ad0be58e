// The timer action: schedule check, export of artikel.dbf into the transfer
// file, and the start of KOLMASHOP for every due shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "autouploader/ArtikelExport.h"
#include "autouploader/ExportCSVAction.h"
#include "core/Text.h"
#include "tests/autouploader/Haenger.h"
#include "tests/autouploader/TestKolma.h"
#include "upload/Artikelwerte.h"
#include "upload/Transferdatei.h"

namespace kolma {
namespace {

using test::TestKolma;

// One recorded call to the fake starter: the program path and its arguments, kept in call order in
// FakeStarter::starts.
struct Start {
    fs::path programm;
    std::vector<std::string> argumente;
};

// Records each start instead of running a process. Its outcome is chosen by the last argument,
// which the action fills with the shop's name. Shops in scheitertBei report a failed start with an
// error text. Shops in exitcodes return that code. Every other start ends normally.
class FakeStarter : public ProgrammStarter {
  public:
    Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) override {
        // The start is recorded before the waehrend hook runs, so a hook that requests the end
        // still sees this start counted. EndeWaehrendKolmashopLaeuftStartetKeinenWeiterenShop
        // relies on exactly one start.
        starts.push_back({programm, argumente});
        grenzen.push_back(grenze.laufzeit);
        nachfristen.push_back(grenze.nachfrist);
        // The hook runs while the program notionally runs, so a test can act mid-upload, for
        // example by calling FordereEndeAn.
        if (waehrend) waehrend(argumente);
        Programmende e;
        // argumente.back() assumes the action always passes at least one argument, with the shop
        // name last.
        e.gestartet = !scheitertBei.count(argumente.back());
        if (!e.gestartet) e.fehler = "No such file or directory";
        const auto code = exitcodes.find(argumente.back());
        // A start that failed carries only the error text; an exit code is applied only to a
        // started program.
        if (e.gestartet && code != exitcodes.end()) e.exitcode = code->second;
        return e;
    }
    std::vector<Start> starts;
    std::set<std::string> scheitertBei;
    std::map<std::string, int> exitcodes;  // by shop; 0 when not given
    // grenzen and nachfristen run parallel to starts, one entry per call, so index i belongs to
    // starts[i].
    std::vector<std::chrono::milliseconds> grenzen;
    std::vector<std::chrono::milliseconds> nachfristen;
    std::function<void(const std::vector<std::string>&)> waehrend;
};

// Turns every display call into an entry in ereignisse, so tests can compare the exact order of
// timer, tray picture and progress window calls. Progress values, error dialogs and Arbeite calls
// are collected separately.
class FakeAnzeige : public AuAnzeige {
  public:
    void SetzeTimer(bool an) override { ereignisse.push_back(an ? "timer an" : "timer aus"); }
    void SetzeTrayBild(int bild) override { ereignisse.push_back("bild " + std::to_string(bild)); }
    // When dialog is false, the action must not show the progress window;
    // OhneDialogBleibtDasFortschrittsfensterVerborgen expects no "zeige" event then.
    bool DialogBeiUebertragung() const override { return dialog; }
    void ZeigeFortschritt() override { ereignisse.push_back("zeige"); }
    void VerbergeFortschritt() override { ereignisse.push_back("verberge"); }
    void SetzeFortschritt(long long position, long long maximum, std::string_view text) override {
        fortschritte.push_back({position, maximum, std::string(text)});
    }
    // Counted so that FortschrittImIntervall can check the action yields at least once per
    // progress step.
    void Arbeite() override { ++arbeitet; }
    void Fehlermeldung(std::string_view text) override { meldungen.emplace_back(text); }

    struct Stand {
        long long position, maximum;
        std::string text;
    };
    bool dialog = true;
    std::vector<std::string> ereignisse;
    std::vector<Stand> fortschritte;
    std::vector<std::string> meldungen;
    int arbeitet = 0;
};

// The action with fakes and a fixed clock.
struct Lauf {
    // The default time 11.12.2011 15:30:12 gives the transfer name AE_11121530 that the tests
    // expect. The log and the action both read the clock through lambdas on this->zeit, so
    // assigning zeit later moves time for both. zeit, starter and anzeige are declared before log
    // and action, so they already exist when action takes references to them.
    explicit Lauf(const TestKolma& k, Zeitpunkt jetzt = {2011, 12, 11, 15, 30, 12})
        : zeit(jetzt),
          log(k.Osc(), [this] { return zeit; }),
          action(k.Ordner(), starter, anzeige, log, [this] { return zeit; }) {}
    Zeitpunkt zeit;
    FakeStarter starter;
    FakeAnzeige anzeige;
    AuLog log;
    ExportCSVAction action;

    // Returns an empty string while no log file has been written yet.
    std::string Logtext() const { return LeseDatei(log.Pfad()).value_or(""); }
};

// These three display calls close every run, whether it succeeded or failed: the timer back on,
// tray picture 0, the progress window hidden.
std::vector<std::string> Schritt14() {
    return {"timer an", "bild 0", "verberge"};
}

// Compares only the last three events; a list with fewer than three events never matches.
bool EndetMitSchritt14(const std::vector<std::string>& e) {
    return e.size() >= 3 && std::vector<std::string>(e.end() - 3, e.end()) == Schritt14();
}

// The limits of KOLMASHOPAU.INI reach every start: a stopped upload gets the
// time it needs to put the articles' states back before it is killed.
TEST(ExportCSVAction, LaufzeitUndNachlaufAusDenEinstellungen) {
    // The INI values are seconds: 600 becomes 10 minutes of run time and 300 becomes 5 minutes of
    // grace, and both shops' starts receive them.
    TestKolma k;
    k.Artikel({{{"NUMMER", "A1"}}});
    // No last upload and one active time of 00:00, so the shop is due at the fixed clock. Most
    // tests below use this setup.
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    const IniDatei ini(k.Osc() / "KOLMASHOPAU.INI");
    ini.SchreibeInt("Autouploader", "KOLMASHOP Laufzeit", 600);
    ini.SchreibeInt("Autouploader", "KOLMASHOP Nachlauf", 300);
    Lauf lauf(k);
    lauf.action.Ausfuehren();
    ASSERT_EQ(lauf.starter.starts.size(), 2u);
    EXPECT_EQ(lauf.starter.grenzen, (std::vector<std::chrono::milliseconds>(2, std::chrono::minutes(10))));
    EXPECT_EQ(lauf.starter.nachfristen, (std::vector<std::chrono::milliseconds>(2, std::chrono::minutes(5))));
}

TEST(ExportCSVAction, OhneFaelligenShopWirdNichtsExportiert) {
    TestKolma k;  // no artikel.dbf at all: the table is not even opened
    // The shop was last uploaded today at 07:00 and its only time is 18:00, so at 15:30 it is not
    // due. The events go straight from "timer aus" to the closing three, with no "zeige".
    k.Shop("Shop", "11.12.2011 07:00:00", {{true, "18:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.anzeige.ereignisse,
              (std::vector<std::string>{"bild 1", "timer aus", "timer an", "bild 0", "verberge"}));
    EXPECT_TRUE(lauf.starter.starts.empty());
    EXPECT_TRUE(lauf.anzeige.meldungen.empty());
    EXPECT_TRUE(fs::is_empty(k.Webexp()));
}

// The shops start in order "erster", then "Zweiter". That is neither the order they were created
// nor plain byte order, where uppercase sorts first.
TEST(ExportCSVAction, ZweiFaelligeShopsTeilenSichEineDateiUndStartenNacheinander) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "A1"}, {"ARTIKEL", "Tisch"}}});
    k.Shop("Zweiter", "10.12.2011 00:00:00", {{true, "06:00"}});
    k.Shop("erster", "10.12.2011 00:00:00", {{true, "06:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();

    // Both shops share one transfer file, named from day, month, hour and minute of the clock.
    EXPECT_TRUE(fs::exists(k.Webexp() / "AE_11121530.txt"));
    ASSERT_EQ(lauf.starter.starts.size(), 2u);
    EXPECT_EQ(lauf.starter.starts[0].programm, k.Osc() / Programmdateiname("KOLMASHOP"));
    EXPECT_EQ(lauf.starter.starts[0].argumente, (std::vector<std::string>{"AE_11121530", "AS", "erster"}));
    EXPECT_EQ(lauf.starter.starts[1].argumente, (std::vector<std::string>{"AE_11121530", "AS", "Zweiter"}));
    // With no limits in KOLMASHOPAU.INI, each run gets two hours.
    EXPECT_EQ(lauf.starter.grenzen[0], std::chrono::hours(2));  // the default limit of a run
    // and two minutes to stop after the end request at that limit
    EXPECT_EQ(lauf.starter.nachfristen[0], std::chrono::minutes(2));
    // Each run opens with tray picture 1, timer off and the progress window shown. Tray picture 2
    // appears somewhere during the uploads.
    const auto& e = lauf.anzeige.ereignisse;
    EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + 3),
              (std::vector<std::string>{"bild 1", "timer aus", "zeige"}));
    EXPECT_NE(std::find(e.begin(), e.end(), "bild 2"), e.end());
    EXPECT_TRUE(EndetMitSchritt14(e));

    // In these tests, log lines begin with ":)" for normal entries, ":|" for warnings and ":@" for
    // errors, and end in CR LF. The due line names the schedule point that made the shop due:
    // 06:00 on the day after the last upload.
    const std::string log = lauf.Logtext();
    for (const std::string& zeile : std::vector<std::string>{
             ":)  11.12.2011  -  15:30:12 : F\xE4llig : erster (2011-12-10 06:00:00)\r\n",
             ":)  11.12.2011  -  15:30:12 : F\xE4llig : Zweiter (2011-12-10 06:00:00)\r\n",
             ":)  11.12.2011  -  15:30:12 : Export : " + TextAusPfad(k.Webexp() / "AE_11121530.txt") +
                 " : 1 Artikel geschrieben\r\n",
             std::string(":)  11.12.2011  -  15:30:12 : Starte KOLMASHOP : AE_11121530 AS \"erster\"\r\n"),
             std::string(":)  11.12.2011  -  15:30:12 : KOLMASHOP beendet : \"Zweiter\" : Exitcode 0\r\n")}) {
        EXPECT_NE(log.find(zeile), std::string::npos) << zeile << "\n--- log:\n" << log;
    }
}

// Texts are written in double quotes and decimals with a comma and three places; small integer
// columns are written bare, and each row ends in CR LF. The article marked INTERNET "F" is left
// out. Article 0816, which has only a number, gets an empty name, zeros throughout, and a picture
// column holding just the folder.
TEST(ExportCSVAction, ZeilenformDerTransferdatei) {
    TestKolma k;
    k.Artikel({
        {{"NUMMER", "4711"},
         {"ARTIKEL", "Tisch"},
         {"NETTO", "100.5"},
         {"NETTO2", "95"},
         {"MWST", "19.00"},
         {"MENGE1", "10"},
         {"PKLASSE1", "2"},
         {"EINHEIT", "Stk"},
         {"VE", "1.5"},
         {"WEBBILD", "Tisch.JPG"},
         {"WEBGRUP",
          "M\xF6"
          "bel"},
         {"BESTAND", "-3"},
         {"GEWICHT", "12.345"},
         {"SCHLUESSEL", "3"},
         {"EAN", "4001234567890"},
         {"HERSTELLER", "Holz AG"},
         {"LANGTEXT", "Ein Tisch."}},
        {{"NUMMER", "0815"}, {"ARTIKEL", "nicht im Shop"}, {"INTERNET", "F"}},
        {{"NUMMER", "0816"}},
    });
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();

    // the picture with its full path as the system writes paths (backslashes on Windows)
    const std::string webbild = TextAusPfad(k.Kolma() / "WEBBILD" / "");
    EXPECT_EQ(
        *LeseDatei(k.Webexp() / "AE_11121530.txt"),
        "\"Tisch\";\"4711\";100,500;95,000;0,000;0,000;0,000;0,000;19,000;10,000;0,000;0,000;0,000;2;0;0;0;"
        "\"Stk\";1,500;\"" +
            webbild +
            "Tisch.JPG\";\"M\xF6"
            "bel\";\"\";\"\";\"\";\"\";\"\";-3,000;12,345;3;"
            "\"4001234567890\";\"Holz AG\";\"\";\"Ein Tisch.\"\r\n"
            "\"\";\"0816\";0,000;0,000;0,000;0,000;0,000;0,000;0,000;0,000;0,000;0,000;0,000;0;0;0;0;"
            "\"\";0,000;\"" +
            webbild +
            "\";\"\";\"\";\"\";\"\";\"\";\"\";0,000;0,000;0;"
            "\"\";\"\";\"\";\"\"\r\n");
}

// Quotes, semicolons, pipes and CR LF in any field must survive the round trip through the
// transfer file's reader unchanged, whatever escaping the export uses.
TEST(ExportCSVAction, JederWertKommtBeimLeserUnveraendertAn) {
    const std::string langtext = "Zeile 1 mit \"Zitat\"; Semikolon | Strich\r\nZeile 2\r\n\r\n\"am Ende\"";
    TestKolma k;
    k.Artikel({
        {{"NUMMER", "A;1"},
         {"ARTIKEL", "Zoll \"Profi\" 19\""},
         {"ZUSATZ", "a|b"},
         {"ZUSATZ1", "|;\"|"},
         {"HERSTELLER", "\"\""},
         {"EAN", ";"},
         {"LANGTEXT", langtext}},
        {{"NUMMER", "B2"}, {"ARTIKEL", "\""}, {"LANGTEXT", "\"\r\n"}},
    });
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();

    const fs::path datei = k.Webexp() / "AE_11121530.txt";
    // The reader picks its column layout from the column count, so the file must keep exactly 33
    // columns even with these values.
    ASSERT_EQ(ZaehleSpalten(datei), 33);
    Transferdatei t(datei, *LayoutFuerSpalten(33));
    ASSERT_EQ(t.Anzahl(), 2);
    ASSERT_TRUE(t.Naechste());
    EXPECT_EQ(t.Wert(Spalte::Nummer), "A;1");
    EXPECT_EQ(t.Wert(Spalte::Artikel), "Zoll \"Profi\" 19\"");
    EXPECT_EQ(t.Wert(Spalte::Zusatz), "a|b");
    EXPECT_EQ(t.Wert(Spalte::Zusatz1), "|;\"|");
    EXPECT_EQ(t.Wert(Spalte::Hersteller), "\"\"");
    EXPECT_EQ(t.Wert(Spalte::Ean), ";");
    EXPECT_EQ(t.Wert(Spalte::Langtext), langtext);
    EXPECT_EQ(t.Wert(Spalte::Herstellerbild), "");
    // An article without a picture gets only the folder, so the file-name part of its picture
    // value is empty.
    EXPECT_EQ(DateinameAusPfad(t.Wert(Spalte::Webbild)), "");
    // An empty numeric field is written as zero with three decimals.
    EXPECT_EQ(t.Wert(Spalte::Netto), "0,000");
    ASSERT_TRUE(t.Naechste());
    EXPECT_EQ(t.Wert(Spalte::Nummer), "B2");
    EXPECT_EQ(t.Wert(Spalte::Artikel), "\"");
    EXPECT_EQ(t.Wert(Spalte::Langtext), "\"\r\n");
    EXPECT_FALSE(t.Naechste());
}

TEST(ExportCSVAction, OhneArtikelFuerDenShopWirdEineLeereDateiGeschrieben) {
    TestKolma k;
    // Both "F" and a blank INTERNET flag exclude an article. With none left, the file is still
    // written with zero bytes and KOLMASHOP still starts.
    k.Artikel({{{"NUMMER", "1"}, {"INTERNET", "F"}}, {{"NUMMER", "2"}, {"INTERNET", " "}}});
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();
    EXPECT_EQ(fs::file_size(k.Webexp() / "AE_11121530.txt"), 0u);
    EXPECT_EQ(lauf.starter.starts.size(), 1u);
}

TEST(ExportCSVAction, FortschrittImIntervall) {
    struct Fall {
        int saetze;
        long long intervall;
        std::size_t meldungen;
    };
    // Worked cases: 50 records step by 1, giving 50 progress steps. 12345 records step by 123,
    // giving 100 steps (12345 / 123 rounded down). So the last export step stands at 12300, not at
    // 12345.
    for (const Fall f : {Fall{50, 1, 50}, Fall{12345, 123, 100}}) {
        TestKolma k;
        std::vector<std::map<std::string, std::string>> artikel;
        for (int i = 1; i <= f.saetze; ++i) {
            artikel.push_back({{"NUMMER", std::to_string(i)}, {"ARTIKEL", "Artikel " + std::to_string(i)}});
        }
        k.Artikel(artikel);
        k.Shop("Shop", std::nullopt, {{true, "00:00"}});
        Lauf lauf(k);
        lauf.action.Ausfuehren();

        EXPECT_EQ(FortschrittsIntervall(f.saetze), f.intervall);
        // the export's steps, then one for the shop's upload
        const auto& st = lauf.anzeige.fortschritte;
        // One step "Export ..." at position 0, then the interval steps, then one step for the
        // upload.
        ASSERT_EQ(st.size(), f.meldungen + 2) << f.saetze;
        EXPECT_EQ(st[0].position, 0);
        EXPECT_EQ(st[0].maximum, f.saetze);
        EXPECT_EQ(st[0].text, "Export ...");
        // The first interval step reports its position and names that record's number and ARTIKEL
        // text, which here are both the interval value.
        EXPECT_EQ(st[1].position, f.intervall);
        EXPECT_EQ(st[1].text,
                  "Export : [" + std::to_string(f.intervall) + "] - Artikel " + std::to_string(f.intervall));
        EXPECT_EQ(st.back().text, "Upload Shop ...");
        EXPECT_EQ(st[st.size() - 2].position, f.intervall * static_cast<long long>(f.meldungen));
        EXPECT_GE(lauf.anzeige.arbeitet, static_cast<int>(f.meldungen));
    }
}

TEST(ExportCSVAction, OhneDialogBleibtDasFortschrittsfensterVerborgen) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    // Without the dialog, the upload must still run; only the progress window stays hidden.
    lauf.anzeige.dialog = false;
    lauf.action.Ausfuehren();
    const auto& e = lauf.anzeige.ereignisse;
    EXPECT_EQ(std::find(e.begin(), e.end(), "zeige"), e.end());
    EXPECT_EQ(lauf.starter.starts.size(), 1u);
}

TEST(ExportCSVAction, FehlerBeendenDieAktionMitSchritt14) {
    struct Fall {
        std::string name;
        std::function<void(const TestKolma&)> vorbereiten;
        std::string meldung;
    };
    // Each case breaks the export in a different place: the table is missing, the ARTIKEL field is
    // missing, the table is unreadable, or the export folder is gone.
    const std::vector<Fall> faelle = {
        {"ohne Tabelle", [](const TestKolma&) {}, "Open: file not found: \""},
        {"ohne Feld",
         [](const TestKolma& k) {
             // A table holding NUMMER and INTERNET but no ARTIKEL field, so the export fails on
             // the missing field.
             test::DbfTestTabelle t({{"NUMMER", 'C', 10}, {"INTERNET", 'L', 1}});
             t.Satz({"1", "T"});
             t.Schreibe(k.Kolma());
         },
         "Das Feld 'ARTIKEL' wurde nicht gefunden"},
        {"kaputte Tabelle",
         [](const TestKolma& k) { SchreibeAtomar(k.Kolma() / "artikel.dbf", std::string(40, '\x30')); },
         "Invalid DBF file."},
        {"ohne Exportordner",
         [](const TestKolma& k) {
             k.Artikel({{{"NUMMER", "1"}}});
             // The articles are written first so that only the missing export folder can fail.
             fs::remove(k.Webexp());
         },
         "Der Exportordner "},
    };
    for (const auto& f : faelle) {
        TestKolma k;
        f.vorbereiten(k);
        k.Shop("Shop", std::nullopt, {{true, "00:00"}});
        Lauf lauf(k);
        lauf.action.Ausfuehren();
        ASSERT_EQ(lauf.anzeige.meldungen.size(), 1u) << f.name;
        // a sentence of ours, then the cause
        EXPECT_EQ(lauf.anzeige.meldungen[0].rfind(
                      "Der Artikelexport ist fehlgeschlagen.\r\nUrsache : " + f.meldung, 0),
                  0u)
            << lauf.anzeige.meldungen[0];
        EXPECT_TRUE(lauf.starter.starts.empty()) << f.name;
        EXPECT_TRUE(EndetMitSchritt14(lauf.anzeige.ereignisse)) << f.name;
        // The folder may be missing (the last case). Either way, no transfer file is left behind.
        EXPECT_TRUE(!fs::exists(k.Webexp()) || fs::is_empty(k.Webexp())) << f.name;
        EXPECT_NE(lauf.Logtext().find(":@  11.12.2011  -  15:30:12 : " + f.meldung), std::string::npos)
            << f.name;
        // every message names the file or folder it is about
        const std::string ort =
            TextAusPfad(f.name == "ohne Exportordner" ? k.Webexp() : k.Kolma() / "artikel.dbf");
        EXPECT_NE(lauf.anzeige.meldungen[0].find(ort), std::string::npos) << lauf.anzeige.meldungen[0];
        // After an error the action must not still report itself as running.
        EXPECT_FALSE(lauf.action.Laeuft());
    }
}

// A start that fails is logged as an error naming the program path and the starter's error text.
// It raises no dialog, and the next shop still starts.
TEST(ExportCSVAction, EinFehlgeschlagenerStartUebergehtNurDiesenShop) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.starter.scheitertBei = {"A"};
    lauf.action.Ausfuehren();
    ASSERT_EQ(lauf.starter.starts.size(), 2u);
    EXPECT_EQ(lauf.starter.starts[1].argumente.back(), "B");
    EXPECT_TRUE(lauf.anzeige.meldungen.empty());
    EXPECT_NE(lauf.Logtext().find(":@  11.12.2011  -  15:30:12 : KOLMASHOP konnte nicht gestartet werden : " +
                                  TextAusPfad(k.Osc() / Programmdateiname("KOLMASHOP")) +
                                  " : No such file or directory"),
              std::string::npos);
}

TEST(ExportCSVAction, EndeWaehrendKolmashopLaeuftStartetKeinenWeiterenShop) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    k.Shop("C", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    // The end is requested during A's run. A finishes, B and C are skipped, the log counts the two
    // skipped shops, and the run still closes with the three final display calls.
    lauf.starter.waehrend = [&](const std::vector<std::string>&) { lauf.action.FordereEndeAn(); };
    lauf.action.Ausfuehren();
    ASSERT_EQ(lauf.starter.starts.size(), 1u);
    EXPECT_EQ(lauf.starter.starts[0].argumente.back(), "A");
    EXPECT_TRUE(EndetMitSchritt14(lauf.anzeige.ereignisse));
    EXPECT_NE(lauf.Logtext().find("Beenden angefordert : 2 f\xE4llige Shops werden nicht gestartet"),
              std::string::npos);
}

// An unreadable "Letzter Upload" value produces one dialog over three checks. A different
// unreadable value counts as a new problem and is reported once more.
TEST(ExportCSVAction, ZeitplanfehlerWirdNurEinmalGemeldet) {
    TestKolma k;
    const IniDatei shop = k.Shop("Shop", "gestern", {{true, "00:00"}});
    Lauf lauf(k);
    for (int tick = 0; tick < 3; ++tick) lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.anzeige.meldungen,
              std::vector<std::string>{"Webshop \"Shop\" (" + TextAusPfad(k.Osc() / "Webshops" / "Shop.INI") +
                                       ") : \"Autoupload\"/\"Letzter Upload\" : 'gestern' ist "
                                       "kein g\xFCltiges Datum und Uhrzeit : der Shop wird nicht automatisch "
                                       "hochgeladen"});

    shop.SchreibeText("Autoupload", "Letzter Upload", "vorgestern");
    lauf.action.Ausfuehren();
    lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.anzeige.meldungen.size(), 2u);

    // Once repaired and broken again, the message comes again.
    shop.SchreibeText("Autoupload", "Letzter Upload", "11.12.2011 15:00");
    lauf.action.Ausfuehren();
    // The same broken value as before is reported again, because the valid value in between
    // cleared the memory of it.
    shop.SchreibeText("Autoupload", "Letzter Upload", "vorgestern");
    lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.anzeige.meldungen.size(), 3u);
    EXPECT_TRUE(lauf.starter.starts.empty());

    const std::string log = lauf.Logtext();
    std::size_t zeilen = 0;
    // Counts error lines. Each of the three dialogs has exactly one matching ":@" line in the log.
    for (std::size_t p = log.find(":@"); p != std::string::npos; p = log.find(":@", p + 1)) ++zeilen;
    EXPECT_EQ(zeilen, 3u);
}

// Looks up the width the 33-column reader layout gives a column; the column must be in that
// layout, since the optional position is dereferenced.
std::size_t LeserBreite(Spalte spalte) {
    const Spaltenlayout& layout = *LayoutFuerSpalten(33);
    return layout.Spalten()[*layout.Position(spalte)].breite;
}

// The folder-and-picture value must fit the column. When it is too long, leading folders drop off
// until "KOLMA/WEBBILD/" is left, then "WEBBILD/", then only the file name. If even the name alone
// does not fit, the result is nullopt.
TEST(ArtikelExport, WebbildBehaeltDenGanzenDateinamen) {
    ASSERT_EQ(kWebbildBreite, LeserBreite(Spalte::Webbild));
    const std::string ordner = "/daten/KOLMA/WEBBILD/";
    const std::string tief = "/" + std::string(100, 'o') + "/KOLMA/WEBBILD/";  // 116 characters
    // 113 characters plus ".jpg" make 117. Behind "WEBBILD/" that is 125, which still fits; with
    // ".jpeg" it is 126, which does not.
    const std::string name117(113, 'n');
    struct Fall {
        std::string name;
        std::string ordner;
        std::string bild;
        std::optional<std::string> erwartet;
    };
    // Worked cases against the deep 116-character folder. "Tisch.JPG" adds 9 characters to make
    // 125, which fits exactly. "Tisch1.JPG" reaches 126, so the leading "/" goes and 125
    // characters remain. "Tisch-Eiche.JPG" would still be 130 without the first folder, so only
    // "KOLMA/WEBBILD/" stays. In the subfolder case, the field's own subfolder drops off too,
    // leaving the bare name.
    const std::vector<Fall> faelle = {
        {"passt", ordner, "Tisch.JPG", ordner + "Tisch.JPG"},
        {"passt genau", tief, "Tisch.JPG", tief + "Tisch.JPG"},
        {"ohne Bild", tief, "", tief},
        {"vordere Ordner fallen weg", tief, "Tisch1.JPG",
         std::string(100, 'o') + "/KOLMA/WEBBILD/Tisch1.JPG"},
        {"bis auf KOLMA/WEBBILD/", tief, "Tisch-Eiche.JPG", "KOLMA/WEBBILD/Tisch-Eiche.JPG"},
        {"nur WEBBILD/ bleibt", ordner, name117 + ".jpg", "WEBBILD/" + name117 + ".jpg"},
        {"nur der Name bleibt", ordner, name117 + ".jpeg", name117 + ".jpeg"},
        {"Unterordner im Feld", ordner, "Unterordner\\" + name117 + ".jpeg", name117 + ".jpeg"},
        {"Name zu lang", ordner, std::string(122, 'n') + ".jpeg", std::nullopt},
    };
    for (const auto& f : faelle) {
        const auto wert = WebbildWert(f.ordner, f.bild);
        EXPECT_EQ(wert, f.erwartet) << f.name;
        if (!wert) continue;
        EXPECT_LE(wert->size(), kWebbildBreite) << f.name;
        // Whatever is cut, the value always ends in the picture's full file name.
        EXPECT_EQ(DateinameAusPfad(*wert), DateinameAusPfad(f.bild)) << f.name;
    }
}

// A KOLMA folder deep enough that "<KOLMA>/WEBBILD/<picture>" is longer than the
// reader keeps: the upload still gets the whole picture name.
TEST(ExportCSVAction, TieferKolmaOrdnerKuerztKeinenBildnamen) {
    TestKolma k(8);
    // The KOLMA folder alone is already longer than the picture column, so the prefix has to be
    // shortened.
    ASSERT_GT(TextAusPfad(k.Kolma()).size(), kWebbildBreite);
    const std::string langerName = std::string(130, 'b') + ".jpg";
    k.Artikel({
        {{"NUMMER", "4711"}, {"ARTIKEL", "Tisch"}, {"WEBBILD", "Tisch-Eiche.JPG"}},
        {{"NUMMER", "4712"}, {"ARTIKEL", "Ohne Bild"}},
        {{"NUMMER", "4713"}, {"ARTIKEL", "Langer Name"}, {"WEBBILD", langerName}},
    });
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();

    Transferdatei t(k.Webexp() / "AE_11121530.txt", *LayoutFuerSpalten(33));
    std::vector<std::string> bilder;
    while (t.Naechste()) bilder.push_back(Bildname(t.Wert(Spalte::Webbild), Shoptyp::OsCommerce, "leer.gif"));
    EXPECT_EQ(bilder, (std::vector<std::string>{"kolma/tisch-eiche.jpg", "kolma/leer.gif",
                                                "kolma/" + std::string(125, 'b')}));
    // The one picture name that the column cannot hold is named in the log, with its article.
    const std::string log = lauf.Logtext();
    // Only the picture that cannot fit is logged as a warning with its article; article 4711 fits
    // after shortening and must not appear.
    EXPECT_NE(log.find(":|  11.12.2011  -  15:30:12 : Bildname zu lang : [4713] - Langer Name : " +
                       langerName + " (134 Zeichen, gelesen werden 125)\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("[4711]"), std::string::npos) << log;
}

// A long text of 20 KB is cut to what the reader keeps, with a warning naming
// the article; the file stays readable, the articles after it arrive.
TEST(ExportCSVAction, LangerLangtextWirdGekuerztUndDieDateiBleibtLesbar) {
    // The log line below names 3000 characters as the amount transferred.
    ASSERT_EQ(kLangtextBreite, LeserBreite(Spalte::Langtext));
    std::string lang;
    while (lang.size() < 20000) lang += "\"Absatz\"; mit | Strich\r\n";
    std::map<std::string, std::string> voll;  // every text field full of double quotes, each written twice
    for (const auto& f : test::ArtikelFelder()) {
        // Only character fields are filled, to their full declared length. HERSTELLER must come
        // back whole after quoting.
        if (f.typ == 'C') voll[f.name] = std::string(static_cast<std::size_t>(f.laenge), '"');
    }
    voll["NUMMER"] = "4711";
    voll["ARTIKEL"] = "Tisch";
    voll["LANGTEXT"] = lang;
    TestKolma k;
    k.Artikel({voll, {{"NUMMER", "4712"}, {"LANGTEXT", "kurz"}}});
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();

    const fs::path datei = k.Webexp() / "AE_11121530.txt";
    ASSERT_EQ(ZaehleSpalten(datei), 33);
    Transferdatei t(datei, *LayoutFuerSpalten(33));
    ASSERT_EQ(t.Anzahl(), 2);
    ASSERT_TRUE(t.Naechste());
    // The cut applies to the raw text, so the reader gets exactly the first kLangtextBreite
    // characters.
    EXPECT_EQ(t.Wert(Spalte::Langtext), lang.substr(0, kLangtextBreite));
    EXPECT_EQ(t.Wert(Spalte::Hersteller), voll["HERSTELLER"]);
    ASSERT_TRUE(t.Naechste());
    EXPECT_EQ(t.Wert(Spalte::Nummer), "4712");
    EXPECT_EQ(t.Wert(Spalte::Langtext), "kurz");
    // The cut is a warning, not an error: the shop is still uploaded.
    EXPECT_EQ(lauf.starter.starts.size(), 1u);
    EXPECT_NE(lauf.Logtext().find(":|  11.12.2011  -  15:30:12 : Langtext gek\xFCrzt : [4711] - Tisch : " +
                                  std::to_string(lang.size()) +
                                  " Zeichen, \xFC"
                                  "bertragen werden 3000\r\n"),
              std::string::npos)
        << lauf.Logtext();
}

// Three articles whose 600-character long texts are stored in the memo file, so cutting
// artikel.dbt can lose memo blocks.
std::vector<std::map<std::string, std::string>> DreiArtikel() {
    return {{{"NUMMER", "1"}, {"LANGTEXT", std::string(600, 'a')}},
            {{"NUMMER", "2"}, {"LANGTEXT", std::string(600, 'b')}},
            {{"NUMMER", "3"}, {"LANGTEXT", std::string(600, 'c')}}};
}

// artikel.dbf cut while KOLMA rewrites it: read again after pauses, then the
// export is refused; no transfer file, no KOLMASHOP (whose inactive step would
// delete the articles that the cut table lacks).
TEST(ExportCSVAction, UnvollstaendigeTabelleWirdNichtExportiert) {
    struct Fall {
        std::string name;
        std::function<void(const TestKolma&)> kuerze;
        std::string grund;
    };
    const fs::path tabelle = "artikel.dbf";
    // The record length of the article table, used to cut away exactly one whole record.
    const std::size_t satz = test::DbfTestTabelle(test::ArtikelFelder()).Satzlaenge();
    const std::vector<Fall> faelle = {
        {"letzter Satz halb",
         [&](const TestKolma& k) {
             // Removing 20 bytes leaves the last record only partly present.
             fs::resize_file(k.Kolma() / tabelle, fs::file_size(k.Kolma() / tabelle) - 20);
         },
         "der letzte Satz ist abgeschnitten"},
        {"letzter Satz fehlt",
         [&](const TestKolma& k) {
             fs::resize_file(k.Kolma() / tabelle, fs::file_size(k.Kolma() / tabelle) - 1 - satz);
         },
         "der Kopf nennt 3 S\xE4tze, die Datei enth\xE4lt 2"},
        {"Memodatei zu kurz", [](const TestKolma& k) { fs::resize_file(k.Kolma() / "artikel.dbt", 1024); },
         "der Memo-Block 3 fehlt in der Memodatei"},
        {"Memodatei fehlt", [](const TestKolma& k) { fs::remove(k.Kolma() / "artikel.dbt"); },
         "die Memodatei artikel.dbt fehlt"},
    };
    for (const auto& f : faelle) {
        TestKolma k;
        k.Artikel(DreiArtikel());
        f.kuerze(k);
        k.Shop("Shop", std::nullopt, {{true, "00:00"}});
        const IniDatei au(k.Osc() / "KOLMASHOPAU.INI");
        // Three reads with 2 s between them give exactly two pauses before the export is refused.
        au.SchreibeInt("Autouploader", "Leseversuche", 3);
        au.SchreibeInt("Autouploader", "Lesepause", 2);
        Lauf lauf(k);
        std::vector<std::chrono::milliseconds> pausen;
        // Replaces the real sleep with a recorder, so the pauses are checked without waiting.
        lauf.action.SetzeWarten([&](std::chrono::milliseconds d) { pausen.push_back(d); });
        lauf.action.Ausfuehren();

        EXPECT_EQ(pausen,
                  (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(2)}))
            << f.name;
        EXPECT_TRUE(fs::is_empty(k.Webexp())) << f.name;
        EXPECT_TRUE(lauf.starter.starts.empty()) << f.name;
        EXPECT_TRUE(EndetMitSchritt14(lauf.anzeige.ereignisse)) << f.name;
        const std::string fehler = "Export abgelehnt : Die Tabelle " + TextAusPfad(k.Kolma() / tabelle) +
                                   " ist unvollst\xE4ndig: " + f.grund;
        ASSERT_EQ(lauf.anzeige.meldungen.size(), 1u) << f.name;
        EXPECT_EQ(lauf.anzeige.meldungen[0].rfind(fehler, 0), 0u) << lauf.anzeige.meldungen[0];
        EXPECT_NE(lauf.anzeige.meldungen[0].find(
                      " (3 Leseversuche im Abstand von 2 s); KOLMASHOP wird nicht gestartet"),
                  std::string::npos)
            << lauf.anzeige.meldungen[0];
        EXPECT_NE(lauf.Logtext().find(":@  11.12.2011  -  15:30:12 : " + fehler), std::string::npos)
            << lauf.Logtext();

        // Still cut at the next check: tried again, but reported only once.
        lauf.action.Ausfuehren();
        EXPECT_EQ(pausen.size(), 4u);
        EXPECT_EQ(lauf.anzeige.meldungen.size(), 1u) << f.name;
        EXPECT_TRUE(fs::is_empty(k.Webexp())) << f.name;
    }
}

TEST(ExportCSVAction, TabelleDieWaehrendDerPauseGanzWirdWirdExportiert) {
    TestKolma k;
    k.Artikel(DreiArtikel());
    const fs::path tabelle = k.Kolma() / "artikel.dbf";
    fs::resize_file(tabelle, fs::file_size(tabelle) - 20);
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    std::vector<std::chrono::milliseconds> pausen;
    // The hook rewrites the complete table during the first pause, so the second read finds it
    // whole.
    lauf.action.SetzeWarten([&](std::chrono::milliseconds d) {
        pausen.push_back(d);
        k.Artikel(DreiArtikel());  // KOLMA has finished writing
    });
    lauf.action.Ausfuehren();

    // With no settings in KOLMASHOPAU.INI, the pause is 5 seconds, and only one pause is needed
    // here.
    EXPECT_EQ(pausen, std::vector<std::chrono::milliseconds>{std::chrono::seconds(5)});  // the default pause
    EXPECT_TRUE(lauf.anzeige.meldungen.empty());
    ASSERT_EQ(lauf.starter.starts.size(), 1u);
    Transferdatei t(k.Webexp() / "AE_11121530.txt", *LayoutFuerSpalten(33));
    EXPECT_EQ(t.Anzahl(), 3);
    const std::string log = lauf.Logtext();
    // A cut that heals in time is logged as a normal line, with the bytes present in the last
    // record, the full record length, and the read that succeeded.
    EXPECT_NE(log.find(":)  11.12.2011  -  15:30:12 : Die Tabelle " + TextAusPfad(tabelle) +
                       " ist unvollst\xE4ndig: der letzte Satz ist abgeschnitten (" +
                       std::to_string(test::DbfTestTabelle(test::ArtikelFelder()).Satzlaenge() - 19) +
                       " von " + std::to_string(test::DbfTestTabelle(test::ArtikelFelder()).Satzlaenge()) +
                       " Bytes) : beim 2. Lesen vollst\xE4ndig\r\n"),
              std::string::npos)
        << log;
}

TEST(Fehlversuche, PlusSekunden) {
    // Seconds carry over into minutes, the new year, 29 February 2012 in a leap year, and 1 March
    // 2011 otherwise.
    EXPECT_EQ(PlusSekunden({2011, 12, 11, 15, 30, 12}, 60), (Zeitpunkt{2011, 12, 11, 15, 31, 12}));
    EXPECT_EQ(PlusSekunden({2011, 12, 31, 23, 59, 30}, 45), (Zeitpunkt{2012, 1, 1, 0, 0, 15}));
    EXPECT_EQ(PlusSekunden({2012, 2, 28, 23, 0, 0}, 3600), (Zeitpunkt{2012, 2, 29, 0, 0, 0}));
    EXPECT_EQ(PlusSekunden({2011, 2, 28, 23, 0, 0}, 3600), (Zeitpunkt{2011, 3, 1, 0, 0, 0}));
}

// Counts occurrences of teil; because each search resumes one position later, overlapping matches
// count too.
std::size_t Zaehle(const std::string& text, const std::string& teil) {
    std::size_t n = 0;
    for (std::size_t p = text.find(teil); p != std::string::npos; p = text.find(teil, p + 1)) ++n;
    return n;
}

// A KOLMASHOP that ends with an error leaves its shop due. It is started again
// after a minute, then after twice as long each time up to an hour, not at
// every check; the failure is an error in the log once.
TEST(ExportCSVAction, FehlgeschlagenerShopWartetImmerLaenger) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.starter.exitcodes["A"] = 1;
    const Zeitpunkt anfang = lauf.zeit;
    std::vector<long long> startsekunden;
    // Checks run every 30 seconds. Gaps between starts grow 60, 120, 240, 480, 960 and 1920
    // seconds; doubling 1920 would give 3840, so the next gap is held at the one-hour cap of 3600.
    for (long long s = 0; s <= 3 * 3600; s += 30) {  // a check every 30 seconds for three hours
        lauf.zeit = PlusSekunden(anfang, s);
        const std::size_t vorher = lauf.starter.starts.size();
        lauf.action.Ausfuehren();
        if (lauf.starter.starts.size() > vorher) startsekunden.push_back(s);
    }
    EXPECT_EQ(startsekunden, (std::vector<long long>{0, 60, 180, 420, 900, 1860, 3780, 7380}));
    const std::string log = lauf.Logtext();
    EXPECT_EQ(Zaehle(log, ":@"), 1u) << log;
    EXPECT_NE(
        log.find(":@  11.12.2011  -  15:30:12 : KOLMASHOP f\xFCr \"A\" ist fehlgeschlagen : n\xE4"
                 "chster Versuch fr\xFChestens 11.12.2011 15:31:12, weitere in wachsendem Abstand bis zu "
                 "einer Stunde\r\n"),
        std::string::npos)
        << log;
    // 7380 seconds after 15:30:12 is 17:33:12, the eighth failure. It is logged as a normal line,
    // with the next try one hour later.
    EXPECT_NE(log.find(":)  11.12.2011  -  17:33:12 : KOLMASHOP f\xFCr \"A\" ist 8-mal nacheinander "
                       "fehlgeschlagen : n\xE4"
                       "chster Versuch fr\xFChestens 11.12.2011 18:33:12\r\n"),
              std::string::npos)
        << log;
    // The table is exported only for the starts, not at every check.
    EXPECT_EQ(Zaehle(log, " : Export : "), startsekunden.size());
    // The table is exported and "Fällig" is logged only when a shop actually starts, not while it
    // waits.
    EXPECT_EQ(Zaehle(log, " : F\xE4llig : A "), startsekunden.size());

    // A run that ends well starts the count afresh.
    lauf.zeit = PlusSekunden(anfang, 7380 + 3600);
    lauf.starter.exitcodes["A"] = 0;
    lauf.action.Ausfuehren();
    lauf.starter.exitcodes["A"] = 1;
    lauf.zeit = PlusSekunden(lauf.zeit, 30);
    lauf.action.Ausfuehren();
    lauf.zeit = PlusSekunden(lauf.zeit, 60);
    lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.starter.starts.size(), startsekunden.size() + 3);
    EXPECT_EQ(Zaehle(lauf.Logtext(), ":@"), 2u);
}

TEST(ExportCSVAction, EinWartenderShopHaeltDieAnderenNichtAuf) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    const IniDatei a = k.Shop("A", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    k.Shop("C", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    // A's exit code 3 and C's failed start both put those shops into waiting; B ends normally.
    lauf.starter.exitcodes["A"] = 3;
    lauf.starter.scheitertBei = {"C"};  // a shop whose start fails waits as well
    lauf.action.Ausfuehren();
    lauf.zeit = PlusSekunden(lauf.zeit, 30);
    // Thirty seconds later only B starts again. The fake starter never updates "Letzter Upload",
    // so B is still due, while A and C wait.
    lauf.action.Ausfuehren();
    std::vector<std::string> gestartet;
    for (const auto& s : lauf.starter.starts) gestartet.push_back(s.argumente.back());
    EXPECT_EQ(gestartet, (std::vector<std::string>{"A", "B", "C", "B"}));

    // A shop that is no longer due (its upload went through elsewhere) is forgotten:
    // when it is due again, it starts at once.
    a.SchreibeText("Autoupload", "Letzter Upload", "11.12.2011 15:30:00");
    lauf.action.Ausfuehren();
    a.SchreibeText("Autoupload", "Letzter Upload", "01.01.2000 00:00");
    lauf.starter.starts.clear();
    lauf.action.Ausfuehren();
    ASSERT_FALSE(lauf.starter.starts.empty());
    EXPECT_EQ(lauf.starter.starts[0].argumente.back(), "A");
}

// A KOLMASHOP that hangs (say on a half-open database connection) is ended at
// the limit from KOLMASHOPAU.INI, with what it started; the next shop follows.
TEST(ExportCSVAction, HaengendesKolmashopWirdAnDerGrenzeBeendet) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("A haengt", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    // A one-second limit, so the hanging run is ended within the test.
    IniDatei(k.Osc() / "KOLMASHOPAU.INI").SchreibeInt("Autouploader", "KOLMASHOP Laufzeit", 1);
    test::Haenger(k.Osc(), false, "haenger");
    // The script appends its third argument, the shop name, to "aufrufe". For "A haengt" it
    // replaces itself with the hanging program; for any other shop it exits with 0.
    SchreibeAtomar(k.Osc() / "KOLMASHOP",
                   "#!/bin/sh\n"
                   "ordner=$(dirname \"$0\")\n"
                   "printf '%s\\n' \"$3\" >> \"$ordner/aufrufe\"\n"
                   "if [ \"$3\" = \"A haengt\" ]; then exec \"$ordner/haenger\"; fi\n"
                   "exit 0\n",
                   fs::perms::owner_all);
    const Zeitpunkt zeit{2011, 12, 11, 15, 30, 12};
    AuLog log(k.Osc(), [&] { return zeit; });
    Systemstarter starter;
    FakeAnzeige anzeige;
    // Unlike the other tests, this one uses the real Systemstarter, so an actual process has to be
    // ended at the limit.
    ExportCSVAction action(k.Ordner(), starter, anzeige, log, [&] { return zeit; });
    action.Ausfuehren();

    EXPECT_EQ(LeseZeilen(k.Osc() / "aufrufe").value_or(std::vector<std::string>{}),
              (std::vector<std::string>{"A haengt", "B"}));
    const std::string text = LeseDatei(log.Pfad()).value_or("");
    for (const std::string& zeile : {
             std::string(
                 ":@  11.12.2011  -  15:30:12 : KOLMASHOP f\xFCr \"A haengt\" lief l\xE4nger als 1 s und "
                 "wurde beendet\r\n"),
             std::string(":|  11.12.2011  -  15:30:12 : KOLMASHOP beendet : \"A haengt\" : Exitcode 143\r\n"),
             std::string(":)  11.12.2011  -  15:30:12 : KOLMASHOP beendet : \"B\" : Exitcode 0\r\n"),
         }) {
        EXPECT_NE(text.find(zeile), std::string::npos) << zeile << "\n--- log:\n" << text;
    }
    // The process recorded in the folder must not outlive the limit.
    const pid_t kind = test::KindAus(k.Osc());
    ASSERT_GT(kind, 0);
    EXPECT_FALSE(test::LaeuftNoch(kind));
}

TEST(ExportCSVAction, ZuVieleZeitenWerdenEinmalGemeldet) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "1"}}});
    // Two billion schedule entries: only the first 255 are read, the warning appears once over two
    // checks, and the shop still starts on both.
    k.Shop("Shop", std::nullopt, {{true, "00:00"}}).SchreibeInt("Autoupload", "Zeiten", 2'000'000'000);
    Lauf lauf(k);
    lauf.action.Ausfuehren();
    lauf.action.Ausfuehren();
    EXPECT_EQ(lauf.starter.starts.size(), 2u);
    const std::string log = lauf.Logtext();
    EXPECT_EQ(
        Zaehle(log, ":|  11.12.2011  -  15:30:12 : Webshop \"Shop\" (" +
                        TextAusPfad(k.Osc() / "Webshops" / "Shop.INI") +
                        ") : \"Autoupload\"/\"Zeiten\" : '2000000000' ist mehr, als ein Zeitplan fasst; "
                        "gelesen werden die "
                        "ersten 255 Eintr\xE4ge\r\n"),
        1u)
        << log;
}

TEST(ExportCSVAction, ExportnameAusTagMonatStundeMinute) {
    // Day, month, hour and minute as two digits each; year and seconds are not part of the name.
    EXPECT_EQ(Exportname({2011, 12, 11, 15, 30, 59}), "AE_11121530");
    EXPECT_EQ(Exportname({2024, 1, 2, 3, 4, 5}), "AE_02010304");
}

TEST(ExportCSVAction, DateiDerselbenMinuteWirdErsetzt) {
    TestKolma k;
    k.Artikel({{{"NUMMER", "neu"}}});
    // A file of the same minute whose name differs only in case.
    SchreibeAtomar(k.Webexp() / "ae_11121530.TXT", "alt\r\n");
    k.Shop("Shop", std::nullopt, {{true, "00:00"}});
    Lauf lauf(k);
    lauf.action.Ausfuehren();
    std::vector<std::string> dateien;
    for (const auto& e : fs::directory_iterator(k.Webexp())) dateien.push_back(e.path().filename().string());
    // The existing file is replaced under its own spelling rather than a second file being added.
    ASSERT_EQ(dateien, std::vector<std::string>{"ae_11121530.TXT"});
    EXPECT_NE(LeseDatei(k.Webexp() / "ae_11121530.TXT")->find("\"neu\""), std::string::npos);
}

}  // namespace
}  // namespace kolma

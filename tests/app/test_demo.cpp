// The demo end to end, with fewer articles: kolma_demodaten writes the KOLMA
// folder, the demo shop is built on osc.sql or xtc.sql, and the real programs
// run as processes: KOLMASHOPAU --once (export, article upload, pictures), then
// KOLMASHOP BK (orders and customers), then a second upload of the same data.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "core/TransferLog.h"
#include "tests/fixtures/Demodaten.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {

constexpr int kArtikel = 50;
constexpr const char* kShop = "Demo Shop";

// Lines of a log that carry a marker.
std::vector<std::string> Markiert(const std::string& log, std::string_view marker) {
    std::vector<std::string> zeilen;
    for (const std::string& z : Teile(log, '\n')) {
        if (BeginntMit(z, marker)) zeilen.push_back(z);
    }
    return zeilen;
}

std::string Zeilen(const std::vector<std::string>& zeilen) {
    std::string text;
    for (const auto& z : zeilen) text += Cp1252NachUtf8(z) + "\n";
    return text;
}

// The shop's article data, one text per row, without modification times, with
// NULL as empty and without the row counters of the price tables.
std::vector<std::string> Artikelstand(MyCon& con, Shopschema schema) {
    const Shoptyp shop = TypVon(schema);
    std::vector<std::string> tabellen = {
        "products",          "products_description",   "products_to_categories",
        "categories",        "categories_description", "manufacturers",
        "manufacturers_info"};
    if (shop == Shoptyp::XtCommerce) {
        for (const char* t :
             {"products_vpe", "personal_offers_by_customers_status_0",
              "personal_offers_by_customers_status_1", "personal_offers_by_customers_status_2",
              "personal_offers_by_customers_status_3"}) {
            tabellen.emplace_back(t);
        }
    }
    if (schema == Shopschema::Modified) tabellen.emplace_back("personal_offers_by_customers_status_4");
    std::vector<std::string> stand;
    for (const std::string& t : tabellen) {
        const Ergebnis e = con.Abfrage("SELECT * FROM " + t);
        for (std::size_t z = 0; z < e.Anzahl(); ++z) {
            std::string zeile = t;
            for (std::size_t s = 0; s < e.spalten.size(); ++s) {
                const std::string& name = e.spalten[s];
                if (EndetMit(name, "date_added") || EndetMit(name, "last_modified") || name == "price_id")
                    continue;
                zeile += "|" + e.Feld(z, s).value_or("");
            }
            stand.push_back(std::move(zeile));
        }
    }
    std::sort(stand.begin(), stand.end());
    return stand;
}

// The pictures in the shop's FTP folder: lower-case name and size.
std::map<std::string, std::uintmax_t> FtpBilder(const fs::path& ordner) {
    std::map<std::string, std::uintmax_t> bilder;
    if (!fs::is_directory(ordner)) return bilder;
    for (const auto& e : fs::directory_iterator(ordner)) bilder[e.path().filename().string()] = e.file_size();
    return bilder;
}

class Demo : public ::testing::TestWithParam<Shopschema> {
  protected:
    void SetUp() override {
        if (!TestServer() || !TestFtp())
            GTEST_SKIP() << "needs scripts/services.sh (KOLMA_TEST_DB_*, KOLMA_TEST_FTP_*)";
        schema_ = GetParam();
        shop_ = TypVon(schema_);
        db_.emplace(FixtureName(schema_));
        kolma_.emplace(temp_.Pfad());
        ftp_ = *TestFtp();
        ftpOrdner_ = temp_.Pfad().filename().string();  // unique per test
    }
    void TearDown() override {
        std::error_code ec;
        if (!ftpOrdner_.empty()) fs::remove_all(ftp_.wurzel / ftpOrdner_, ec);
    }

    fs::path Ini() const { return kolma_->Osc() / "Webshops" / (std::string(kShop) + ".INI"); }
    fs::path FtpBildordner() const { return ftp_.wurzel / ftpOrdner_ / "images" / "kolma"; }
    std::string Log(const std::string& lauf) const {
        return LeseDatei(kolma_->Osc() / "Log" / PfadAus(Klein(lauf) + ".LOG")).value_or("");
    }
    long long Zahl(const std::string& sql) { return db_->Con().Abfrage(sql).Zahl(0, "n"); }

    // Builds the demo: KOLMA folder, shop data, settings file due now.
    void RichteEin() {
        // The generator draws with Qt and fontconfig, whose caches a sanitizer build would report as leaks.
        const auto r = StarteProgramm(KOLMA_DEMODATEN_PROGRAMM,
                                      {"kolma", kolma_->Kolma().string(), std::to_string(kArtikel)},
                                      {{"ASAN_OPTIONS", "detect_leaks=0"}});
        ASSERT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
        artikel_ = DemoArtikelListe(kArtikel);
        db_->Con().Ausfuehren(DemoShopSql(schema_, artikel_, DemoKunden{}));
        SchreibeDemoEinstellungen(Ini(), schema_, db_->Daten(),
                                  {ftp_.host, ftp_.port, ftp_.benutzer, ftp_.passwort}, ftpOrdner_);
    }

    // KOLMASHOPAU --once; returns the export name that it started KOLMASHOP with.
    std::string Autoupload() {
        const auto r = StarteProgramm(kolma_->Programm("KOLMASHOPAU"), {"--once"}, OhnePerson());
        // xt:Commerce cannot use the demo's bitmaps: each upload logs them as errors, and
        // "--once" reports a KOLMASHOP that ended with errors
        EXPECT_EQ(r.exitCode, shop_ == Shoptyp::XtCommerce ? 1 : 0) << r.fehlerAusgabe;
        const std::string aulog = LeseDatei(kolma_->Osc() / "Log" / "KOLMASHOPAU.LOG").value_or("");
        std::smatch m;
        const std::regex start(" : Starte KOLMASHOP : (AE_[0-9]{8}) AS \"Demo Shop\"\r\n");
        std::string lauf;
        for (auto it = std::sregex_iterator(aulog.begin(), aulog.end(), start); it != std::sregex_iterator();
             ++it) {
            lauf = (*it)[1];
        }
        EXPECT_FALSE(lauf.empty()) << aulog;
        return lauf;
    }

    Shopschema schema_ = Shopschema::OsCommerce;
    Shoptyp shop_ = Shoptyp::OsCommerce;
    TempOrdner temp_;
    std::optional<TestDatenbank> db_;
    std::optional<KolmaInstallation> kolma_;
    FtpTestDaten ftp_;
    std::string ftpOrdner_;
    std::vector<DemoArtikel> artikel_;
};

TEST_P(Demo, AutouploadBestellungenUndZweiterLauf) {
    ASSERT_NO_FATAL_FAILURE(RichteEin());
    const DemoErwartung e = DemoErwartet(artikel_);
    const bool xtc = shop_ == Shoptyp::XtCommerce;

    // --- KOLMASHOPAU --once: export, upload, pictures
    const std::string laufA = Autoupload();
    ASSERT_FALSE(laufA.empty());
    const std::string logA = Log(laufA);
    EXPECT_NE(logA.find(" : Artikelexport : Anzahl der Datenspalten : 33\r\n"), std::string::npos) << logA;
    // Errors: none for osCommerce; for xt:Commerce exactly the bitmaps, which it cannot use.
    const auto fehler = Markiert(logA, kFehler);
    EXPECT_EQ(fehler.size(), xtc ? static_cast<std::size_t>(e.bitmaps) : 0u) << Zeilen(fehler);
    for (const auto& z : fehler)
        EXPECT_NE(z.find("Bitmaps k\xF6nnen in xtCommerce nicht verarbeitet werden"), std::string::npos) << z;
    ASSERT_GT(e.bitmaps, 0);
    // No warning: the picture folder on the server is empty, which needs no name comparison.
    const auto warnungen = Markiert(logA, kWarnung);
    EXPECT_TRUE(warnungen.empty()) << Zeilen(warnungen);
    const std::string letzter = IniDatei(Ini()).LeseText("Autoupload", "Letzter Upload");
    EXPECT_NE(letzter, "01.01.2000 00:00:00");

    auto& con = db_->Con();
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM products"), e.artikel);
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM products WHERE products_status=1"), e.artikel);
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM products_description"), 2 * e.artikel);
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM categories"), e.kategorien);
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM manufacturers"), e.hersteller);
    EXPECT_EQ(
        Zahl("SELECT COUNT(*) AS n FROM products p LEFT JOIN products_to_categories c USING (products_id) "
             "WHERE c.categories_id IS NULL"),
        0);
    // Four levels, and the category of articles without one.
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM categories c4 "
                   "JOIN categories_description d4 ON d4.categories_id=c4.categories_id AND d4.language_id=2 "
                   "JOIN categories c3 ON c3.categories_id=c4.parent_id JOIN categories c2 ON "
                   "c2.categories_id=c3.parent_id "
                   "JOIN categories c1 ON c1.categories_id=c2.parent_id AND c1.parent_id=0 "
                   "WHERE d4.categories_name='Ecksofas'"),
              1);
    EXPECT_EQ(
        Zahl("SELECT COUNT(*) AS n FROM categories c JOIN categories_description d USING (categories_id) "
             "WHERE c.parent_id=0 AND d.categories_name='Sonstiges' AND d.language_id=2"),
        1);

    // Single articles: picture name, tax class, stock, absence.
    struct Fall {
        const char* nummer;
        const char* bildOsc;
        const char* bildXtc;
        int steuerklasse;
        long long bestand;
    };
    const Fall faelle[] = {
        {"10005", "kolma/10005.jpg", "10005.jpg", 1, 185},  // WEBBILD 10005.JPG
        {"LS/10007", "kolma/ls_10007.jpg", "ls_10007.jpg", 1, 9},
        {"10011", "kolma/10011.bmp", "", 1, 157},           // xt:Commerce takes the (empty) default picture
        {"10012", "kolma/", "", 2, 194},                    // no picture; coffee at 7 %, 194.5 kg
        {"10020", "kolma/10020.jpg", "10020.jpg", 2, 240},  // 7 %
        {"10021", "kolma/10021.jpg", "10021.jpg", 3, 27},   // 0 %: the class of "Steuer0"
        {"10043", "kolma/10043.png", "10043.png", 2, -2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        const Ergebnis r = con.Abfrage(
            std::string("SELECT products_image, products_tax_class_id, products_quantity FROM products "
                        "WHERE products_model='") +
            f.nummer + "'");
        ASSERT_EQ(r.Anzahl(), 1u);
        EXPECT_EQ(r.Text(0, "products_image"), xtc ? f.bildXtc : f.bildOsc);
        EXPECT_EQ(r.Zahl(0, "products_tax_class_id"), f.steuerklasse);
        EXPECT_EQ(r.Zahl(0, "products_quantity"), f.bestand);
    }
    for (const char* fehlt : {"10013", "10033", kDemoVersandArtikel}) {  // INTERNET false
        EXPECT_EQ(
            Zahl(std::string("SELECT COUNT(*) AS n FROM products WHERE products_model='") + fehlt + "'"), 0)
            << fehlt;
    }

    // Long texts: the HTML file wins, "<WEITER>" is removed, and xt:Commerce's short text ends before it.
    const std::string html = DemoHtmlTexte(artikel_).at(0).second;
    const Ergebnis lsText = con.Abfrage(
        "SELECT products_description FROM products_description d JOIN products p "
        "USING (products_id) WHERE p.products_model='LS/10007' AND d.language_id=2");
    ASSERT_EQ(lsText.Anzahl(), 1u);
    EXPECT_NE(lsText.Text(0, "products_description").find(html), std::string::npos)
        << lsText.Text(0, "products_description");
    const DemoArtikel& a1 = artikel_.at(0);
    ASSERT_NE(a1.langtext.find("<WEITER>"), std::string::npos);
    const Ergebnis text1 = con.Abfrage(
        "SELECT * FROM products_description d JOIN products p USING (products_id) "
        "WHERE p.products_model='10001' AND d.language_id=2");
    ASSERT_EQ(text1.Anzahl(), 1u);
    EXPECT_EQ(text1.Text(0, "products_name"), a1.artikel);
    EXPECT_EQ(text1.Text(0, "products_description").find("<WEITER>"), std::string::npos);
    EXPECT_NE(text1.Text(0, "products_description").find("Maße: " + a1.zusatz1), std::string::npos);
    if (xtc) {
        EXPECT_EQ(text1.Text(0, "products_short_description"),
                  a1.langtext.substr(0, a1.langtext.find("<WEITER>")));
        // Staggered prices of article 1: quantity 1 and four breaks, in every customer group.
        const Ergebnis staffel = con.Abfrage(
            "SELECT quantity FROM personal_offers_by_customers_status_1 o JOIN products p "
            "USING (products_id) WHERE p.products_model='10001' ORDER BY quantity");
        ASSERT_EQ(staffel.Anzahl(), 5u);
        EXPECT_EQ(staffel.Zahl(4, "quantity"), 50);
        // modified eCommerce's fifth customer group gets them too; packaging units in both languages
        if (schema_ == Shopschema::Modified) {
            EXPECT_EQ(
                Zahl("SELECT COUNT(*) AS n FROM personal_offers_by_customers_status_4 o JOIN products p "
                     "USING (products_id) WHERE p.products_model='10001'"),
                5);
        }
        EXPECT_GT(Zahl("SELECT COUNT(*) AS n FROM products_vpe WHERE language_id=1"), 0);
        EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM products_vpe WHERE language_id=1"),
                  Zahl("SELECT COUNT(*) AS n FROM products_vpe WHERE language_id=2"));
    }

    // Pictures: every file of WEBBILD under its lower-case name and size (no bitmap for xt:Commerce).
    const auto bilder = FtpBilder(FtpBildordner());
    EXPECT_EQ(bilder.size(), static_cast<std::size_t>(xtc ? e.bilder - e.bitmaps : e.bilder));
    for (const auto& datei : fs::directory_iterator(kolma_->Kolma() / "WEBBILD")) {
        const std::string name = Klein(datei.path().filename().string());
        if (xtc && EndetMit(name, ".bmp")) continue;
        const auto it = bilder.find(name);
        ASSERT_NE(it, bilder.end()) << name;
        EXPECT_EQ(it->second, datei.file_size()) << name;
    }

    // --- KOLMASHOP BK: orders and customers
    const auto bk = StarteProgramm(kolma_->Programm("KOLMASHOP"), {"BK_1234", "BK", kShop}, OhnePerson());
    EXPECT_EQ(bk.exitCode, 0) << bk.fehlerAusgabe;
    EXPECT_EQ(Markiert(Log("BK_1234"), kFehler), std::vector<std::string>{});
    const fs::path webimp = kolma_->Kolma() / "WEBIMP";
    const auto adr = LeseZeilen(webimp / "bk_1234.ADR");
    const auto bes = LeseZeilen(webimp / "bk_1234.BES");
    const auto adl = LeseZeilen(webimp / "bk_1234.ADL");
    ASSERT_TRUE(adr && bes && adl);
    const DemoKunden kunden;
    EXPECT_EQ(adr->size(), static_cast<std::size_t>(kunden.kunden));  // 20 orders of 12 customers
    EXPECT_EQ(adl->size(), static_cast<std::size_t>(kunden.kunden));
    // Positions 1 + order number % 3, and a shipping-cost line of the article VERSAND for every order
    // whose number is not a multiple of 5.
    std::size_t erwartet = 0;
    for (int j = 1; j <= kunden.auftraege; ++j)
        erwartet += static_cast<std::size_t>(1 + j % 3 + (j % 5 != 0));
    EXPECT_EQ(bes->size(), erwartet);
    const auto versand = std::count_if(bes->begin(), bes->end(), [](const std::string& z) {
        return z.find(",VERSAND,") != std::string::npos;
    });
    EXPECT_EQ(versand, 16);
    EXPECT_EQ(Zahl("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2"), kunden.auftraege);

    // --- the same data again: the shop stays as it is, no picture is sent again
    const auto stand = Artikelstand(con, schema_);
    IniDatei(Ini()).SchreibeText("Autoupload", "Letzter Upload", "01.01.2000 00:00:00");
    const std::string laufA2 = Autoupload();
    const std::string logA2 = Log(laufA2);
    EXPECT_EQ(Markiert(logA2, kFehler).size(), xtc ? static_cast<std::size_t>(e.bitmaps) : 0u)
        << Zeilen(Markiert(logA2, kFehler));
    EXPECT_EQ(Markiert(logA2, kWarnung), std::vector<std::string>{});
    EXPECT_EQ(logA2.find("FTP-Upload"), std::string::npos) << logA2;
    EXPECT_EQ(logA2.find("Lege "), std::string::npos) << logA2;  // no new article or category
    const auto stand2 = Artikelstand(con, schema_);
    ASSERT_EQ(stand.size(), stand2.size());
    const auto anders = std::mismatch(stand.begin(), stand.end(), stand2.begin());
    EXPECT_TRUE(anders.first == stand.end())
        << Cp1252NachUtf8(*anders.first) << "\n -> " << Cp1252NachUtf8(*anders.second);
    EXPECT_EQ(FtpBilder(FtpBildordner()), bilder);
}

INSTANTIATE_TEST_SUITE_P(Shops, Demo, ::testing::ValuesIn(kShopschemas),
                         [](const auto& info) { return std::string(FixtureName(info.param)); });

}  // namespace

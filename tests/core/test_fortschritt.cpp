/*
 * Tests the progress display: which status rows a set of requested steps marks, the title chosen
 * from the shop type, and how counting reports to an attached display. Counting reports only every
 * interval steps, and finishing sets the counter to the full total. A recording display keeps each
 * non-empty counter text it is told of, so the tests can check how often the counter was reported
 * and with what text.
 */
#include <gtest/gtest.h>

#include "core/Fortschritt.h"

using namespace kolma;

namespace {
// Ignores full redraws and keeps each non-empty counter text in the order it arrives.
struct ZaehlendeAnzeige : FortschrittAnzeige {
    std::vector<std::string> zaehler;
    void Zeige(const FortschrittStand&) override {}
    void ZaehlerGeaendert(const FortschrittStand& s) override {
        if (!s.zaehlerText.empty()) zaehler.push_back(s.zaehlerText);
    }
};
}  // namespace

TEST(Fortschritt, AusstehendeZeilenMarkiert) {
    Fortschritt f("2.2.1.0", "", nullptr, nullptr);
    // Requesting two steps marks rows 2 and 3 as pending and leaves every other row not requested.
    f.ZeigeMitZeilen({Schritt::UploadArtikel, Schritt::UploadArtikelbilder});
    const auto& z = f.Stand().zeilen;
    EXPECT_EQ(z[2], Zeilenstatus::Ausstehend);
    EXPECT_EQ(z[3], Zeilenstatus::Ausstehend);
    // The streamed index names the row that failed.
    for (int i : {0, 1, 4, 5, 6}) EXPECT_EQ(z[i], Zeilenstatus::NichtAngefordert) << i;
    EXPECT_EQ(f.Stand().caption, "Transfer Ver2.2.1.0");
}

TEST(Fortschritt, TitelNachShoptyp) {
    // An empty shop type, an unknown number and a non-numeric text all give the same default
    // title.
    EXPECT_EQ(FortschrittTitel(""), "KOLMA2osCommerce");
    EXPECT_EQ(FortschrittTitel("2"), "KOLMA2xt:Commerce");
    EXPECT_EQ(FortschrittTitel("3"), "KOLMA2VirtueMart");
    EXPECT_EQ(FortschrittTitel("7"), "KOLMA2osCommerce");
    EXPECT_EQ(FortschrittTitel("abc"), "KOLMA2osCommerce");
}

TEST(Fortschritt, AnzeigeIntervallUndAbschluss) {
    auto anzeige = std::make_unique<ZaehlendeAnzeige>();
    auto* a = anzeige.get();
    int arbeitet = 0;
    Fortschritt f("1", "1", std::move(anzeige), [&] { ++arbeitet; });
    // Both asserted intervals fit the total divided by 100 and rounded down: 150 gives 1 and 4711
    // gives 47.
    f.StarteZaehlung(150);
    EXPECT_EQ(f.Intervall(), 1);
    f.StarteZaehlung(4711);
    EXPECT_EQ(f.Intervall(), 47);
    a->zaehler.clear();
    // At an interval of 47, 4700 steps give exactly 100 reports: the first at 47, the second at
    // 94.
    for (int i = 0; i < 4700; ++i) f.ZaehleEins("Artikel");
    ASSERT_EQ(a->zaehler.size(), 100u);
    EXPECT_EQ(a->zaehler.front(), "47 / 4711");
    EXPECT_EQ(a->zaehler[1], "94 / 4711");
    // Finishing shows the full total even though only 4700 of the 4711 items were counted.
    f.ZaehlungFertig("Datenvorbereitung abgeschlossen...");
    EXPECT_EQ(f.Stand().zaehlerText, "4711 / 4711");
    EXPECT_EQ(f.Stand().posText, "Datenvorbereitung abgeschlossen...");
    // a second count starts from 0
    f.StarteZaehlung(10);
    f.ZaehleEins("Abgleich Datei [a.jpg]");
    EXPECT_EQ(f.Stand().zaehlerText, "1 / 10");
}

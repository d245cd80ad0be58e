// The reader streams: reading a file of 50,000 articles never holds more than
// a row at a time. Every allocation of this test program is counted, so a
// reader that kept rows (or the whole file) would show it in the peak.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "core/Text.h"
#include "tests/support/TestUmgebung.h"
#include "upload/Transferdatei.h"

namespace {
std::atomic<long long> gBelegt{0};
std::atomic<long long> gSpitze{0};
constexpr std::size_t kKopf = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n + kKopf);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const long long jetzt = gBelegt += static_cast<long long>(n);
    long long spitze = gSpitze.load();
    while (jetzt > spitze && !gSpitze.compare_exchange_weak(spitze, jetzt)) {
    }
    return static_cast<char*>(p) + kKopf;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - kKopf;
    gBelegt -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

using namespace kolma;

TEST(TransferdateiSpeicher, FuenfzigtausendArtikelMitBeschraenktemSpeicher) {
    test::TempOrdner t;
    const fs::path datei = t.Pfad() / "ae_gross.TXT";
    constexpr int kArtikel = 50000;
    {
        std::ofstream aus(datei, std::ios::binary);
        const std::string langtext = "\"" + std::string(300, 'L') + "\r\n" + std::string(200, 'M') + "\"";
        for (int i = 1; i <= kArtikel; ++i) {
            std::string z = "\"Artikel " + std::to_string(i) + "\";\"" + std::to_string(i) + "\"";
            for (int s = 3; s <= 32; ++s) z += ";\"1,000\"";
            z += ";" + langtext + "\r\n";
            aus << z;
        }
        ASSERT_TRUE(aus.good());
    }
    const auto groesse = static_cast<long long>(fs::file_size(datei));
    ASSERT_GT(groesse, 25'000'000);

    gSpitze = gBelegt.load();
    const long long vorher = gBelegt.load();
    long long gelesen = 0;
    std::string letzteNummer;
    {
        Transferdatei d(datei, *LayoutFuerSpalten(33));
        EXPECT_EQ(d.Anzahl(), kArtikel);
        while (d.Naechste()) {
            ++gelesen;
            letzteNummer = d.Wert(Spalte::Nummer);
            EXPECT_EQ(d.Wert(Spalte::Langtext).size(), 502u);
        }
    }
    EXPECT_EQ(gelesen, kArtikel);
    EXPECT_EQ(letzteNummer, "50000");
    // A read buffer and one row; the file is over 25 MB.
    EXPECT_LT(gSpitze.load() - vorher, 256 * 1024) << "Spitze " << (gSpitze.load() - vorher) << " Bytes";
}

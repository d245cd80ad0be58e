// Writes the generated seeds of the dBase target into the folder given:
// small tables of KOLMA's article fields with memos (both memo block forms),
// a deleted record, and a table without a memo file.

#include <fstream>
#include <iostream>

#include "tests/autouploader/DbfTestTabelle.h"

namespace {

using namespace kolma;

void Schreibe(const fs::path& ziel, const std::string& name, const test::DbfTestTabelle& t) {
    const fs::path tmp = ziel / (name + ".tmp");
    fs::create_directories(tmp);
    t.Schreibe(tmp);
    std::string inhalt = *LeseDatei(tmp / "artikel.dbf");
    if (const auto memo = LeseDatei(tmp / "artikel.dbt")) inhalt += "\nKOLMA-DBT\n" + *memo;
    std::ofstream(ziel / name, std::ios::binary) << inhalt;
    fs::remove_all(tmp);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kolma_fuzz_saaten FOLDER\n";
        return 2;
    }
    const fs::path ziel = argv[1];
    fs::create_directories(ziel);

    test::DbfTestTabelle artikel(test::ArtikelFelder());
    const long long memo1 = artikel.Memo("Ein langer Text\r\nüber zwei Zeilen");
    const long long memo2 = artikel.MemoMitKopf("Text mit Blockkopf");
    artikel.SatzNachNamen({{"NUMMER", "4711"},
                           {"ARTIKEL", "Schraube"},
                           {"NETTO", "1.2500"},
                           {"LANGTEXT", std::to_string(memo1)},
                           {"INTERNET", "T"},
                           {"ANGELEGT", "20240131"}});
    artikel.SatzNachNamen({{"NUMMER", "4712"}, {"ARTIKEL", "Mutter"}}, true);
    artikel.SatzNachNamen({{"NUMMER", "4713"}, {"LANGTEXT", std::to_string(memo2)}, {"BESTAND", "-3.500"}});
    Schreibe(ziel, "artikel", artikel);

    test::DbfTestTabelle klein({{"NAME", 'C', 5}, {"WERT", 'N', 6, 2}, {"OK", 'L', 1}}, 0x03);
    klein.Satz({"abc", "12.5", "T"});
    klein.Satz({"", "", "F"});
    Schreibe(ziel, "ohne_memo", klein);
    return 0;
}

// The real KOLMASHOP killed in the middle of an upload: what it had decided
// stays in its log, and the next upload repairs what the kill left behind.
// Asked to end (SIGTERM, as the autouploader at its run limit and systemd do),
// it stops at its next safe point and puts the statuses back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/Prozess.h"
#include "tests/upload/UploadTesthilfe.h"

extern char** environ;

namespace kolma {
namespace {

using namespace kolma::test;

// An osCommerce shop whose inserts into one table wait for a named lock the
// test holds (Staue): an upload hangs there until it is killed.
class UploadAbbruchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        db_.emplace("osc");
        kolma_.emplace(ordner_.Pfad());
        const IniDatei ini(kolma_->SchreibeShop("Mein Shop", db_->Daten(), 1));
        ini.SchreibeBool("Sicherung", "Artikel", false);
        ini.SchreibeInt("Setup", "Inaktive Artikel", 0);
        ini.SchreibeBool("FTP", "Bildtransfer", true);  // without a person: no picture synchronisation
        sperre_ = "kolma_stau_" + db_->Name();
        ASSERT_EQ(Con().Abfrage("SELECT GET_LOCK('" + sperre_ + "', 0) AS n").Zahl(0, "n"), 1);
    }
    void Staue(const std::string& tabelle) {
        Con().Ausfuehren("CREATE TRIGGER stau BEFORE INSERT ON " + tabelle +
                         " FOR EACH ROW SET @stau = GET_LOCK('" + sperre_ + "', 600)");
    }
    // The killed program's statement ends on the server too, then nothing waits any more.
    // KILL only marks the connection: until it is gone it keeps its table lock, and
    // DROP TRIGGER would wait for it while it waits for our user lock (a deadlock).
    void LoeseStau() {
        const std::string wartende =
            "SELECT ID FROM information_schema.PROCESSLIST WHERE STATE='User lock' "
            "AND DB='" +
            db_->Name() + "'";
        std::vector<std::string> ids;
        for (const auto& z : Con().Abfrage(wartende).zeilen) ids.push_back(*z[0]);
        for (const auto& id : ids) Con().Ausfuehren("KILL CONNECTION " + id);
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (const auto& id : ids) {
            while (Con().Abfrage("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE ID=" + id)
                           .Zahl(0, "n") > 0 &&
                   std::chrono::steady_clock::now() < ende) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        Con().Ausfuehren("DROP TRIGGER stau");
        Con().Ausfuehren("DO RELEASE_LOCK('" + sperre_ + "')");
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (db_) Con().Ausfuehren("DO RELEASE_LOCK('" + sperre_ + "')");
    }

    MyCon& Con() { return db_->Con(); }
    void SchreibeDatei(const std::vector<Artikelwerte>& artikel) const {
        SchreibeAtomar(kolma_->Kolma() / "WEBEXP" / "AE_1.txt", Transfertext(33, artikel));
    }
    std::vector<std::string> Log() const {
        const auto zeilen = LeseZeilen(kolma_->Osc() / "Log" / "ae_1.LOG");
        return zeilen ? *zeilen : std::vector<std::string>{};
    }

    // Starts the upload and kills it (SIGKILL) once it waits at the table of Staue.
    void StarteUndToeteAmStau() {
        StarteBisZumStau("A");
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // Asks the program waiting at the table of Staue to end (SIGTERM), then lets
    // its statement go on. Returns its wait status, or nothing when it did not
    // end by itself within a minute.
    std::optional<int> BeendeAmStau() {
        ::kill(pid_, SIGTERM);
        // the signal is there before the statement goes on
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Con().Ausfuehren("DO RELEASE_LOCK('" + sperre_ + "')");
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < ende) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // Starts KOLMASHOP with `modus` and returns once it waits at the table of Staue.
    void StarteBisZumStau(const std::string& modus) {
        std::string programm = kolma_->Programm("KOLMASHOP").string();
        std::vector<std::string> args = {programm, "AE_1", modus, "Mein Shop"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("KOLMASHOP_HEADLESS", "1", 1);
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid_, programm.c_str(), &aktionen, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&aktionen);
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool wartet = false;
        while (!wartet && std::chrono::steady_clock::now() < ende) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            wartet = Con()
                         .Abfrage(
                             "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE STATE='User "
                             "lock' AND DB='" +
                             db_->Name() + "'")
                         .Zahl(0, "n") > 0;
            ASSERT_EQ(::waitpid(pid_, nullptr, WNOHANG), 0) << "KOLMASHOP ended before it waited";
        }
        ASSERT_TRUE(wartet);
    }

    void PruefeSigterm(const std::string& tabelle, bool scriptLief);

    std::optional<TestDatenbank> db_;
    TempOrdner ordner_;
    std::optional<KolmaInstallation> kolma_;
    std::string sperre_;
    pid_t pid_ = 0;
};

// 1,100 new articles: the first group of 1,000 and the next 50 need no new
// category; the 1,051st waits at its category when the process is killed. The
// log holds the lines of the 1,050 articles decided, in the order of the file.
TEST_F(UploadAbbruchTest, KilledRunKeepsTheLinesOfTheArticlesDecided) {
    Staue("categories");
    for (const char* sql :
         {"INSERT INTO categories (categories_id, parent_id) VALUES (1, 0), (2, 1), (3, 2)",
          "INSERT INTO categories_description (categories_id, language_id, categories_name) "
          "VALUES (1, 1, 'Möbel'), (2, 1, 'Tische'), (3, 1, 'Esstische')"}) {
        Con().Ausfuehren(sql);
    }
    std::vector<Artikelwerte> artikel;
    for (int i = 1; i <= 1100; ++i) {
        const std::string nr = "N-" + std::to_string(i);
        artikel.push_back(i == 1051 ? Artikelzeile(nr, {{Spalte::Webgruppe1, "Stau"},
                                                        {Spalte::Webgruppe2, ""},
                                                        {Spalte::Webgruppe3, ""}})
                                    : Artikelzeile(nr));
    }
    SchreibeDatei(artikel);
    StarteUndToeteAmStau();

    std::vector<std::string> exportiert;
    long long angelegt = 0;
    for (const auto& z : Log()) {
        const auto a = z.find("Exportiere Artikel [");
        if (a != std::string::npos) exportiert.push_back(z.substr(a + 20, z.find(']') - a - 20));
        if (z.find("Lege Artikel \"") != std::string::npos) ++angelegt;
    }
    std::vector<std::string> erwartet;
    for (int i = 1; i <= 1050; ++i) erwartet.push_back("N-" + std::to_string(i));
    EXPECT_EQ(exportiert, erwartet);
    EXPECT_EQ(angelegt, 1050);
}

// Killed while the upload script brings the names of its new categories: the
// rows stay without names; the next upload repairs them instead of leaving
// them for good and creating the categories a second time.
TEST_F(UploadAbbruchTest, CategoriesAKilledRunLeftWithoutNamesAreRepairedByTheNextUpload) {
    Staue("categories_description");
    SchreibeDatei(
        {Artikelzeile("K1",
                      {{Spalte::Webgruppe1, "Neu"}, {Spalte::Webgruppe2, "Unter"}, {Spalte::Webgruppe3, ""}}),
         Artikelzeile("K2",
                      {{Spalte::Webgruppe1, "Neu"}, {Spalte::Webgruppe2, ""}, {Spalte::Webgruppe3, ""}})});
    StarteUndToeteAmStau();
    LoeseStau();
    const auto anzahl = [this](const std::string& sql) { return Con().Abfrage(sql).Zahl(0, "n"); };
    const std::string namenlos =
        "SELECT COUNT(*) AS n FROM categories c WHERE NOT EXISTS (SELECT 1 FROM categories_description d "
        "WHERE d.categories_id=c.categories_id)";
    ASSERT_EQ(anzahl(namenlos), 2);

    const auto r = StarteProgramm(kolma_->Programm("KOLMASHOP"), {"AE_1", "A", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    EXPECT_EQ(anzahl(namenlos), 0);
    EXPECT_EQ(
        Con()
            .Abfrage("SELECT GROUP_CONCAT(p.products_model, '>', d.categories_name ORDER BY p.products_id) "
                     "AS n FROM products p JOIN products_to_categories pc ON pc.products_id=p.products_id "
                     "JOIN categories_description d ON d.categories_id=pc.categories_id AND d.language_id=1")
            .Text(0, "n"),
        "K1>Unter,K2>Neu");
    EXPECT_EQ(anzahl("SELECT COUNT(*) AS n FROM categories"), 2);
}

// SIGTERM while a full upload works after the status reset, the upload
// waiting at `tabelle`: at the next safe point (the next article, or the next
// round trip of the script) the run ends with an error line and exit code 1,
// every article has its status back, the steps after the upload do not run.
// Killed instead, it left every article of the shop at status 3.
void UploadAbbruchTest::PruefeSigterm(const std::string& tabelle, bool scriptLief) {
    std::vector<Artikelwerte> alle;
    for (const char* nr : {"A1", "A2", "A3", "A4"}) alle.push_back(Artikelzeile(nr));
    SchreibeDatei(alle);
    const auto erst = StarteProgramm(kolma_->Programm("KOLMASHOP"), {"AE_1", "A", "Mein Shop"}, OhnePerson());
    ASSERT_EQ(erst.exitCode, 0) << erst.fehlerAusgabe;

    // A4 is no longer delivered; N1 is new, in a new category
    std::vector<Artikelwerte> neu;
    for (const char* nr : {"A1", "A2", "A3"}) neu.push_back(Artikelzeile(nr, {{Spalte::Bestand, "9"}}));
    neu.push_back(Artikelzeile("N1", {{Spalte::Bestand, "9"},
                                      {Spalte::Webgruppe1, "Stau"},
                                      {Spalte::Webgruppe2, ""},
                                      {Spalte::Webgruppe3, ""}}));
    SchreibeDatei(neu);
    Staue(tabelle);
    StarteBisZumStau("A");
    // the storefront without A4 (and, until the script has set them, without A1 to A3)
    ASSERT_EQ(
        Con().Abfrage("SELECT products_status AS n FROM products WHERE products_model='A4'").Zahl(0, "n"), 3);
    const std::optional<int> status = BeendeAmStau();
    ASSERT_TRUE(status) << "KOLMASHOP endet nicht auf SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status)) << "beendet durch Signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);

    EXPECT_EQ(Con().Abfrage("SELECT COUNT(*) AS n FROM products WHERE products_status<>1").Zahl(0, "n"), 0);
    // with the new file's stock: A1 to A3 and N1 when the script ran, only N1 (inserted at once) otherwise
    EXPECT_EQ(Con().Abfrage("SELECT COUNT(*) AS n FROM products WHERE products_quantity=9").Zahl(0, "n"),
              scriptLief ? 4 : 1);
    const auto log = Log();
    const auto hat = [&](const std::string& anfang, const std::string& text) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& z) {
            return z.rfind(anfang, 0) == 0 && z.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(hat(":)", "Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt."));
    EXPECT_TRUE(hat(":@", "Upload Artikel: Das Programm soll beendet werden."));
    EXPECT_TRUE(hat(":@", "Nicht ausgeführt : Upload Artikelbilder, Inaktive Artikel"));
    EXPECT_FALSE(hat(":@", "Die Verbindung wurde")) << "the signal cut a statement short";
}

TEST_F(UploadAbbruchTest, SigtermWhileTheArticlesArePreparedPutsTheStatusBack) {
    PruefeSigterm("categories", false);
}

TEST_F(UploadAbbruchTest, SigtermWhileTheScriptRunsPutsTheStatusBack) {
    PruefeSigterm("products_to_categories", true);
}

}  // namespace
}  // namespace kolma

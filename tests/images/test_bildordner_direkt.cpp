// The picture folder is entered in one CWD when the server has it; otherwise
// the walk finds or creates the folders as before. Either way the
// synchronisation ends up in the folder the walk alone would reach.

#include <gtest/gtest.h>

#include "core/Text.h"
#include "images/FTPCon.h"
#include "images/UploadArtikelBilderAction.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::FtpOrdner;
using test::TestFtpEinstellungen;
using test::TestLauf;

TEST(BildordnerDirekt, GleichesZielWieDieWanderung) {
    KOLMA_BRAUCHT_FTP();
    struct Fall {
        const char* name;
        std::vector<std::string> vorhanden;  // folders on the server below the test folder
        std::string pfad;                    // "{o}" stands for the test folder without its "/"
        std::string ziel;                    // the current folder afterwards, below the test folder
        std::vector<std::string> neu;        // folders that exist afterwards
    };
    const Fall faelle[] = {
        {"existing, absolute", {"images/kolma"}, "/{o}/images/kolma/", "/images/kolma", {}},
        {"existing, relative, without trailing slash",
         {"images/kolma"},
         "{o}/images/kolma",
         "/images/kolma",
         {}},
        {"last level missing", {"images"}, "/{o}/images/kolma/", "/images/kolma", {"images/kolma"}},
        {"other spelling on the server", {"Images/kolma"}, "/{o}/images/kolma/", "/Images/kolma", {}},
        {"double slash returns to the root", {"y"}, "{o}/x//{o}/y/", "/y", {"x"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        FtpOrdner ordner;
        for (const auto& v : f.vorhanden) fs::create_directories(ordner.Platte() / v);
        TestLauf lauf;
        fs::create_directories(lauf.Webbild());
        FTPCon ftp;
        ftp.Verbinde(TestFtpEinstellungen(true));
        const std::string o = ordner.Ftp().substr(1);
        SynchronisiereOrdner(lauf.env, ftp, lauf.Webbild(), ErsetzeAlle(f.pfad, "{o}", o), "*.*");
        EXPECT_EQ(ftp.Pwd(), ordner.Ftp() + f.ziel);
        const auto log = lauf.Log();
        EXPECT_NE(std::find(log.begin(), log.end(),
                            ":) Wechsle in FTP-Verzeichnis : \"" + ordner.Ftp() + f.ziel + "\""),
                  log.end());
        for (const auto& n : f.neu) EXPECT_TRUE(fs::is_directory(ordner.Platte() / n)) << n;
        EXPECT_FALSE(test::HatEintrag(ordner.Platte(), "images") && f.ziel == "/Images/kolma");
        ftp.Trenne();
    }
}

}  // namespace
}  // namespace kolma

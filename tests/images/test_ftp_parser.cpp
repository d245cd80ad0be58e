// Replies and folder listings of FTP servers, as servers really send them.

#include <gtest/gtest.h>

#include "images/FtpAntwort.h"
#include "images/FtpListe.h"
#include "images/HttpTunnel.h"

namespace kolma {
namespace {

FtpAntwort Sammle(const std::vector<std::string>& zeilen, std::size_t* verbraucht = nullptr) {
    AntwortSammler s;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        if (s.Nimm(zeilen[i])) {
            if (verbraucht) *verbraucht = i + 1;
            return s.Hole();
        }
    }
    ADD_FAILURE() << "reply not complete";
    return {};
}

TEST(FtpAntwort, EinzeiligUndMehrzeilig) {
    std::size_t n = 0;
    auto a = Sammle({"220 KOLMA Test-FTP-Server bereit."}, &n);
    EXPECT_EQ(a.code, 220);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(a.Text(), "220 KOLMA Test-FTP-Server bereit.");

    // Lines inside may start with digits, even with another code and a blank;
    // only the reply's own code and a blank end it.
    a = Sammle({"230-Willkommen", "   Regeln:", "220 ist nicht das Ende", "230-auch nicht",
                "230 Login successful.", "200 gehört zur nächsten Antwort"},
               &n);
    EXPECT_EQ(a.code, 230);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(a.zeilen.size(), 5u);
    EXPECT_EQ(a.Text(), "230 Willkommen Regeln: 220 ist nicht das Ende auch nicht Login successful.");

    a = Sammle({"211-Features:", " MLST type*;size*;", " UTF8", "211 End"});
    EXPECT_EQ(a.zeilen.size(), 4u);

    // a bare code ends a reply too
    a = Sammle({"226"});
    EXPECT_EQ(a.code, 226);
    EXPECT_EQ(a.Text(), "226");
}

TEST(FtpAntwort, ZeileOhneCodeIstEinFehler) {
    for (const char* zeile : {"", "Hallo", "22 kurz", "2200 zu lang", "abc Text", "099 zu klein"}) {
        AntwortSammler s;
        EXPECT_THROW(s.Nimm(zeile), FtpFehler) << zeile;
    }
}

// Exactly the limit is taken; each reply of a session counts afresh.
TEST(FtpAntwort, GroesseBisZurGrenze) {
    AntwortSammler s(23);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.Nimm("211-12345678"));  // 14 bytes with CR LF
        EXPECT_TRUE(s.Nimm("211 End"));        // 9 more: 23
        s.Hole();
    }
    EXPECT_FALSE(s.Nimm("211-12345678"));
    EXPECT_THROW(s.Nimm("211 End."), FtpGrenzfehler);
}

TEST(FtpAntwort, PassiveDatenports) {
    struct Fall {
        const char* text;
        std::optional<unsigned> pasv;
        std::optional<unsigned> epsv;
    };
    const Fall faelle[] = {
        {"227 Entering Passive Mode (127,0,0,1,117,48)", 117 * 256 + 48, std::nullopt},
        {"227 =127,0,0,1,4,1", 1025, std::nullopt},
        {"227 Entering Passive Mode (127,0,0,1,256,48)", std::nullopt, std::nullopt},
        {"227 Entering Passive Mode (127,0,0,1,117)", std::nullopt, std::nullopt},
        {"229 Entering Extended Passive Mode (|||6446|)", std::nullopt, 6446},
        {"229 (!!!21!)", std::nullopt, 21},
        {"229 Entering Extended Passive Mode (|||65536|)", std::nullopt, std::nullopt},
        // 2^32 + 6446: must not wrap round to port 6446
        {"229 Entering Extended Passive Mode (|||4294973742|)", std::nullopt, std::nullopt},
        {"229 Entering Extended Passive Mode (|||6446)", std::nullopt, std::nullopt},
        {"229 (|||", std::nullopt, std::nullopt},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(PasvPort(f.text), f.pasv) << f.text;
        EXPECT_EQ(EpsvPort(f.text), f.epsv) << f.text;
    }
}

TEST(FtpAntwort, Arten) {
    FtpAntwort a;
    a.code = 150;
    EXPECT_TRUE(a.Vorlaeufig());
    a.code = 331;
    EXPECT_TRUE(a.Positiv());
    a.code = 550;
    EXPECT_FALSE(a.Positiv());
}

struct Listenfall {
    const char* zeile;
    bool gelesen;
    const char* name;
    std::uint64_t groesse;
    bool ordner;
};

// The line as the case's name in the test output.
void PrintTo(const Listenfall& f, std::ostream* os) {
    *os << '"' << f.zeile << '"';
}

class Listenzeile : public ::testing::TestWithParam<Listenfall> {};

TEST_P(Listenzeile, LIST) {
    const auto& f = GetParam();
    const auto e = LeseListenzeile(f.zeile);
    ASSERT_EQ(e.has_value(), f.gelesen) << f.zeile;
    if (!e) return;
    EXPECT_EQ(e->name, f.name);
    EXPECT_EQ(e->groesse, f.groesse);
    EXPECT_EQ(e->ordner, f.ordner);
}

INSTANTIATE_TEST_SUITE_P(
    Formate, Listenzeile,
    ::testing::Values(
        // Unix ls -l: vsftpd, ProFTPD, pyftpdlib, Pure-FTPd
        Listenfall{"-rw-r--r--    1 1000     1000        51234 Mar 07 10:15 tisch.jpg", true, "tisch.jpg",
                   51234, false},
        Listenfall{"-rw-r--r--   1 owner    group        4096 Dec 13  2019 Bild1.JPG", true, "Bild1.JPG",
                   4096, false},
        Listenfall{"drwxr-xr-x   2 ftp      ftp          4096 Jan  1 00:00 kolma", true, "kolma", 4096, true},
        Listenfall{"-rw-r--r--   1 ftp      ftp       1234 Jan  1 00:00 name mit  Leerzeichen.jpg", true,
                   "name mit  Leerzeichen.jpg", 1234, false},
        // without a group column, and with a group that has a blank in it
        Listenfall{"-rw-r--r--   1 ftp      77 Feb 29 12:00 ohnegruppe.png", true, "ohnegruppe.png", 77,
                   false},
        Listenfall{"-rw-r--r--   1 ftp Domain Users 88 Feb 29 12:00 gruppe.png", true, "gruppe.png", 88,
                   false},
        // ACL mark, size beyond 32 bits, ISO time style
        Listenfall{"-rw-r--r--+  1 u g 5000000000 Oct 10 2021 gross.tif", true, "gross.tif", 5000000000ull,
                   false},
        Listenfall{"-rw-r--r-- 1 u g 12 2021-10-10 08:30 iso.jpg", true, "iso.jpg", 12, false},
        // a link names itself, not its target
        Listenfall{"lrwxrwxrwx   1 u g 9 Jan 1 2020 neu.jpg -> alt.jpg", true, "neu.jpg", 9, false},
        // a file whose name looks like a date
        Listenfall{"-rw-r--r-- 1 u g 3 Jan 1 2020 Jan 2 2021", true, "Jan 2 2021", 3, false},
        // DOS/IIS
        Listenfall{"03-07-21  10:15AM                51234 tisch.jpg", true, "tisch.jpg", 51234, false},
        Listenfall{"03-07-2021  22:15       <DIR>          kolma", true, "kolma", 0, true},
        Listenfall{"03/07/2021  10:15 PM        1,234 Bild mit Leerzeichen.JPG", true,
                   "Bild mit Leerzeichen.JPG", 1234, false},
        // not entries
        Listenfall{"total 12", false, "", 0, false}, Listenfall{"", false, "", 0, false},
        Listenfall{"tisch.jpg", false, "", 0, false},
        Listenfall{"drwxr-xr-x   2 ftp ftp 4096 Jan  1 00:00 .", false, "", 0, false},
        Listenfall{"drwxr-xr-x   2 ftp ftp 4096 Jan  1 00:00 ..", false, "", 0, false},
        Listenfall{"-rw-r--r--   1 ftp ftp gross Jan  1 00:00 x.jpg", false, "", 0, false},
        Listenfall{"03-07-21  10:15AM", false, "", 0, false},
        // a link without a name of its own (found by the fuzzer)
        Listenfall{"lrwxrwxrwx 1 u g 4 Jan 2 2020  ->  z", false, "", 0, false}));

TEST(FtpListe, Mlsd) {
    const auto e =
        LeseMlsdZeile("type=file;size=51234;modify=20210307101500;perm=adfrw; tisch mit blank.jpg");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "tisch mit blank.jpg");
    EXPECT_EQ(e->groesse, 51234u);
    EXPECT_FALSE(e->ordner);

    const auto d = LeseMlsdZeile("Type=dir;Sizd=4096;Modify=20210307101500; kolma");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->ordner);

    const auto gross = LeseMlsdZeile("size=6000000000;type=file; riesig.tif");
    ASSERT_TRUE(gross);
    EXPECT_EQ(gross->groesse, 6000000000ull);

    EXPECT_FALSE(LeseMlsdZeile("type=cdir;sizd=4096; ."));
    EXPECT_FALSE(LeseMlsdZeile("type=pdir;sizd=4096; .."));
    EXPECT_FALSE(LeseMlsdZeile("tisch.jpg"));
    EXPECT_FALSE(LeseMlsdZeile("-rw-r--r-- 1 u g 3 Jan 1 2020 x"));
}

TEST(FtpListe, GanzeListeNachFormat) {
    const std::vector<std::string> zeilen = {"total 8", "-rw-r--r-- 1 u g 3 Jan 1 2020 a.jpg",
                                             "drwxr-xr-x 2 u g 4096 Jan 1 2020 unter", "Unsinn"};
    const auto e = LeseListe(zeilen, false);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].name, "a.jpg");
    EXPECT_EQ(e[1].name, "unter");
    // the same lines are no MLSD answer
    EXPECT_TRUE(LeseListe(zeilen, true).empty());
    // bare names (a server whose LIST is an NLST) give no entry at all
    EXPECT_TRUE(LeseListe({"a.jpg", "b.jpg"}, false).empty());
}

// An empty folder shows as a listing of nothing but the folder itself, its
// parent or a total; a line the parsers cannot place means "not understood".
TEST(FtpListe, LeererOrdner) {
    const struct {
        std::vector<std::string> zeilen;
        bool mlsd;
        bool leer;
    } faelle[] = {
        {{}, false, true},
        {{}, true, true},
        {{"total 0"}, false, true},
        {{"insgesamt 0"}, false, true},
        {{"drwxr-xr-x 2 ftp ftp 4096 Jan  1 00:00 .", "drwxr-xr-x 3 ftp ftp 4096 Jan  1 00:00 .."},
         false,
         true},
        {{"03-07-21  10:15AM       <DIR>          ."}, false, true},
        {{"type=cdir;sizd=4096;modify=20210307101500; .", "Type=pdir;sizd=4096; .."}, true, true},
        {{"type=cdir;sizd=4096; /images/kolma"}, true, true},  // cdir may name the full path
        {{"", "total 0"}, false, true},
        // a file, or lines no parser knows
        {{"total 8", "-rw-r--r-- 1 u g 3 Jan 1 2020 a.jpg"}, false, false},
        {{"a.jpg"}, false, false},
        {{"Unsinn"}, false, false},
        {{"total 0"}, true, false},
        {{"type=file;size=3; a.jpg"}, true, false},
        {{"total acht"}, false, false},
    };
    for (const auto& f : faelle) {
        std::string zeilen;
        for (const auto& z : f.zeilen) zeilen += z + "|";
        EXPECT_EQ(ZeigtLeerenOrdner(f.zeilen, f.mlsd), f.leer) << zeilen << (f.mlsd ? " MLSD" : " LIST");
    }
}

TEST(HttpTunnel, Base64) {
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg==");
    EXPECT_EQ(Base64("fo"), "Zm8=");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    EXPECT_EQ(Base64("proxy:geheim"), "cHJveHk6Z2VoZWlt");
}

}  // namespace
}  // namespace kolma
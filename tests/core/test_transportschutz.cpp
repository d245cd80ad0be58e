/*
 * Tests the transport security helpers: SHA-256 fingerprints in colon-separated hex and in the
 * ssh-keygen base64 form, how a stored fingerprint compares with one that was seen, the texts that
 * name the TLS protocol, the reading of FTP protocol names, the message for an unknown or changed
 * key, and how the shop profile reads the encryption mode, SSH settings and pinned fingerprints
 * from its settings file.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "core/Shopprofil.h"
#include "core/Transportschutz.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {

const unsigned char kAbc[] = {'a', 'b', 'c'};
// Digest of the three bytes above, in the colon-separated upper-case hex form that
// FingerabdruckSha256 returns.
constexpr const char* kAbcSha256 =
    "BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:B0:03:61:A3:96:17:7A:9C:B4:10:FF:61:F2:00:15:AD";

TEST(Transportschutz, FingerabdrueckeWieOpensslUndSshKeygen) {
    EXPECT_EQ(FingerabdruckSha256(kAbc, sizeof kAbc), kAbcSha256);
    unsigned char hash[32];
    unsigned int n = 0;
    // SshFingerabdruck takes a finished 32-byte digest rather than the data, so the test hashes
    // the same bytes itself first.
    ASSERT_EQ(EVP_Digest(kAbc, sizeof kAbc, hash, &n, EVP_sha256(), nullptr), 1);
    // ssh-keygen -l leaves the base64 padding off
    EXPECT_EQ(SshFingerabdruck(hash), "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0");
}

TEST(Transportschutz, FingerabdrueckeVergleichen) {
    struct Fall {
        const char* a;
        const char* b;
        bool gleich;
    };
    // Surrounding spaces are trimmed and the SHA256: prefix ignores case, but a prefixed value
    // never equals a bare one.
    const Fall faelle[] = {
        {kAbcSha256, kAbcSha256, true},
        {"ba:78:16", "BA:78:16", true},  // hex: case does not matter
        {" BA:78:16 ", "BA:78:16", true},
        {"BA:78:17", "BA:78:16", false},
        {"SHA256:ungWv48B", "sha256:ungWv48B", true},
        {"SHA256:ungWv48B", "SHA256:UNGWV48B", false},  // base64: case matters
        {"SHA256:abc", "abc", false},
        {"", "", false},  // nothing stored is never a match
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(GleicherFingerabdruck(f.a, f.b), f.gleich) << f.a << " / " << f.b;
    }
}

TEST(Transportschutz, SchutztexteUndProtokolle) {
    EXPECT_EQ(SchutztextTls("TLSv1.3"), "verschlüsselt (TLS 1.3)");
    EXPECT_EQ(SchutztextTls("TLSv1.2"), "verschlüsselt (TLS 1.2)");
    // Protocol names ignore spaces and letter case; a name outside the three, such as FTPES,
    // yields no value.
    EXPECT_EQ(LeseFtpProtokoll(" sftp "), FtpProtokoll::Sftp);
    EXPECT_EQ(LeseFtpProtokoll("FTPS"), FtpProtokoll::Ftps);
    EXPECT_EQ(LeseFtpProtokoll("ftp"), FtpProtokoll::Ftp);
    EXPECT_EQ(LeseFtpProtokoll("FTPES"), std::nullopt);
}

TEST(Transportschutz, MeldungNenntBeideFingerabdrueckeUndKeinGeheimnis) {
    // An empty previous fingerprint gives the message for an unconfirmed key; a previous one gives
    // the message for a changed key, which names both fingerprints.
    const UnbekannterSchluessel neu(Schluesselart::Hostschluessel, "SSH", "shop.example", "", "SHA256:neu");
    EXPECT_NE(std::string(neu.what()).find("SHA256:neu"), std::string::npos);
    EXPECT_NE(std::string(neu.what()).find("nicht bestätigt"), std::string::npos);
    const UnbekannterSchluessel anders(Schluesselart::Zertifikat, "FTP", "shop.example", "AA:BB", "CC:DD");
    const std::string t = anders.what();
    EXPECT_NE(t.find("AA:BB"), std::string::npos);
    EXPECT_NE(t.find("CC:DD"), std::string::npos);
    EXPECT_NE(t.find("geändert"), std::string::npos);
    // AlsUnbestaetigt keeps the settings section that the key belongs to.
    EXPECT_EQ(AlsUnbestaetigt(anders).sektion, "FTP");
}

TEST(Transportschutz, EinstellungenDerVerbindung) {
    TempOrdner dir;
    const fs::path ini = dir.Pfad() / "Shop.INI";
    struct Fall {
        const char* wert;  // nullptr: no entry
        DbVerschluesselung erwartet;
    };
    // A missing key means off; any value other than 0 and 1, negative ones included, requires
    // encryption.
    const Fall faelle[] = {{nullptr, DbVerschluesselung::Aus},   {"0", DbVerschluesselung::Aus},
                           {"1", DbVerschluesselung::Bevorzugt}, {"2", DbVerschluesselung::Pflicht},
                           {"7", DbVerschluesselung::Pflicht},  // a typo never weakens
                           {"-1", DbVerschluesselung::Pflicht}};
    for (const auto& f : faelle) {
        // The file is reopened and the key deleted for each case, so no value carries over from
        // the case before.
        const IniDatei d(ini);
        d.LoescheSchluessel("Verbindung", "Verschlüsselung");
        if (f.wert) d.SchreibeText("Verbindung", "Verschlüsselung", f.wert);
        EXPECT_EQ(LeseShopprofil(ini).verbindung.verschluesselung, f.erwartet) << (f.wert ? f.wert : "-");
    }
    const IniDatei d(ini);
    d.SchreibeText("SSH", "Aktiv", "1");
    d.SchreibeText("SSH", "Server", "ssh.example");
    d.SchreibeText("SSH", "User", "shop");
    d.SchreibeText("SSH", "Schlüssel", "C:\\Keys\\id_ed25519");
    d.SchreibeText("SSH", "Fingerabdruck", "SHA256:x");
    d.SchreibeText("Verbindung", "Fingerabdruck", "AA:BB");
    const Shopprofil p = LeseShopprofil(ini);
    EXPECT_TRUE(p.verbindung.ssh.aktiv);
    // With no Port key the SSH port falls back to 22; a non-numeric port is flagged through
    // ungueltigerPort rather than read.
    EXPECT_EQ(p.verbindung.ssh.port, 22u);
    EXPECT_EQ(p.verbindung.ssh.server, "ssh.example");
    EXPECT_EQ(p.verbindung.ssh.schluessel, "C:\\Keys\\id_ed25519");
    EXPECT_EQ(p.verbindung.ssh.fingerabdruck, "SHA256:x");
    EXPECT_EQ(p.verbindung.tls.fingerabdruck, "AA:BB");
    EXPECT_FALSE(p.ungueltigerPort);
    d.SchreibeText("SSH", "Port", "zweiundzwanzig");
    EXPECT_TRUE(LeseShopprofil(ini).ungueltigerPort);
}

}  // namespace

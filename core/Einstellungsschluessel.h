#pragma once
// Every key of the settings files with its default, one table per section.
// A key and its default are written here once; readers go through
// IniDatei::Lese(key). `vorgabe` is what a transfer reads when the key is
// absent, `setupVorgabe` what the setup dialog shows for a file without it.

#include <string>
#include <string_view>

namespace kolma {

struct TextSchluessel {
    constexpr TextSchluessel(std::string_view s, std::string_view n, std::string_view v = "")
        : sektion(s), name(n), vorgabe(v), setupVorgabe(v) {}
    constexpr TextSchluessel(std::string_view s, std::string_view n, std::string_view v, std::string_view sv)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(sv) {}
    std::string_view sektion;
    std::string_view name;
    std::string_view vorgabe;
    std::string_view setupVorgabe;
};

// Marks an integer key whose field in the setup dialog is text and starts empty.
struct SetupLeer {};

struct IntSchluessel {
    constexpr IntSchluessel(std::string_view s, std::string_view n, long long v)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(v) {}
    constexpr IntSchluessel(std::string_view s, std::string_view n, long long v, long long sv)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(sv) {}
    constexpr IntSchluessel(std::string_view s, std::string_view n, long long v, SetupLeer)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(v), setupLeer(true) {}
    std::string_view sektion;
    std::string_view name;
    long long vorgabe;
    long long setupVorgabe;
    bool setupLeer = false;
};

struct BoolSchluessel {
    constexpr BoolSchluessel(std::string_view s, std::string_view n, bool v)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(v) {}
    constexpr BoolSchluessel(std::string_view s, std::string_view n, bool v, bool sv)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(sv) {}
    std::string_view sektion;
    std::string_view name;
    bool vorgabe;
    bool setupVorgabe;
};

struct DezimalSchluessel {
    constexpr DezimalSchluessel(std::string_view s, std::string_view n, double v)
        : sektion(s), name(n), vorgabe(v), setupVorgabe(v) {}
    std::string_view sektion;
    std::string_view name;
    double vorgabe;
    double setupVorgabe;
};

namespace Schluessel {

// Shop database and shop type.
namespace Verbindung {
inline constexpr std::string_view kSektion = "Verbindung";
inline constexpr TextSchluessel kServer{kSektion, "Server"};
inline constexpr TextSchluessel kUser{kSektion, "User"};
inline constexpr TextSchluessel kPasswort{kSektion, "Passwort"};
inline constexpr IntSchluessel kPort{kSektion, "Port", 3306};
inline constexpr TextSchluessel kDatenbank{kSektion, "Datenbank"};
inline constexpr TextSchluessel kPrefix{kSektion, "Prefix"};
inline constexpr BoolSchluessel kTrennen{kSektion, "Trennen", false};
inline constexpr DezimalSchluessel kWiederverbinden{kSektion, "Wiederverbinden", 0.5};
// 1 osCommerce, 2 xt:Commerce, 3 VirtueMart
inline constexpr IntSchluessel kWebshop{kSektion, "Webshop", 1};
inline constexpr TextSchluessel kWebshopUrl{kSektion, "Webshop URL", "", "http://"};
inline constexpr TextSchluessel kWebshopAdminUrl{kSektion, "Webshop Admin URL", "", "http://"};
// Only in the program-level file KOLMASHOP.INI: KOLMA's folder when KOLMA.EXE
// is not in the parent of the program folder.
inline constexpr TextSchluessel kKolma{kSektion, "KOLMA"};
// Seconds a run waits for another upload or order download of the shop to end.
inline constexpr IntSchluessel kSperreWarten{kSektion, "Sperre warten", 300};
// Minutes after which a waiting run takes over the lock of a run that has
// gone silent (its process stopped, its machine dead); 0,1 to 1440.
inline constexpr DezimalSchluessel kSperreUebernehmen{kSektion, "Sperre uebernehmen", 10};
// Seconds the shop connection waits for an answer of the server, or to hand
// it a statement, before it counts as lost (10 to 86400).
inline constexpr IntSchluessel kZeitlimit{kSektion, "Zeitlimit", 600};
// New connections a run makes after lost ones; at the next loss the step
// fails (0 to 1000).
inline constexpr IntSchluessel kNeuverbindungen{kSektion, "Neuverbindungen", 5};
// TLS to the database: 0 off, 1 when the server offers it, 2 required with the
// server's certificate checked. Files without the key stay unencrypted; the
// setup writes 1 into a new shop's file.
inline constexpr IntSchluessel kVerschluesselung{kSektion, "Verschlüsselung", 0};
// A CA file (PEM) for the server's certificate; empty: the system's CAs.
inline constexpr TextSchluessel kZertifikat{kSektion, "Zertifikat"};
// The SHA-256 fingerprint of a certificate the person accepted ("AB:CD:...").
inline constexpr TextSchluessel kFingerabdruck{kSektion, "Fingerabdruck"};
}  // namespace Verbindung

// Picture transfer.
namespace Ftp {
inline constexpr std::string_view kSektion = "FTP";
inline constexpr TextSchluessel kServer{kSektion, "Server"};
inline constexpr TextSchluessel kUser{kSektion, "User"};
inline constexpr TextSchluessel kPasswort{kSektion, "Passwort"};
inline constexpr IntSchluessel kPort{kSektion, "Port", 21};
inline constexpr TextSchluessel kStartpfad{kSektion, "Startpfad", "", "/"};
// Absent: the picture synchronisation derives it from "Startpfad".
inline constexpr TextSchluessel kBildpfad{kSektion, "Bildpfad", "", "/images/"};
inline constexpr BoolSchluessel kBildtransfer{kSektion, "Bildtransfer", false};
inline constexpr TextSchluessel kStartverzeichnis{kSektion, "Startverzeichnis", "/"};
inline constexpr BoolSchluessel kPassiv{kSektion, "Passiv", false};
// "FTP", "FTPS" (explicit TLS) or "SFTP".
inline constexpr TextSchluessel kProtokoll{kSektion, "Protokoll", "FTP"};
// FTPS: a CA file (PEM); empty: the system's CAs.
inline constexpr TextSchluessel kZertifikat{kSektion, "Zertifikat"};
// FTPS: the SHA-256 fingerprint of an accepted certificate ("AB:CD:...");
// SFTP: the host key's fingerprint ("SHA256:...").
inline constexpr TextSchluessel kFingerabdruck{kSektion, "Fingerabdruck"};
}  // namespace Ftp

// The SSH tunnel of the database connection.
namespace Ssh {
inline constexpr std::string_view kSektion = "SSH";
inline constexpr BoolSchluessel kAktiv{kSektion, "Aktiv", false};
inline constexpr TextSchluessel kServer{kSektion, "Server"};
inline constexpr IntSchluessel kPort{kSektion, "Port", 22};
inline constexpr TextSchluessel kUser{kSektion, "User"};
// The password, or with a key file the key's passphrase.
inline constexpr TextSchluessel kPasswort{kSektion, "Passwort"};
inline constexpr TextSchluessel kSchluessel{kSektion, "Schlüssel"};
inline constexpr TextSchluessel kFingerabdruck{kSektion, "Fingerabdruck"};
}  // namespace Ssh

// FTP proxy.
namespace Proxy {
inline constexpr std::string_view kSektion = "Proxy";
inline constexpr BoolSchluessel kAktiv{kSektion, "Aktiv", false};
inline constexpr TextSchluessel kServer{kSektion, "Server"};
inline constexpr TextSchluessel kUser{kSektion, "User"};
inline constexpr TextSchluessel kPasswort{kSektion, "Passwort"};
inline constexpr IntSchluessel kPort{kSektion, "Port", 0, SetupLeer{}};
inline constexpr IntSchluessel kProxytyp{kSektion, "Proxytyp", 0};
}  // namespace Proxy

// Transfer choices.
namespace Setup {
inline constexpr std::string_view kSektion = "Setup";
inline constexpr TextSchluessel kUebergeordneteWG{kSektion, "Uebergeordnete WG"};
inline constexpr TextSchluessel kLeereWG{kSektion, "Leere WG", "", "Sonstiges"};
// 0 ignore, 1 delete, 2 activate, 3 list
inline constexpr IntSchluessel kInaktiveArtikel{kSektion, "Inaktive Artikel", 3};
// Per cent of the shop's active articles (status 1; and 3 while a full upload
// was left unfinished, see kStatusresetOffen) before an upload that its
// transfer file must deliver; below it the articles missing from the file keep
// their status and the inactive-article step does nothing. 0: no limit.
inline constexpr IntSchluessel kSicherheitsgrenze{kSektion, "Sicherheitsgrenze", 50};
// Set by the setup ("Freigabe" on page "&Pflege"): the next upload passes the
// safety limit once; that upload removes the key before it relies on it, and
// writes it back when it ends without the inactive-article step acting on it.
inline constexpr BoolSchluessel kSicherheitsfreigabe{kSektion, "Sicherheitsgrenze Freigabe", false};
// Written by an upload that the safety limit held back: how many of the shop's
// articles the file did not deliver, and when; removed by the next upload
// that passes the limit. The setup shows them beside "Freigabe".
inline constexpr IntSchluessel kZurueckgehalten{kSektion, "Sicherheitsgrenze zurückgehalten", 0};
inline constexpr TextSchluessel kZurueckgehaltenAm{kSektion, "Sicherheitsgrenze zurückgehalten am"};
// Written by a full upload before it sets every article to status 3, removed
// once its status work is done or the statuses are back: while it stands, the
// articles at 3 may be active ones a stopped upload left there, and the safety
// limit counts them with the active ones.
inline constexpr TextSchluessel kStatusresetOffen{kSektion, "Statusreset offen"};
// The article upload compares with the shop and writes only what differs; no
// article leaves the storefront meanwhile. Absent: off (every article is
// written, after all were set to status 3). The setup dialog shows it on for
// a file without the key, so a shop it creates or saves gets it.
inline constexpr BoolSchluessel kNurAenderungen{kSektion, "Nur Änderungen", false, true};
// 0 ignore, 1 delete, 2 deactivate
inline constexpr IntSchluessel kLeereWGLoeschen{kSektion, "Leere WG löschen", 0, 1};
inline constexpr BoolSchluessel kChecker{kSektion, "Checker", true};
inline constexpr TextSchluessel kKennung{kSektion, "Kennung", "", "Webshop"};
inline constexpr IntSchluessel kStatusVon{kSektion, "Status von", 0, 1};
inline constexpr IntSchluessel kStatusNach{kSektion, "Status nach", 0, 2};
inline constexpr BoolSchluessel kStatus2{kSektion, "Status 2", false};
inline constexpr IntSchluessel kStatus2Von{kSektion, "Status 2 von", 0, 1};
inline constexpr IntSchluessel kStatus2Nach{kSektion, "Status 2 nach", 0, 2};
inline constexpr BoolSchluessel kStatus3{kSektion, "Status 3", false};
inline constexpr IntSchluessel kStatus3Von{kSektion, "Status 3 von", 0, 1};
inline constexpr IntSchluessel kStatus3Nach{kSektion, "Status 3 nach", 0, 2};
inline constexpr BoolSchluessel kOffeneAbziehen{kSektion, "Offene abziehen", false};
inline constexpr TextSchluessel kOffeneStatus{kSektion, "Offene Status"};
inline constexpr IntSchluessel kSprache1{kSektion, "Sprache1", 1};
inline constexpr IntSchluessel kSprache2{kSektion, "Sprache2", 1};
inline constexpr IntSchluessel kSprache3{kSektion, "Sprache3", 1};
inline constexpr IntSchluessel kSteuer0{kSektion, "Steuer0", 0, 0};
inline constexpr IntSchluessel kSteuer1{kSektion, "Steuer1", 0, 1};
inline constexpr IntSchluessel kSteuer2{kSektion, "Steuer2", 0, 2};
inline constexpr TextSchluessel kArtikelbilder{kSektion, "Artikelbilder"};
inline constexpr TextSchluessel kWagrubilder{kSektion, "Wagrubilder"};
inline constexpr BoolSchluessel kStaffelpreise{kSektion, "Staffelpreise", false};
inline constexpr BoolSchluessel kKundenpreise{kSektion, "Kundenpreise", false};
inline constexpr IntSchluessel kStandardpreisstufe{kSektion, "Standardpreisstufe", 1};
inline constexpr BoolSchluessel kFix{kSektion, "Fix", false};
inline constexpr IntSchluessel kFixAnzahl{kSektion, "Fix Anzahl", 1};
inline constexpr BoolSchluessel kShoppreiseImportieren{kSektion, "Shoppreise importieren", false, true};
// Absent: false for osCommerce (its final_price is net), true for the other shop types.
inline constexpr BoolSchluessel kFinalpreisInklSteuer{kSektion, "Finalpreis inkl Steuer", true};
inline constexpr BoolSchluessel kAdresseLandPruefen{kSektion, "Adresse Land pruefen", true};
inline constexpr BoolSchluessel kVersandkostenImportieren{kSektion, "Versandkosten importieren", false};
inline constexpr TextSchluessel kVersandkostenArtikel{kSektion, "Versandkosten Artikel"};
inline constexpr DezimalSchluessel kVersandkostenSteuer{kSektion, "Versandkosten Steuer", 19};
// Days that unread import files kept in WEBIMP/Gesichert stay there; 0: for ever.
inline constexpr IntSchluessel kImportSicherungTage{kSektion, "Gesicherte Importdateien Tage", 90};
inline constexpr BoolSchluessel kHtmlLangtexte{kSektion, "HTML Langtexte", true};
inline constexpr BoolSchluessel kLangtexteAktualisieren{kSektion, "Langtexte aktualisieren", true};
// 0 name and additions, 1 additions, 2 long text up to the marker
inline constexpr IntSchluessel kKurzbeschreibung{kSektion, "Kurzbeschreibung", 0};
}  // namespace Setup

// Customer group -> KOLMA price group (keys are the customers_status_id).
namespace Kundenpreise {
inline constexpr std::string_view kSektion = "Kundenpreise";
}  // namespace Kundenpreise

// Script files.
namespace Sql {
inline constexpr std::string_view kSektion = "SQL";
inline constexpr TextSchluessel kVorExport{kSektion, "Vor Export"};
inline constexpr TextSchluessel kNachExport{kSektion, "Nach Export"};
inline constexpr TextSchluessel kVorImport{kSektion, "Vor Import"};
inline constexpr TextSchluessel kNachImport{kSektion, "Nach Import"};
inline constexpr TextSchluessel kVorScript{kSektion, "Vor Script"};
inline constexpr TextSchluessel kNachScript{kSektion, "Nach Script"};
}  // namespace Sql

// Backups before transfers.
namespace Sicherung {
inline constexpr std::string_view kSektion = "Sicherung";
inline constexpr BoolSchluessel kArtikel{kSektion, "Artikel", true, false};
inline constexpr TextSchluessel kArtikelTabellen{kSektion, "ArtikelTabellen"};
inline constexpr BoolSchluessel kAuftrag{kSektion, "Auftrag", true, false};
inline constexpr TextSchluessel kAuftragTabellen{kSektion, "AuftragTabellen"};
}  // namespace Sicherung

// The autouploader's schedule; written by the upload and the setup, read by
// both programs.
namespace Autoupload {
inline constexpr std::string_view kSektion = "Autoupload";
inline constexpr BoolSchluessel kAktiv{kSektion, "Aktiv", false};
// The setup dialog's default is day 0 of the Windows date scale.
inline constexpr TextSchluessel kLetzterUpload{kSektion, "Letzter Upload", "01.01.2000 00:00",
                                               "30.12.1899 00:00:00"};
inline constexpr IntSchluessel kZeiten{kSektion, "Zeiten", 0, 1};
// The schedule holds at most this many entries.
inline constexpr long long kMaxZeiten = 255;
}  // namespace Autoupload

// One schedule entry: sections "Auto1", "Auto2", ...; the section name comes from AutoSektion.
namespace Auto {
inline constexpr BoolSchluessel kAktiv{"", "Aktiv", false};
inline constexpr TextSchluessel kZeit{"", "Zeit", "00:00"};
}  // namespace Auto
inline std::string AutoSektion(long long nummer) {
    return "Auto" + std::to_string(nummer);
}

// KOLMASHOPAU.INI: where the autouploader finds the shops and KOLMA.
namespace AuOrdner {
inline constexpr std::string_view kSektion = "Ordner";
inline constexpr TextSchluessel kSchnittstelle{kSektion, "Schnittstelle"};
inline constexpr TextSchluessel kKolma{kSektion, "KOLMA"};
}  // namespace AuOrdner

// KOLMASHOPAU.INI: the autouploader's limits.
namespace AuGrenzen {
inline constexpr std::string_view kSektion = "Autouploader";
// Reads of artikel.dbf before a table that is not whole refuses the export,
// and the pause between two reads in seconds.
inline constexpr IntSchluessel kLeseversuche{kSektion, "Leseversuche", 4};
inline constexpr IntSchluessel kLesepause{kSektion, "Lesepause", 5};
// Longest run of KOLMASHOP in seconds before it is ended; 0 for no limit.
inline constexpr IntSchluessel kLaufzeit{kSektion, "KOLMASHOP Laufzeit", 7200};
// Seconds between the end request at that limit (SIGTERM) and the hard end
// (SIGKILL): a stopped upload needs them to put the articles' states back.
inline constexpr IntSchluessel kNachlauf{kSektion, "KOLMASHOP Nachlauf", 120};
}  // namespace AuGrenzen

namespace Vorlagen {
inline constexpr std::string_view kSektion = "Vorlagen";
inline constexpr TextSchluessel kAdressEtiketten{kSektion, "AdressEtiketten"};
}  // namespace Vorlagen

}  // namespace Schluessel

}  // namespace kolma

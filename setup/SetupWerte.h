#pragma once
// What the setup dialog edits in a shop settings file: every key it shows,
// read with the dialog's defaults, and what it keeps besides its fields (the
// identifiers picked from lists, stored values that match no list entry, the
// backup table lists and the customer-group prices as loaded). Loading and
// saving need no windows.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Einstellungen.h"
#include "core/Zeit.h"

namespace kolma {

// One entry of the autouploader's schedule: in use, and the time of day.
struct AutoInfo {
    bool aktiv = false;
    Zeitpunkt zeit{2000, 1, 1, 0, 0, 0};
};

// A customer group of the shop and the KOLMA price group assigned to it.
struct Kundengruppe {
    long long id = 0;
    std::string name;
    // As written into the file: "0" (no prices) to "5", or a stored text that
    // matches no entry, kept until the user picks one.
    std::string preisgruppe = "0";
};

// One pair of order states of the order download.
struct Statuspaar {
    long long von = 1;
    long long nach = 2;
};

// The three price options of page "&Einstellungen".
enum class Preisart { FixePreisstufe, Staffelpreise, Kundenpreise };

// The six script entries of page "Script", in the order of the page.
inline constexpr std::array<const TextSchluessel*, 6> kScriptSchluessel = {
    &Schluessel::Sql::kVorExport,  &Schluessel::Sql::kNachExport, &Schluessel::Sql::kVorImport,
    &Schluessel::Sql::kNachImport, &Schluessel::Sql::kVorScript,  &Schluessel::Sql::kNachScript};

struct SetupWerte {
    // "Verbindung"
    std::string server;
    std::string user;
    std::string passwort;
    std::string port;
    std::string datenbank;
    std::string prefix;
    bool trennen = false;
    double wiederverbinden = 0.5;
    // 1 osCommerce, 2 xt:Commerce, 3 VirtueMart. Loading changes it only for
    // these three numbers (another number leaves the option buttons as they are).
    int webshop = 1;
    std::string webshopUrl;
    std::string adminUrl;
    // TLS: "0" to "2", or a stored text no entry matches; the CA file and the
    // accepted certificate's fingerprint.
    std::string verschluesselung = "0";
    std::string dbZertifikat;
    std::string dbFingerabdruck;

    // "FTP"
    std::string ftpServer;
    std::string ftpUser;
    std::string ftpPasswort;
    std::string ftpPort;
    std::string startpfad;
    std::string bildpfad;
    bool bildtransfer = false;
    std::string ftpProtokoll = "FTP";  // "FTP", "FTPS", "SFTP", or a stored text no entry matches
    std::string ftpZertifikat;
    std::string ftpFingerabdruck;  // FTPS: the certificate's, SFTP: the host key's

    // "SSH": the tunnel of the database connection
    bool sshAktiv = false;
    std::string sshServer;
    std::string sshPort = "22";
    std::string sshUser;
    std::string sshPasswort;
    std::string sshSchluessel;
    std::string sshFingerabdruck;

    // "Proxy"
    bool proxy = false;
    std::string proxyServer;
    std::string proxyUser;
    std::string proxyPasswort;
    std::string proxyPort;
    std::string proxytyp;  // "0" to "6", or a stored text no entry matches

    // "Setup"
    std::string uebergeordneteWG;
    std::string leereWG;
    std::string inaktiveArtikel;  // "0" to "3", or a stored text no entry matches
    int leereWGLoeschen = 1;      // 0 to 2; another stored number reads as 0
    bool checker = true;
    std::string kennung;
    std::array<Statuspaar, 3> status{};
    bool status2 = false;
    bool status3 = false;
    bool offeneAbziehen = false;
    std::string offeneStatus;
    std::array<long long, 3> sprache{1, 1, 1};  // "Sprache1" to "Sprache3"
    std::array<long long, 3> steuer{0, 1, 2};   // "Steuer0" to "Steuer2"
    std::string artikelbilder;
    std::string wagrubilder;
    Preisart preisart = Preisart::FixePreisstufe;
    std::string standardpreisstufe;  // "1" to "5", or a stored text no entry matches
    bool fix = false;
    long long fixAnzahl = 1;
    bool shoppreise = true;
    bool versandkosten = false;
    std::string versandkostenArtikel;
    double versandkostenSteuer = 19;
    bool htmlLangtexte = true;
    bool langtexteAktualisieren = true;
    std::string kurzbeschreibung;  // "0" to "2", or a stored text no entry matches
    bool nurAenderungen = true;    // "Nur Änderungen"

    // "SQL", in the order of kScriptSchluessel; an entry is in use when its file name is not empty.
    std::array<std::string, 6> scripte;

    // "Sicherung"
    bool sicherungArtikel = false;
    bool sicherungAuftrag = false;
    std::string artikelTabellen;
    std::string auftragTabellen;

    // "Autoupload" and the schedule sections
    bool autoupload = false;
    std::string letzterUpload;
    // "Letzter Upload" is written only when it was changed in the dialog (or the
    // file has none): an article upload that ends while the dialog is open keeps its time.
    bool letzterUploadGeaendert = false;
    std::vector<AutoInfo> zeiten;
    // What loading the schedule could not take over, one line each for page
    // "Auto": more entries than a schedule holds, times that cannot be read
    // (those entries are left out and disappear with the next save).
    std::vector<std::string> zeitplanMeldungen;

    // "Kundenpreise" as loaded, and "Setup"/"Kundenpreise" as stored.
    std::vector<std::pair<std::string, std::string>> kundenpreiseGeladen;
    std::optional<std::string> kundenpreiseSetupGeladen;
    // The customer-group grid; empty while the shop database could not be read,
    // in which case the loaded assignment is written back unchanged.
    std::optional<std::vector<Kundengruppe>> kundengruppen;
};

// Every key the dialog shows, read with the dialog's defaults. The customer
// groups stay empty (they come from the shop database).
SetupWerte LadeSetupWerte(const IniDatei& ini);

// Writes every key in the order of the sections "Verbindung", "FTP", "SSH",
// "Proxy", "Setup", "SQL", "Sicherung", "Autoupload" with the schedule,
// "Kundenpreise", as one atomic change of the file; keys the dialog does not
// know stay. The keys of TLS, FTPS/SFTP and the tunnel are written only where
// the file holds them or their value means something else than their absence,
// so a file of an earlier version stays as it was.
// Throws std::runtime_error when the file cannot be written.
void SpeichereSetupWerte(const IniDatei& ini, const SetupWerte& w);

// The price group stored for a customer group in the loaded section "Kundenpreise" ("0" when none).
std::string GeladenePreisgruppe(const SetupWerte& w, long long gruppe);

// Sorts the schedule by the text of its times ("hh:nn:ss"); equal times keep their order.
void SortiereZeitplan(std::vector<AutoInfo>& zeiten);

// A port as typed: digits 1 to 65535; an empty field gives `vorgabe`. Anything
// else throws std::runtime_error naming the field `wo` and the text, so a test
// never connects to another port than the one typed.
unsigned PortAusText(std::string_view text, unsigned vorgabe, std::string_view wo);

// Where the dialog's port fields stand, for the messages.
inline constexpr std::string_view kDbPortFeld = "Seite \"DB\", Port";
inline constexpr std::string_view kFtpPortFeld = "Seite \"FTP/ Proxy\", FTP-Port";
inline constexpr std::string_view kProxyPortFeld = "Seite \"FTP/ Proxy\", Proxy-Port";
inline constexpr std::string_view kSshPortFeld = "Seite \"DB\", SSH-Port";

// The message for the first port field of `w` that holds neither a port nor
// nothing (the proxy's and the tunnel's only while they are on); empty when all are good.
std::optional<std::string> PortFehler(const SetupWerte& w);

}  // namespace kolma

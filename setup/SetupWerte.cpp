/*
 * Moves the setup dialog's values between a shop settings file and SetupWerte. LadeSetupWerte
 * reads every key through small readers that apply the dialog's own defaults (setupVorgabe). It
 * turns stored counts, price flags and schedule sections into the struct, and collects a message
 * for each schedule entry it cannot take over. SpeichereSetupWerte first lists the schedule
 * sections that already exist, then queues every write and deletion in one IniStapel through
 * Schreiber, and applies them with a single Ausfuehren at the end. The port checks and the
 * schedule sort work on the struct and touch no file.
 */
#include "setup/SetupWerte.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "core/Text.h"
#include "core/Transportschutz.h"

namespace kolma {

namespace {

namespace V = Schluessel::Verbindung;
namespace F = Schluessel::Ftp;
namespace P = Schluessel::Proxy;
namespace S = Schluessel::Setup;
namespace B = Schluessel::Sicherung;
namespace A = Schluessel::Autoupload;
namespace H = Schluessel::Ssh;

// The dialog's default of a key as the text its field starts with.
std::string SetupText(const IntSchluessel& s) {
    // Keys marked setupLeer start with an empty field; the others show their setup default as a
    // number, so a key absent from the file reads as that text.
    return s.setupLeer ? std::string() : std::to_string(s.setupVorgabe);
}

// Reads with the setup dialog's defaults.
std::string Text(const IniDatei& ini, const TextSchluessel& s) {
    // These readers use setupVorgabe, which need not equal vorgabe, the value that the WennNoetig
    // writers compare with.
    return ini.LeseText(s.sektion, s.name, s.setupVorgabe);
}
std::string IntAlsText(const IniDatei& ini, const IntSchluessel& s) {
    // The value is read as text, not as a number, so a stored value that is no number reaches the
    // field unchanged and is written back as it was.
    return ini.LeseText(s.sektion, s.name, SetupText(s));
}
long long Int(const IniDatei& ini, const IntSchluessel& s) {
    return ini.LeseInt(s.sektion, s.name, s.setupVorgabe);
}
bool Bool(const IniDatei& ini, const BoolSchluessel& s) {
    return ini.LeseBool(s.sektion, s.name, s.setupVorgabe);
}
double Dezimal(const IniDatei& ini, const DezimalSchluessel& s) {
    return ini.LeseDezimal(s.sektion, s.name, s.setupVorgabe);
}

// Writers in the dialog's order.
class Schreiber {
  public:
    // Holds only a reference, so the IniStapel must outlive this writer.
    explicit Schreiber(IniStapel& stapel) : stapel_(stapel) {}
    template <typename K>
    void Text(const K& s, std::string_view wert) {
        stapel_.SchreibeText(s.sektion, s.name, wert);
    }
    void Int(const IntSchluessel& s, long long wert) { stapel_.SchreibeInt(s.sektion, s.name, wert); }
    void Bool(const BoolSchluessel& s, bool wert) { stapel_.SchreibeBool(s.sektion, s.name, wert); }
    void Dezimal(const DezimalSchluessel& s, double wert) {
        stapel_.SchreibeDezimal(s.sektion, s.name, wert);
    }
    // Keys added later: written where the file holds them or where the value
    // means something else than the key's absence (which readers take as `vorgabe`).
    void TextWennNoetig(const IniDatei& ini, const TextSchluessel& s, std::string_view wert) {
        // A key that is present is always rewritten; a key that is absent is added only when the
        // value differs from what readers assume for absence.
        if (ini.HatSchluessel(s.sektion, s.name) || wert != s.vorgabe) Text(s, wert);
    }
    void TextWennNoetig(const IniDatei& ini, const IntSchluessel& s, std::string_view wert) {
        // LeseGanzzahl gives an optional, so a text that is no number never equals vorgabe and is
        // always written. For example, with no TLS key in the file (absent = 0), "0" is left out
        // and "1" is written.
        if (ini.HatSchluessel(s.sektion, s.name) || LeseGanzzahl(wert) != s.vorgabe) Text(s, wert);
    }
    void BoolWennNoetig(const IniDatei& ini, const BoolSchluessel& s, bool wert) {
        if (ini.HatSchluessel(s.sektion, s.name) || wert != s.vorgabe) Bool(s, wert);
    }

  private:
    IniStapel& stapel_;
};

// The schedule sections Auto1 to Auto<n> that exist in the file.
std::vector<std::string> AlteZeitplanSektionen(const IniDatei& ini) {
    // The count is read with the setup default, the same way loading reads it, so both agree on
    // which sections belong to the schedule.
    const long long n = ini.LeseInt(A::kSektion, A::kZeiten.name, A::kZeiten.setupVorgabe);
    std::vector<std::string> alte;
    for (const auto& sektion : ini.Sektionen()) {
        // With n = 3, "Auto2" is taken. "Auto" fails the length check, "Autoupload" fails the
        // digit check below, and "Auto7" lies above n. Only the prefix is compared without regard
        // to case.
        if (sektion.size() <= 4 || !GleichOhneGross(sektion.substr(0, 4), "Auto")) continue;
        const std::string zahl = sektion.substr(4);
        if (!std::all_of(zahl.begin(), zahl.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const auto nummer = LeseGanzzahl(zahl);
        // max(n,1) keeps Auto1 in range even when the stored count is 0 or negative.
        if (nummer && *nummer >= 1 && *nummer <= std::max<long long>(n, 1)) alte.push_back(sektion);
    }
    return alte;
}

// No file yet, or the empty one the shop list makes: a new shop.
bool IstNeueDatei(const IniDatei& ini) {
    std::error_code fehler;
    // An error from exists reads as no file, and so as a new shop. A size that cannot be read is
    // reported as (uintmax_t)-1, not 0, so such a file counts as existing.
    return !fs::exists(ini.Pfad(), fehler) || fs::file_size(ini.Pfad(), fehler) == 0;
}

}  // namespace

void SortiereZeitplan(std::vector<AutoInfo>& zeiten) {
    // The "hh:nn:ss" texts sort like the times they stand for because every field has two digits,
    // e.g. "09:15:00" comes before "18:00:00". stable_sort keeps equal times in their order.
    std::stable_sort(zeiten.begin(), zeiten.end(), [](const AutoInfo& a, const AutoInfo& b) {
        return ZeitDeutsch(a.zeit) < ZeitDeutsch(b.zeit);
    });
}

unsigned PortAusText(std::string_view text, unsigned vorgabe, std::string_view wo) {
    // A field of blanks only counts as empty; any other text is passed to LesePort as typed.
    if (Trimme(text).empty()) return vorgabe;
    const auto p = LesePort(text);
    if (!p) throw std::runtime_error(UngueltigerPortText(wo, text));
    return *p;
}

std::optional<std::string> PortFehler(const SetupWerte& w) {
    // the proxy's field can only be changed while the proxy is on
    for (const auto& [text, wo, gilt] :
         {std::tuple{&w.port, kDbPortFeld, true}, std::tuple{&w.ftpPort, kFtpPortFeld, true},
          std::tuple{&w.proxyPort, kProxyPortFeld, w.proxy},
          std::tuple{&w.sshPort, kSshPortFeld, w.sshAktiv}}) {
        // The fields are checked in the order DB, FTP, proxy, SSH, and only the first bad one is
        // reported. A blank field passes, since PortAusText gives it the default.
        if (gilt && !Trimme(*text).empty() && !LesePort(*text)) return UngueltigerPortText(wo, *text);
    }
    return std::nullopt;
}

SetupWerte LadeSetupWerte(const IniDatei& ini) {
    SetupWerte w;
    w.server = Text(ini, V::kServer);
    w.user = Text(ini, V::kUser);
    w.passwort = Text(ini, V::kPasswort);
    w.port = IntAlsText(ini, V::kPort);
    w.datenbank = Text(ini, V::kDatenbank);
    w.prefix = Text(ini, V::kPrefix);
    w.trennen = Bool(ini, V::kTrennen);
    w.wiederverbinden = Dezimal(ini, V::kWiederverbinden);
    // Clamped before the cast so any stored number fits an int: 99999999999 reads as 1000 and -5
    // as -1.
    w.webshop = static_cast<int>(std::clamp<long long>(Int(ini, V::kWebshop), -1, 1000));
    w.webshopUrl = Text(ini, V::kWebshopUrl);
    w.adminUrl = Text(ini, V::kWebshopAdminUrl);
    // A new shop connects with TLS when its server offers it; a file of an
    // earlier version without the key stays unencrypted (absent = 0).
    w.verschluesselung = IstNeueDatei(ini) ? "1" : IntAlsText(ini, V::kVerschluesselung);
    w.dbZertifikat = Text(ini, V::kZertifikat);
    w.dbFingerabdruck = Text(ini, V::kFingerabdruck);

    w.ftpServer = Text(ini, F::kServer);
    w.ftpUser = Text(ini, F::kUser);
    w.ftpPasswort = Text(ini, F::kPasswort);
    w.ftpPort = IntAlsText(ini, F::kPort);
    w.startpfad = Text(ini, F::kStartpfad);
    w.bildpfad = Text(ini, F::kBildpfad);
    w.bildtransfer = Bool(ini, F::kBildtransfer);
    w.ftpProtokoll = Text(ini, F::kProtokoll);
    w.ftpZertifikat = Text(ini, F::kZertifikat);
    w.ftpFingerabdruck = Text(ini, F::kFingerabdruck);

    w.sshAktiv = Bool(ini, H::kAktiv);
    w.sshServer = Text(ini, H::kServer);
    w.sshPort = IntAlsText(ini, H::kPort);
    w.sshUser = Text(ini, H::kUser);
    w.sshPasswort = Text(ini, H::kPasswort);
    w.sshSchluessel = Text(ini, H::kSchluessel);
    w.sshFingerabdruck = Text(ini, H::kFingerabdruck);

    w.proxy = Bool(ini, P::kAktiv);
    w.proxyServer = Text(ini, P::kServer);
    w.proxyUser = Text(ini, P::kUser);
    w.proxyPasswort = Text(ini, P::kPasswort);
    w.proxyPort = IntAlsText(ini, P::kPort);
    w.proxytyp = IntAlsText(ini, P::kProxytyp);

    w.uebergeordneteWG = Text(ini, S::kUebergeordneteWG);
    w.leereWG = Text(ini, S::kLeereWG);
    w.inaktiveArtikel = IntAlsText(ini, S::kInaktiveArtikel);
    const long long leere = Int(ini, S::kLeereWGLoeschen);
    // A stored 7 or -1 becomes 0, not the setup default.
    w.leereWGLoeschen = leere >= 0 && leere <= 2 ? static_cast<int>(leere) : 0;
    w.checker = Bool(ini, S::kChecker);
    w.kennung = Text(ini, S::kKennung);
    // All three pairs are read whatever status2 and status3 say, so a switched-off pair keeps its
    // states for the next save.
    w.status[0] = {Int(ini, S::kStatusVon), Int(ini, S::kStatusNach)};
    w.status2 = Bool(ini, S::kStatus2);
    w.status[1] = {Int(ini, S::kStatus2Von), Int(ini, S::kStatus2Nach)};
    w.status3 = Bool(ini, S::kStatus3);
    w.status[2] = {Int(ini, S::kStatus3Von), Int(ini, S::kStatus3Nach)};
    w.offeneAbziehen = Bool(ini, S::kOffeneAbziehen);
    w.offeneStatus = Text(ini, S::kOffeneStatus);
    w.sprache = {Int(ini, S::kSprache1), Int(ini, S::kSprache2), Int(ini, S::kSprache3)};
    w.steuer = {Int(ini, S::kSteuer0), Int(ini, S::kSteuer1), Int(ini, S::kSteuer2)};
    w.artikelbilder = Text(ini, S::kArtikelbilder);
    w.wagrubilder = Text(ini, S::kWagrubilder);
    w.preisart = Preisart::FixePreisstufe;
    // Kundenpreise is checked last and wins: with both keys true the option is Kundenpreise, and
    // with neither it is FixePreisstufe.
    if (Bool(ini, S::kStaffelpreise)) w.preisart = Preisart::Staffelpreise;
    if (Bool(ini, S::kKundenpreise)) w.preisart = Preisart::Kundenpreise;
    w.standardpreisstufe = IntAlsText(ini, S::kStandardpreisstufe);
    w.fix = Bool(ini, S::kFix);
    w.fixAnzahl = Int(ini, S::kFixAnzahl);
    w.shoppreise = Bool(ini, S::kShoppreiseImportieren);
    w.versandkosten = Bool(ini, S::kVersandkostenImportieren);
    w.versandkostenArtikel = Text(ini, S::kVersandkostenArtikel);
    w.versandkostenSteuer = Dezimal(ini, S::kVersandkostenSteuer);
    w.htmlLangtexte = Bool(ini, S::kHtmlLangtexte);
    w.langtexteAktualisieren = Bool(ini, S::kLangtexteAktualisieren);
    w.kurzbeschreibung = IntAlsText(ini, S::kKurzbeschreibung);
    // A new shop (no file yet, or the empty one the shop list makes) gets the
    // setup's 1; a shop file of an earlier version without the key keeps the full
    // upload it has run with (absent = 0), so opening the setup and pressing OK
    // does not switch its upload over.
    w.nurAenderungen = IstNeueDatei(ini) ? Bool(ini, S::kNurAenderungen)
                                         : ini.LeseBool(S::kNurAenderungen.sektion, S::kNurAenderungen.name,
                                                        S::kNurAenderungen.vorgabe);

    // kScriptSchluessel fixes the order, so scripte[i] belongs to the same key when loading and
    // when saving.
    for (std::size_t i = 0; i < kScriptSchluessel.size(); ++i)
        w.scripte[i] = Text(ini, *kScriptSchluessel[i]);

    w.sicherungArtikel = Bool(ini, B::kArtikel);
    w.artikelTabellen = Text(ini, B::kArtikelTabellen);
    w.sicherungAuftrag = Bool(ini, B::kAuftrag);
    w.auftragTabellen = Text(ini, B::kAuftragTabellen);

    w.autoupload = Bool(ini, A::kAktiv);
    w.letzterUpload = Text(ini, A::kLetzterUpload);
    // A schedule holds at most 255 entries; the autouploader reads no more either.
    const long long gespeichert = ini.Lese(A::kZeiten);
    if (gespeichert > A::kMaxZeiten) {
        w.zeitplanMeldungen.push_back(
            "Gespeichert sind " + std::to_string(gespeichert) +
            " Upload-Zeiten, ein Zeitplan fasst höchstens " + std::to_string(A::kMaxZeiten) +
            ". Gezeigt und gespeichert werden die ersten " + std::to_string(A::kMaxZeiten) + ".");
    }
    // A negative count gives an empty schedule. A stored 300 gives the message above, and only
    // Auto1 to Auto255 are read.
    const long long zeiten = std::clamp<long long>(gespeichert, 0, A::kMaxZeiten);
    for (long long i = 1; i <= zeiten; ++i) {
        const std::string sektion = Schluessel::AutoSektion(i);
        AutoInfo e;
        e.aktiv = ini.Lese(Schluessel::Auto::kAktiv, sektion);
        const std::string text = ini.Lese(Schluessel::Auto::kZeit, sektion);
        // An unreadable time drops only that entry. Because saving numbers the list from 1, the
        // entries after it move up one section.
        const auto zeit = LeseZeitDeutsch(text);
        if (!zeit) {
            // never an upload at 00:00:00 that nobody asked for
            w.zeitplanMeldungen.push_back(sektion + " : \"" + text +
                                          "\" ist keine gültige Uhrzeit. Der Eintrag wird nicht übernommen "
                                          "und beim Speichern entfernt.");
            continue;
        }
        e.zeit = *zeit;
        w.zeiten.push_back(e);
    }

    // The section is kept as raw key/value pairs; its keys are read as group ids only in
    // GeladenePreisgruppe.
    w.kundenpreiseGeladen = ini.LeseSektion(Schluessel::Kundenpreise::kSektion);
    // Kept only when the key exists, so saving can tell a stored value from no key and writes
    // nothing in the second case.
    if (ini.HatSchluessel(S::kSektion, S::kKundenpreise.name)) {
        w.kundenpreiseSetupGeladen = ini.LeseText(S::kSektion, S::kKundenpreise.name);
    }
    return w;
}

std::string GeladenePreisgruppe(const SetupWerte& w, long long gruppe) {
    // The first key that reads as this number wins, and keys that are no number are passed over.
    // For example, an entry "3=2" with gruppe 3 gives "2".
    for (const auto& [schluessel, wert] : w.kundenpreiseGeladen) {
        const auto id = LeseGanzzahl(schluessel);
        if (id && *id == gruppe) return wert;
    }
    return "0";
}

void SpeichereSetupWerte(const IniDatei& ini, const SetupWerte& w) {
    // Listed from the file as it stands before anything is queued, so the deletions below cover
    // the schedule as stored, not the one being written.
    const auto alteZeitplanSektionen = AlteZeitplanSektionen(ini);
    // Every change from here on is collected in this stapel and applied together by Ausfuehren at
    // the end.
    IniStapel stapel(ini);
    Schreiber s(stapel);

    s.Text(V::kServer, w.server);
    s.Text(V::kUser, w.user);
    s.Text(V::kPasswort, w.passwort);
    s.Text(V::kPort, w.port);
    s.Text(V::kDatenbank, w.datenbank);
    s.Text(V::kPrefix, w.prefix);
    s.Bool(V::kTrennen, w.trennen);
    s.Dezimal(V::kWiederverbinden, w.wiederverbinden);
    s.Int(V::kWebshop, w.webshop);
    s.Text(V::kWebshopUrl, w.webshopUrl);
    s.Text(V::kWebshopAdminUrl, w.adminUrl);
    s.TextWennNoetig(ini, V::kVerschluesselung, w.verschluesselung);
    s.TextWennNoetig(ini, V::kZertifikat, w.dbZertifikat);
    s.TextWennNoetig(ini, V::kFingerabdruck, w.dbFingerabdruck);

    s.Text(F::kServer, w.ftpServer);
    s.Text(F::kUser, w.ftpUser);
    s.Text(F::kPasswort, w.ftpPasswort);
    s.Text(F::kPort, w.ftpPort);
    s.Text(F::kStartpfad, w.startpfad);
    s.Text(F::kBildpfad, w.bildpfad);
    s.Bool(F::kBildtransfer, w.bildtransfer);
    s.TextWennNoetig(ini, F::kProtokoll, w.ftpProtokoll);
    s.TextWennNoetig(ini, F::kZertifikat, w.ftpZertifikat);
    s.TextWennNoetig(ini, F::kFingerabdruck, w.ftpFingerabdruck);

    s.BoolWennNoetig(ini, H::kAktiv, w.sshAktiv);
    s.TextWennNoetig(ini, H::kServer, w.sshServer);
    s.TextWennNoetig(ini, H::kPort, w.sshPort);
    s.TextWennNoetig(ini, H::kUser, w.sshUser);
    s.TextWennNoetig(ini, H::kPasswort, w.sshPasswort);
    s.TextWennNoetig(ini, H::kSchluessel, w.sshSchluessel);
    s.TextWennNoetig(ini, H::kFingerabdruck, w.sshFingerabdruck);

    s.Bool(P::kAktiv, w.proxy);
    s.Text(P::kServer, w.proxyServer);
    s.Text(P::kUser, w.proxyUser);
    s.Text(P::kPasswort, w.proxyPasswort);
    s.Text(P::kPort, w.proxyPort);
    s.Text(P::kProxytyp, w.proxytyp);

    s.Text(S::kUebergeordneteWG, w.uebergeordneteWG);
    s.Text(S::kLeereWG, w.leereWG);
    s.Text(S::kInaktiveArtikel, w.inaktiveArtikel);
    s.Int(S::kLeereWGLoeschen, w.leereWGLoeschen);
    s.Bool(S::kChecker, w.checker);
    s.Text(S::kKennung, w.kennung);
    s.Int(S::kStatusVon, w.status[0].von);
    s.Int(S::kStatusNach, w.status[0].nach);
    s.Bool(S::kStatus2, w.status2);
    s.Int(S::kStatus2Von, w.status[1].von);
    s.Int(S::kStatus2Nach, w.status[1].nach);
    s.Bool(S::kStatus3, w.status3);
    s.Int(S::kStatus3Von, w.status[2].von);
    s.Int(S::kStatus3Nach, w.status[2].nach);
    s.Bool(S::kOffeneAbziehen, w.offeneAbziehen);
    s.Text(S::kOffeneStatus, w.offeneStatus);
    s.Int(S::kSprache1, w.sprache[0]);
    s.Int(S::kSprache2, w.sprache[1]);
    s.Int(S::kSprache3, w.sprache[2]);
    s.Int(S::kSteuer0, w.steuer[0]);
    s.Int(S::kSteuer1, w.steuer[1]);
    s.Int(S::kSteuer2, w.steuer[2]);
    s.Text(S::kArtikelbilder, w.artikelbilder);
    s.Text(S::kWagrubilder, w.wagrubilder);
    // Only Staffelpreise is written from preisart here. Kundenpreise is written with the customer
    // groups below, and FixePreisstufe is the case where both flags are false.
    s.Bool(S::kStaffelpreise, w.preisart == Preisart::Staffelpreise);
    s.Text(S::kStandardpreisstufe, w.standardpreisstufe);
    s.Bool(S::kFix, w.fix);
    s.Int(S::kFixAnzahl, w.fixAnzahl);
    s.Bool(S::kShoppreiseImportieren, w.shoppreise);
    s.Bool(S::kVersandkostenImportieren, w.versandkosten);
    s.Text(S::kVersandkostenArtikel, w.versandkostenArtikel);
    s.Dezimal(S::kVersandkostenSteuer, w.versandkostenSteuer);
    s.Bool(S::kHtmlLangtexte, w.htmlLangtexte);
    s.Bool(S::kLangtexteAktualisieren, w.langtexteAktualisieren);
    s.Text(S::kKurzbeschreibung, w.kurzbeschreibung);
    s.Bool(S::kNurAenderungen, w.nurAenderungen);

    for (std::size_t i = 0; i < kScriptSchluessel.size(); ++i) s.Text(*kScriptSchluessel[i], w.scripte[i]);

    s.Bool(B::kArtikel, w.sicherungArtikel);
    s.Text(B::kArtikelTabellen, w.artikelTabellen);
    s.Bool(B::kAuftrag, w.sicherungAuftrag);
    s.Text(B::kAuftragTabellen, w.auftragTabellen);

    s.Bool(A::kAktiv, w.autoupload);
    // An unchanged time goes in only where the key is missing, so a time stored meanwhile is not
    // replaced by the one loaded.
    if (w.letzterUploadGeaendert) {
        s.Text(A::kLetzterUpload, w.letzterUpload);
    } else {
        stapel.SchreibeTextWennFehlt(A::kSektion, A::kLetzterUpload.name, w.letzterUpload);
    }
    // The new count goes in first. The old sections are then deleted before the new ones are
    // written, so an entry that reuses a number, e.g. Auto1, is not wiped by its own deletion.
    s.Int(A::kZeiten, static_cast<long long>(w.zeiten.size()));
    for (const auto& sektion : alteZeitplanSektionen) stapel.LoescheSektion(sektion);
    for (std::size_t i = 0; i < w.zeiten.size(); ++i) {
        // Entries are renumbered from 1 in list order, which closes the gaps left by dropped
        // entries.
        const std::string sektion = Schluessel::AutoSektion(static_cast<long long>(i) + 1);
        stapel.SchreibeBool(sektion, Schluessel::Auto::kAktiv.name, w.zeiten[i].aktiv);
        stapel.SchreibeText(sektion, Schluessel::Auto::kZeit.name, ZeitDeutsch(w.zeiten[i].zeit));
    }

    const std::string_view kp = Schluessel::Kundenpreise::kSektion;
    // The section is always rebuilt, so group ids that the current values no longer hold
    // disappear.
    stapel.LoescheSektion(kp);
    // Shop types other than 2 get "0" and no section.
    if (w.webshop != 2) {
        s.Text(S::kKundenpreise, "0");
    } else if (w.kundengruppen) {
        // An empty grid writes neither the flag nor any group: the section stays deleted and a
        // Setup flag already in the file stays as stored.
        if (!w.kundengruppen->empty()) {
            s.Bool(S::kKundenpreise, w.preisart == Preisart::Kundenpreise);
            for (const auto& g : *w.kundengruppen)
                stapel.SchreibeText(kp, std::to_string(g.id), g.preisgruppe);
        }
    } else {
        // The grid could not be filled: the stored assignment is all the dialog knows.
        if (w.kundenpreiseSetupGeladen) s.Text(S::kKundenpreise, *w.kundenpreiseSetupGeladen);
        // Pairs go back in their loaded order with their keys as stored, including keys that are
        // no number.
        for (const auto& [schluessel, wert] : w.kundenpreiseGeladen)
            stapel.SchreibeText(kp, schluessel, wert);
    }
    stapel.Ausfuehren();
}

}  // namespace kolma

/*
 * Turns the setup dialog's typed values into connection data, and reads or empties shop tables
 * over connections that SetupVerbindung opens for one access and closes again. Every table name is
 * built by Tabelle, which refuses a bad prefix before any SQL is formed. Query rows become id-name
 * pairs or name lists. LeseSeitendaten reads everything a dialog page needs on one connection,
 * marking each list as read and keeping what came in before a failing query.
 */
#include "setup/SetupDatenbank.h"

#include <algorithm>
#include <stdexcept>

#include "core/Datenbankhilfen.h"

#include "core/Shopprofil.h"
#include "core/Text.h"

namespace kolma {

namespace {

// Connect timeout of the dialog's connections in seconds: a person waits for it.
constexpr unsigned kWartezeit = 5;

// The prefix goes unquoted into SQL text, hence the check; every name passed here is a literal of
// this file.
std::string Tabelle(std::string_view prefix, std::string_view name) {
    if (!IstGueltigerPrefix(prefix)) {
        throw std::runtime_error("Ungültiger Tabellen-Prefix \"" + std::string(prefix) + "\"");
    }
    return std::string(prefix) + std::string(name);
}

std::vector<IdName> IdNamen(const Ergebnis& e) {
    std::vector<IdName> liste;
    for (const auto& z : e.zeilen) {
        IdName p;
        // A missing or NULL column gives id 0 or an empty name; an id that is not a number makes
        // std::stoll throw.
        p.id = z.size() > 0 && z[0] ? std::stoll(*z[0]) : 0;
        p.name = z.size() > 1 && z[1] ? *z[1] : std::string();
        liste.push_back(std::move(p));
    }
    return liste;
}

std::vector<std::string> ErsteSpalte(const Ergebnis& e) {
    std::vector<std::string> namen;
    for (const auto& z : e.zeilen) {
        // NULL values are skipped, so the list can be shorter than the result.
        if (!z.empty() && z[0]) namen.push_back(*z[0]);
    }
    return namen;
}

}  // namespace

Verbindungsdaten SetupVerbindungsdaten(const SetupWerte& w) {
    Verbindungsdaten d;
    d.server = w.server;
    d.benutzer = w.user;
    d.passwort = w.passwort;
    d.datenbank = w.datenbank;
    // The field constant names the field in the error raised for text that is not a port.
    d.port = PortAusText(w.port, 3306, kDbPortFeld);
    d.timeoutSekunden = kWartezeit;
    // as a run reads the file: text that is no number is 0, a number other than 0 and 1 is 2
    const auto modus = LeseGanzzahl(w.verschluesselung);
    d.verschluesselung = !modus || *modus == 0 ? DbVerschluesselung::Aus
                         : *modus == 1         ? DbVerschluesselung::Bevorzugt
                                               : DbVerschluesselung::Pflicht;
    d.tls.zertifikat = Trimme(w.dbZertifikat);
    d.tls.fingerabdruck = Trimme(w.dbFingerabdruck);
    d.ssh.aktiv = w.sshAktiv;
    // The SSH values are only read when the tunnel is on, so a bad SSH port goes unreported while
    // the tunnel is off.
    if (w.sshAktiv) {
        d.ssh.server = Trimme(w.sshServer);
        d.ssh.port = PortAusText(w.sshPort, 22, kSshPortFeld);
        d.ssh.benutzer = w.sshUser;
        d.ssh.passwort = w.sshPasswort;
        d.ssh.schluessel = Trimme(w.sshSchluessel);
        d.ssh.fingerabdruck = Trimme(w.sshFingerabdruck);
    }
    return d;
}

Verbindungsbericht PruefeDatenbankVerbindung(const Verbindungsdaten& daten) {
    Verbindungsbericht bericht;
    try {
        // The connection is scoped inside the try, so its destructor disconnects right after the
        // protection is read.
        SetupVerbindung verbindung(daten);
        bericht.schutz = verbindung.Con().Schutz();
    } catch (const UnbekannterSchluessel& u) {
        bericht.fehler = u.what();
        bericht.unbestaetigt = AlsUnbestaetigt(u);
    } catch (const std::exception& e) {
        bericht.fehler = e.what();
    }
    return bericht;
}

SetupVerbindung::SetupVerbindung(const Verbindungsdaten& daten) {
    con_.SetzeDaten(daten);
    // When Verbinde throws, the constructor does not finish, so this object's destructor and
    // Trenne do not run.
    con_.Verbinde();
}

SetupVerbindung::~SetupVerbindung() {
    con_.Trenne();
}

std::vector<IdName> LeseSprachen(MyCon& con, std::string_view prefix) {
    return IdNamen(con.Abfrage("SELECT languages_id, name FROM " + Tabelle(prefix, "languages") +
                               " ORDER BY languages_id"));
}

std::vector<IdName> LeseSprachenSortiert(MyCon& con, std::string_view prefix) {
    return IdNamen(con.Abfrage("SELECT languages_id, name FROM " + Tabelle(prefix, "languages") +
                               " ORDER BY sort_order"));
}

std::vector<IdName> LeseSteuerklassen(MyCon& con, std::string_view prefix) {
    return IdNamen(con.Abfrage("SELECT tax_class_id, tax_class_title FROM " + Tabelle(prefix, "tax_class") +
                               " ORDER BY tax_class_id"));
}

// The language is a number turned into text, so no outside text reaches the SQL.
std::vector<IdName> LeseKundengruppen(MyCon& con, std::string_view prefix, long long sprache) {
    return IdNamen(con.Abfrage(
        "SELECT customers_status_id, customers_status_name FROM " + Tabelle(prefix, "customers_status") +
        " WHERE language_id=" + std::to_string(sprache) + " ORDER BY customers_status_id"));
}

std::vector<std::string> LeseTabellen(MyCon& con) {
    return ErsteSpalte(con.Abfrage("SHOW TABLES"));
}

std::vector<std::string> LeseDatenbanken(MyCon& con) {
    return ErsteSpalte(con.Abfrage("SHOW DATABASES"));
}

Seitendaten LeseSeitendaten(const Verbindungsdaten& daten, const Seitenbedarf& bedarf) {
    // Connecting happens outside the try, so a failed connection throws to the caller instead of
    // filling fehler.
    SetupVerbindung verbindung(daten);
    MyCon& con = verbindung.Con();
    Seitendaten d;
    try {
        d.version = ServerVersion(con);
        if (bedarf.sprachenUndSteuern) {
            d.sprachen = LeseSprachen(con, bedarf.prefix);
            d.steuerklassen = LeseSteuerklassen(con, bedarf.prefix);
            d.sprachenGelesen = true;
        }
        if (bedarf.tabellen) {
            d.tabellen = LeseTabellen(con);
            d.tabellenGelesen = true;
        }
        d.kdSprache = bedarf.kdSprache.value_or(1);
        if (bedarf.kdSprachen) {
            d.kdSprachen = LeseSprachenSortiert(con, bedarf.prefix);
            const bool bekannt = std::any_of(d.kdSprachen.begin(), d.kdSprachen.end(),
                                             [&](const IdName& s) { return bedarf.kdSprache == s.id; });
            // With 7 chosen and the languages sorted as 2, 1, 7 is unknown, so 2 is taken. An
            // unset choice never matches, and an empty list keeps 1.
            if (!bekannt) d.kdSprache = d.kdSprachen.empty() ? 1 : d.kdSprachen.front().id;
            d.kdSprachenGelesen = true;
        }
        if (bedarf.kundengruppen) {
            // This uses the language resolved above; without kdSprachen, that is the chosen value
            // or 1.
            d.kundengruppen = LeseKundengruppen(con, bedarf.prefix, d.kdSprache);
            d.kundengruppenGelesen = true;
        }
    } catch (const std::exception& e) {
        // A flag is set only after all its queries, so a failing query leaves it false even if
        // part of its list was filled.
        d.fehler = e.what();
    }
    return d;
}

void LoescheStaffelpreise(MyCon& con, std::string_view prefix) {
    const std::string status = Tabelle(prefix, "customers_status");
    const Ergebnis ids =
        con.Abfrage("SELECT DISTINCT customers_status_id FROM " + status + " ORDER BY customers_status_id");
    // Each distinct group id empties its own table: id 3 truncates
    // <prefix>personal_offers_by_customers_status_3.
    for (const auto& id : ErsteSpalte(ids)) {
        // The identifier comes from the database; only a number may become part of a table name.
        con.Ausfuehren("TRUNCATE TABLE " + Tabelle(prefix, "personal_offers_by_customers_status_") +
                       std::to_string(std::stoll(id)));
    }
}

}  // namespace kolma

#include "setup/Sicherung.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/Text.h"

namespace kolma {

namespace {

// Statements of the dump stay well below the 1 MB max_allowed_packet of old servers.
constexpr std::size_t kStatementBytes = 256 * 1024;
constexpr std::size_t kPufferBytes = 1 << 20;

std::string Bezeichner(std::string_view name) {
    return "`" + ErsetzeAlle(name, "`", "``") + "`";
}

// Collects the text of the dump and hands it to the file in large pieces.
class Dumpausgabe {
  public:
    explicit Dumpausgabe(AtomareDatei& datei) : datei_(datei) {
        puffer_.reserve(kPufferBytes + kStatementBytes);
    }
    void Schreibe(std::string_view s) {
        puffer_.append(s);
        if (puffer_.size() >= kPufferBytes) Leere();
    }
    void Zeile(std::string_view s) {
        Schreibe(s);
        Schreibe("\r\n");
    }
    void Leere() {
        datei_.Schreibe(puffer_);
        puffer_.clear();
    }

  private:
    AtomareDatei& datei_;
    std::string puffer_;
};

// How the values of a column are read and written back.
enum class Wertart {
    Zahl,        // as the server prints it, unquoted
    Text,        // latin1 text, dates, enums: quoted and escaped
    Hex,         // binary data: 0x..., read as HEX()
    HexZeichen,  // text in another character set: _<set> 0x..., read as HEX(), so nothing is lost in latin1
};

struct Dumpspalte {
    std::string name;
    Wertart art = Wertart::Text;
    std::string zeichensatz;  // for HexZeichen
};

std::string TypName(std::string_view typ) {
    std::size_t e = 0;
    while (e < typ.size() && typ[e] != '(' && typ[e] != ' ') ++e;
    return Klein(typ.substr(0, e));
}

Wertart ArtDesTyps(std::string_view typ) {
    static const std::unordered_set<std::string> kZahlen = {
        "tinyint", "smallint", "mediumint", "int",   "integer", "bigint", "decimal",
        "dec",     "numeric",  "fixed",     "float", "double",  "real"};
    static const std::unordered_set<std::string> kBinaer = {"binary",     "varbinary", "tinyblob", "blob",
                                                            "mediumblob", "longblob",  "bit"};
    const std::string t = TypName(typ);
    if (kZahlen.count(t)) return Wertart::Zahl;
    if (kBinaer.count(t)) return Wertart::Hex;
    return Wertart::Text;
}

std::vector<Dumpspalte> LeseDumpspalten(MyCon& con, const std::string& tabelle) {
    const Ergebnis e = con.Abfrage("SHOW FULL COLUMNS FROM " + Bezeichner(tabelle));
    std::vector<Dumpspalte> spalten;
    for (std::size_t i = 0; i < e.Anzahl(); ++i) {
        // Generated columns take no values.
        if (Gross(e.Text(i, "Extra")).find("GENERATED") != std::string::npos) continue;
        Dumpspalte s;
        s.name = e.Text(i, "Field");
        s.art = ArtDesTyps(e.Text(i, "Type"));
        const auto& kollation = e.Feld(i, "Collation");
        if (s.art == Wertart::Text && kollation && !kollation->empty()) {
            const std::string satz = kollation->substr(0, kollation->find('_'));
            if (satz != "latin1" && satz != "binary") {
                s.art = Wertart::HexZeichen;
                s.zeichensatz = satz;
            }
        }
        spalten.push_back(std::move(s));
    }
    return spalten;
}

bool IstZahlText(std::string_view v) {
    if (v.empty()) return false;
    for (const char c : v) {
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return false;
    }
    return true;
}

void HaengeWertAn(std::string& zeile, const Dumpspalte& s, const std::optional<std::string_view>& wert) {
    if (!wert) {
        zeile += "NULL";
        return;
    }
    switch (s.art) {
        case Wertart::Zahl:
            if (IstZahlText(*wert)) {
                zeile += *wert;
                return;
            }
            break;
        case Wertart::Hex:
        case Wertart::HexZeichen:
            if (wert->empty()) {
                zeile += "''";
            } else {
                if (s.art == Wertart::HexZeichen) zeile += "_" + s.zeichensatz + " ";
                zeile += "0x";
                zeile += *wert;
            }
            return;
        case Wertart::Text:
            break;
    }
    zeile += '\'';
    zeile += EscapeSql(*wert);
    zeile += '\'';
}

void DumpeTabelle(MyCon& con, const std::string& tabelle, Dumpausgabe& aus) {
    const std::string name = Bezeichner(tabelle);
    const Ergebnis erzeugung = con.Abfrage("SHOW CREATE TABLE " + name);
    if (erzeugung.Leer() || erzeugung.spalten.size() < 2 || !erzeugung.zeilen[0][1]) {
        throw DatenbankFehler("Tabelle " + tabelle + " kann nicht gesichert werden", 0, false);
    }
    const std::vector<Dumpspalte> spalten = LeseDumpspalten(con, tabelle);

    aus.Zeile("");
    aus.Zeile("--");
    aus.Zeile("-- Tabelle " + name);
    aus.Zeile("--");
    aus.Zeile("DROP TABLE IF EXISTS " + name + ";");
    aus.Zeile(ErsetzeAlle(*erzeugung.zeilen[0][1], "\n", "\r\n") + ";");
    if (spalten.empty()) return;

    std::string auswahl;
    std::string kopf = "INSERT INTO " + name + " (";
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        const std::string spalte = Bezeichner(spalten[i].name);
        if (i > 0) {
            auswahl += ", ";
            kopf += ", ";
        }
        const bool hex = spalten[i].art == Wertart::Hex || spalten[i].art == Wertart::HexZeichen;
        auswahl += hex ? "HEX(" + spalte + ")" : spalte;
        kopf += spalte;
    }
    kopf += ") VALUES ";

    aus.Zeile("/*!40000 ALTER TABLE " + name + " DISABLE KEYS */;");
    std::string statement;
    std::string zeile;
    con.AbfrageZeilenweise("SELECT " + auswahl + " FROM " + name, [&](const Zeilenansicht& z) {
        zeile = "(";
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            if (i > 0) zeile += ',';
            HaengeWertAn(zeile, spalten[i], z.felder[i]);
        }
        zeile += ')';
        if (!statement.empty() && statement.size() + zeile.size() > kStatementBytes) {
            aus.Zeile(statement + ";");
            statement.clear();
        }
        statement += statement.empty() ? kopf : ",\r\n";
        statement += zeile;
        return true;
    });
    if (!statement.empty()) aus.Zeile(statement + ";");
    aus.Zeile("/*!40000 ALTER TABLE " + name + " ENABLE KEYS */;");
}

// A read lock on one table while it is dumped, so its rows are one state. A
// user without the LOCK TABLES privilege still gets the backup.
class Lesesperre {
  public:
    Lesesperre(MyCon& con, const std::string& tabelle) : con_(con) {
        try {
            con_.Ausfuehren("LOCK TABLES " + Bezeichner(tabelle) + " READ");
            gesperrt_ = true;
        } catch (const DatenbankFehler& e) {
            if (e.VerbindungVerloren()) throw;
        }
    }
    ~Lesesperre() {
        if (!gesperrt_ || !con_.Verbunden()) return;
        try {
            con_.Ausfuehren("UNLOCK TABLES");
        } catch (const std::exception&) {
            // the locks end with the connection at the latest
        }
    }
    Lesesperre(const Lesesperre&) = delete;
    Lesesperre& operator=(const Lesesperre&) = delete;

  private:
    MyCon& con_;
    bool gesperrt_ = false;
};

// One consistent snapshot of the transactional tables, without locks: the
// shop goes on writing while they are read.
class Schnappschuss {
  public:
    explicit Schnappschuss(MyCon& con) : con_(con) {
        con_.Ausfuehren("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        con_.Ausfuehren("START TRANSACTION WITH CONSISTENT SNAPSHOT");
    }
    ~Schnappschuss() {
        if (!con_.Verbunden()) return;
        try {
            con_.Ausfuehren("ROLLBACK");
        } catch (const std::exception&) {
            // the transaction ends with the connection at the latest
        }
    }
    Schnappschuss(const Schnappschuss&) = delete;
    Schnappschuss& operator=(const Schnappschuss&) = delete;

  private:
    MyCon& con_;
};

// Engines whose tables a consistent snapshot covers.
bool IstTransaktional(std::string_view engine) {
    for (const std::string_view e : {"InnoDB", "XtraDB", "TokuDB", "RocksDB"}) {
        if (GleichOhneGross(engine, e)) return true;
    }
    return false;
}

// The tables of the list whose engine is transactional (SHOW TABLE STATUS
// names it "Engine", servers before 4.1.2 "Type").
std::unordered_set<std::string> TransaktionaleTabellen(MyCon& con) {
    std::unordered_set<std::string> namen;
    const Ergebnis e = con.Abfrage("SHOW TABLE STATUS");
    const char* spalte = e.HatSpalte("Engine") ? "Engine" : "Type";
    if (!e.HatSpalte(spalte)) return namen;
    for (std::size_t i = 0; i < e.Anzahl(); ++i) {
        if (IstTransaktional(e.Text(i, spalte))) namen.insert(e.Text(i, "Name"));
    }
    return namen;
}

std::vector<std::string> AlleTabellen(MyCon& con) {
    std::vector<std::string> namen;
    Ergebnis e;
    bool mitArt = true;
    try {
        e = con.Abfrage("SHOW FULL TABLES");
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) throw;
        e = con.Abfrage("SHOW TABLES");  // servers before 5.0.2
        mitArt = false;
    }
    for (const auto& z : e.zeilen) {
        if (z.empty() || !z[0]) continue;
        if (mitArt && z.size() > 1 && z[1]) {
            const std::string art = Gross(*z[1]);
            if (art == "VIEW" || art == "SEQUENCE") continue;
        }
        namen.push_back(*z[0]);
    }
    return namen;
}

}  // namespace

fs::path SicherungsOrdner(const fs::path& programmOrdner) {
    return programmOrdner / "Sicherungen";
}

std::string SicherungsDateiname(std::string_view name, const Zeitpunkt& z) {
    char zeit[40];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d_%02d-%02d", z.jahr, z.monat, z.tag, z.stunde, z.minute);
    return std::string(name) + "_" + zeit + ".SQL";
}

Tabellenauswahl WaehleTabellen(MyCon& con, std::string_view liste) {
    const std::vector<std::string> vorhanden = AlleTabellen(con);
    Tabellenauswahl auswahl;
    if (Trimme(liste).empty()) {
        auswahl.tabellen = vorhanden;
        return auswahl;
    }
    std::unordered_set<std::string> genommen;
    for (const std::string& roh : Teile(liste, ',')) {
        const std::string name = Trimme(roh);
        if (name.empty()) continue;
        auto it = std::find(vorhanden.begin(), vorhanden.end(), name);
        if (it == vorhanden.end()) {
            // servers on Windows compare table names without regard to case
            it = std::find_if(vorhanden.begin(), vorhanden.end(),
                              [&](const std::string& v) { return GleichOhneGross(v, name); });
        }
        if (it == vorhanden.end()) {
            auswahl.unbekannt.push_back(name);
        } else if (genommen.insert(*it).second) {
            auswahl.tabellen.push_back(*it);
        }
    }
    return auswahl;
}

void SchreibeDump(MyCon& con, const std::vector<std::string>& tabellen, const fs::path& datei,
                  const std::function<void()>& jeTabelle) {
    // A dump is read in one pass: a lost connection must end it rather than read
    // a table again from its start (the rows already written would come twice).
    const Wiederholregel einmal(con, Wiederholmodus::VerbindenDannAusloesen);
    AtomareDatei ziel(datei, fs::perms::owner_read | fs::perms::owner_write);
    Dumpausgabe aus(ziel);
    const Ergebnis kopf = con.Abfrage("SELECT DATABASE(), version()");
    const std::string datenbank = kopf.Leer() ? std::string() : kopf.Text(0, kopf.spalten.at(0));
    const std::string version = kopf.Leer() ? std::string() : kopf.Text(0, kopf.spalten.at(1));
    aus.Zeile("-- KOLMASHOP Datenbanksicherung");
    aus.Zeile("-- Datenbank : " + ErsetzeAlle(ErsetzeAlle(datenbank, "\r", " "), "\n", " "));
    aus.Zeile("-- Server : " + ErsetzeAlle(ErsetzeAlle(version, "\r", " "), "\n", " "));
    aus.Zeile("-- Tabellen : " + std::to_string(tabellen.size()));
    aus.Zeile("");
    aus.Zeile("/*!40101 SET NAMES latin1 */;");
    aus.Zeile("/*!40101 SET @KOLMA_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;");
    aus.Zeile("/*!40014 SET @KOLMA_FK_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;");
    // The other tables first, each under its own read lock while it is read
    // (LOCK TABLES would end a snapshot taken before); then the transactional
    // ones in one snapshot.
    const std::unordered_set<std::string> transaktional = TransaktionaleTabellen(con);
    for (const std::string& t : tabellen) {
        if (transaktional.count(t)) continue;
        if (jeTabelle) jeTabelle();
        Lesesperre sperre(con, t);
        DumpeTabelle(con, t, aus);
    }
    if (std::any_of(tabellen.begin(), tabellen.end(),
                    [&](const std::string& t) { return transaktional.count(t); })) {
        Schnappschuss schnappschuss(con);
        for (const std::string& t : tabellen) {
            if (!transaktional.count(t)) continue;
            if (jeTabelle) jeTabelle();
            DumpeTabelle(con, t, aus);
        }
    }
    aus.Zeile("");
    aus.Zeile("/*!40014 SET FOREIGN_KEY_CHECKS=@KOLMA_FK_CHECKS */;");
    aus.Zeile("/*!40101 SET SQL_MODE=@KOLMA_SQL_MODE */;");
    aus.Leere();
    ziel.Abschliessen();
}

fs::path SichereDatenbank(Umgebung& umg, std::string_view name, std::string_view tabellenListe,
                          const Uhr& uhr) {
    umg.SetzeZeile(Schritt::DatenbankSichern, Zeilenstatus::Laeuft);
    try {
        const fs::path ordner = SicherungsOrdner(umg.programmOrdner);
        fs::create_directories(ordner);
        umg.log.Info("Beginne DB Sicherung...");
        const Tabellenauswahl auswahl = WaehleTabellen(umg.db, tabellenListe);
        for (const auto& t : auswahl.unbekannt) {
            umg.log.Warnung("Die Tabelle \"" + t +
                            "\" existiert nicht in der Datenbank und wird nicht gesichert.");
        }
        const fs::path datei = ordner / PfadAus(SicherungsDateiname(name, uhr()));
        // each table is a sign of progress: a long backup keeps the run's shop lock alive
        SchreibeDump(umg.db, auswahl.tabellen, datei, [&umg] { umg.MeldeLeben(); });
        umg.log.Info("DB-Sicherung abgeschlossen");
        umg.SetzeZeile(Schritt::DatenbankSichern, Zeilenstatus::Fertig);
        return datei;
    } catch (...) {
        umg.SetzeZeile(Schritt::DatenbankSichern, Zeilenstatus::Fehler);
        throw;
    }
}

}  // namespace kolma

/*
 * Runs SQL scripts around a transfer through MyScript and routes their failures into the transfer
 * log. FuehreScriptAus stops at the first failing statement and also shows the person a message.
 * The two FuehreScript…MitFehlerlogAus functions go on past failures: each one is logged through
 * MyScriptError, whose statement text Anfang shortens, and both first size the batches from the
 * connection's packet limit. LeseScriptZeilen only reads a file's lines and never runs them.
 */
#include "core/ScriptHooks.h"

#include <algorithm>

namespace kolma {

void FuehreScriptAus(Umgebung& umg, std::string_view pfad, std::string_view label) {
    const std::string zitat = "\"" + std::string(pfad) + "\"";
    if (pfad.empty()) {
        if (!label.empty()) umg.log.Info("Keine Script-Datei für " + std::string(label));
        return;
    }
    const fs::path datei = PfadAus(pfad);
    if (!IstDatei(datei)) {
        umg.log.Fehler("Scriptdatei " + zitat + " existiert nicht. Ausführung übersprungen");
        return;
    }
    umg.log.Info("Führe Script " + std::string(label) + zitat + " aus.");
    bool fehler = false;
    try {
        MyScript script(umg.db);
        // Only the `abgebrochen` flag of the result decides which path follows, so a script that
        // ran to its end logs "Script beendet".
        fehler = script.FuehreDateiAus(datei, MyScript::Modus::Abbrechen).abgebrochen;
    } catch (const LogFehler&) {
        throw;
    } catch (const std::exception&) {
        fehler = true;  // an unreadable file counts like a failing statement
    }
    if (!fehler) {
        umg.log.Info("Script beendet");
        return;
    }
    umg.log.Fehler("Fehler im Script. Ausführung abgebrochen.");
    umg.person.Meldung(Meldungsart::Fehler, "Fehler im Script !\r\n\r\nDie Ausführung des Scriptes \r\n" +
                                                zitat + "\r\nwar nicht möglich. ");
}

namespace {
// The start of a statement on one log line. A statement cut there keeps its
// last condition: an article's UPDATE names the article only after its values.
std::string Anfang(std::string_view statement) {
    std::string s(statement.substr(0, kScriptFehlerZeichen));
    if (statement.size() > kScriptFehlerZeichen) {
        const std::size_t where = statement.rfind(" WHERE ");
        // With kScriptFehlerZeichen 200, a 500-character UPDATE whose " WHERE " starts at 450
        // gives its first 200 characters, " ...", and the last 50 from WHERE on. A WHERE at or
        // before 200 is already in the head, so nothing is added.
        if (where != std::string_view::npos && where >= kScriptFehlerZeichen)
            s += " ..." + std::string(statement.substr(where, kScriptFehlerZeichen));
    }
    // Line breaks and tabs become blanks, so the statement stays on one log line.
    for (char& c : s) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return s;
}
}  // namespace

void MyScriptError(TransferLog& log, const ScriptFehler& fehler) {
    log.Fehler("Script-Fehler : " + Anfang(fehler.statement));
    log.SchreibeLog("    Meldung : " + fehler.meldung, false, false, "");
    if (fehler.nichtWiederholt) {
        log.SchreibeLog(
            "    Nicht wiederholt : ob die Anweisung vor dem Verbindungsverlust ausgeführt wurde, ist "
            "unbekannt",
            false, false, "");
    }
}

namespace {
// The generated scripts hold tens of thousands of statements: batches of some
// megabytes keep the round trips few on a far-away server, below the server's
// packet limit.
void GrosseStapel(MyScript& script, const MyCon& con) {
    const unsigned long long grenze = con.Paketgrenze();
    // A limit of 0 leaves the script's own batch settings in place.
    if (grenze == 0) return;
    script.stapelStatements = 100000;
    // Example: a limit of 16 MiB gives half as 8 MiB, clamped down to 4 MiB. A limit of 1 MiB
    // gives 512 KiB. A limit of 32 KiB gives 16 KiB, raised to 32 KiB.
    script.stapelBytes =
        static_cast<std::size_t>(std::clamp<unsigned long long>(grenze / 2, 32 * 1024, 4 << 20));
}

void MeldeWiederholte(TransferLog& log, const MyScript::Ergebnis& e) {
    if (e.wiederholt > 0) {
        log.Info(std::to_string(e.wiederholt) +
                 " Anweisungen nach einem Verbindungsverlust noch einmal ausgeführt");
    }
}
}  // namespace

MyScript::Ergebnis FuehreScriptMitFehlerlogAus(MyCon& con, TransferLog& log, std::string_view sql) {
    MyScript script(con);
    GrosseStapel(script, con);
    // The callback holds `log` by reference; it lives only inside the local script, which ends
    // before the function returns.
    script.beiFehler = [&log](const ScriptFehler& f) { MyScriptError(log, f); };
    const auto e = script.FuehreAus(sql, MyScript::Modus::Weiter);
    MeldeWiederholte(log, e);
    return e;
}

MyScript::Ergebnis FuehreScriptdateiMitFehlerlogAus(MyCon& con, TransferLog& log, const fs::path& datei,
                                                    std::function<void()> zwischendurch,
                                                    std::function<void(std::uint64_t)> gelesen,
                                                    std::function<void(const ScriptFehler&)> auchBeiFehler,
                                                    std::function<void(std::string_view)> beiErfolg) {
    MyScript script(con);
    GrosseStapel(script, con);
    // The caller's handler runs after MyScriptError, so it sees a failure only once its lines are
    // logged. An empty std::function is skipped.
    script.beiFehler = [&log, auch = std::move(auchBeiFehler)](const ScriptFehler& f) {
        MyScriptError(log, f);
        if (auch) auch(f);
    };
    script.beiErfolg = std::move(beiErfolg);
    script.zwischendurch = std::move(zwischendurch);
    script.gelesen = std::move(gelesen);
    const auto e = script.FuehreDateiAus(datei, MyScript::Modus::Weiter);
    MeldeWiederholte(log, e);
    return e;
}

std::vector<std::string> LeseScriptZeilen(std::string_view pfad) {
    // An empty entry, a missing file and an unreadable file all give an empty list, the same as an
    // empty file, so callers cannot tell them apart.
    if (pfad.empty()) return {};
    const fs::path datei = PfadAus(pfad);
    if (!IstDatei(datei)) return {};
    auto zeilen = LeseZeilen(datei);
    return zeilen ? std::move(*zeilen) : std::vector<std::string>{};
}

}  // namespace kolma

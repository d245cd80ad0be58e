/*
 * Collects SQL statements and sends them to the server in as few round trips as the packet limit
 * allows, recording for each whether it ran, its insert id and its rows. Fuege returns a
 * statement's number, which Variable turns into the name of a session variable. That variable
 * holds LAST_INSERT_ID() for statements added with `merken`. Ausfuehren resumes at the first
 * statement not yet run and stops at the first failure, so a later call continues after the failed
 * one.
 */
#include "upload/Sofortstapel.h"

#include <errmsg.h>

#include <algorithm>

namespace kolma {

std::size_t Sofortstapel::Fuege(std::string_view sql, bool merken) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ')) sql.remove_suffix(1);
    Eintrag& e = eintraege_.emplace_back();
    e.sql = std::string(sql);
    e.merken = merken;
    return eintraege_.size() - 1;
}

std::string Sofortstapel::Variable(std::size_t nummer) {
    return "@kolma_id" + std::to_string(nummer);
}

std::size_t Sofortstapel::Paketbytes() const {
    const unsigned long long grenze = con_.Paketgrenze();
    if (grenze == 0) return 256 * 1024;
    // The batch is half the server's packet limit, kept between 16 KiB and 1 MiB. A 4 MiB limit
    // gives 1 MiB, a 16 KiB limit gives 16 KiB, and an unknown limit (0) gives 256 KiB.
    return static_cast<std::size_t>(std::clamp<unsigned long long>(grenze / 2, 16 * 1024, 1 << 20));
}

void Sofortstapel::Ausfuehren() {
    std::size_t ab = 0;
    while (ab < eintraege_.size() && eintraege_[ab].stand != Stand::NichtGelaufen) ++ab;
    const std::size_t grenze = Paketbytes();
    while (ab < eintraege_.size()) {
        if (!con_.Verbunden()) {
            eintraege_[ab].stand = Stand::Fehlgeschlagen;
            eintraege_[ab].fehler.emplace("Keine Verbindung zum MySQL-Server", CR_SERVER_GONE_ERROR, true);
            return;
        }
        // One round trip: statements up to the packet limit, each remembered
        // identifier set right after its statement.
        std::string sql;
        std::vector<std::size_t> zuordnung;  // result number -> statement number
        std::size_t bis = ab;
        while (bis < eintraege_.size() &&
               (bis == ab || sql.size() + eintraege_[bis].sql.size() + 64 <= grenze)) {
            const Eintrag& e = eintraege_[bis];
            if (!sql.empty()) sql += ';';
            sql += e.sql;
            zuordnung.push_back(bis);
            if (e.merken) {
                // The SET yields its own result, which zuordnung maps to the same statement.
                sql += ";SET " + Variable(bis) + "=LAST_INSERT_ID()";
                zuordnung.push_back(bis);
            }
            ++bis;
        }
        std::optional<DatenbankFehler> fehler;
        std::vector<Stapelergebnis> ergebnisse;
        con_.AusfuehrenStapel(sql, fehler, ergebnisse);
        ++rundreisen_;
        for (std::size_t r = 0; r < ergebnisse.size(); ++r) {
            Eintrag& e = eintraege_[zuordnung[r]];
            // The SET's result is skipped because the statement before it already set the state.
            if (e.stand == Stand::Gelaufen) continue;  // the variable of a statement that ran
            e.stand = Stand::Gelaufen;
            e.id = ergebnisse[r].id;
            if (ergebnisse[r].zeilen) e.zeilen = std::move(*ergebnisse[r].zeilen);
        }
        if (!fehler) {
            ab = bis;
            continue;
        }
        // The results received cover the statements that succeeded, so the next entry of zuordnung
        // is the failing one. The min guards the case where every result arrived.
        const std::size_t nummer = zuordnung[std::min(ergebnisse.size(), zuordnung.size() - 1)];
        Eintrag& e = eintraege_[nummer];
        e.stand = Stand::Fehlgeschlagen;
        e.fehler = *fehler;
        if (fehler->VerbindungVerloren()) {
            // as for a single statement: the handler logs and reconnects, the statement fails
            try {
                // If the handler itself throws a DatabaseFehler, that error replaces the one
                // recorded, and the statement still counts as failed.
                con_.BehandleVerlust(Verlustursache::Execute);
            } catch (const DatenbankFehler& f) {
                e.fehler = f;
            }
        }
        // Statements after the failing one stay NichtGelaufen for a later call.
        return;
    }
}

}  // namespace kolma

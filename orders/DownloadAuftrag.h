#pragma once
// The order download (mode letter B): the orders in the "from" states of up to
// three state pairs become lines of KOLMA's import files (.ADR, .BES), move on
// to their "to" state with a history row, and their deviating delivery and
// billing addresses go into the deviating-address table for the labels.
//
// No order is lost: a pass writes the import files with everything collected
// so far (atomically) before it moves a single order, so a failure later in
// the run can at worst leave an order in its state, to be exported again.

#include <string>
#include <vector>

#include "core/Einstellungen.h"
#include "core/Shoptyp.h"
#include "core/Umgebung.h"
#include "orders/AbwAdrTable.h"
#include "orders/Importdateien.h"

namespace kolma {

// One pair of order states: the orders in `von` are exported and set to `nach`.
struct Statuspaar {
    long long von = 0;
    long long nach = 0;
};

// The pairs in use, from section "Setup": pair 1 always, pairs 2 and 3 when
// "Status 2" / "Status 3" are true; absent states read 0.
std::vector<Statuspaar> LeseStatuspaare(const IniDatei& ini);

// What a pass reads from section "Setup".
struct Auftragseinstellungen {
    Preiseinstellungen preise;
    Versandeinstellungen versand;
    bool versandImportieren = false;  // "Versandkosten importieren"
    bool landPruefen = true;          // "Adresse Land pruefen"
};
// "Finalpreis inkl Steuer" without an entry: true for xt:Commerce, whose
// final_price is the gross price of all pieces; false for osCommerce, which
// stores the net price of one piece there.
Auftragseinstellungen LeseAuftragseinstellungen(const IniDatei& ini, Shoptyp shoptyp);

// The whole download: database, backup, hook scripts, the passes, the labels,
// the import files. An error that a pass does not handle ends the download
// and reaches the caller; what was exported up to then is on disk. A pass
// that could not read its orders makes the download a failure.
Schrittausgang DownloadAuftragAction(Umgebung& umg, AbwAdrTable& abwAdrTable);

// Moves the orders `ids` that are still in `paar.von` to `paar.nach`, each
// with one history row, a batch of orders per round trip; returns how many
// this call moved (an order someone else moved meanwhile stays where it is,
// gets no history row and is not counted). `seit`: the server's time when the
// orders were read, by which the moves find their own history rows after a
// lost connection. A failure is logged naming `dateien`, whose orders not
// moved will be exported again, and thrown.
std::size_t SetzeAuftragsstatus(Umgebung& umg, const std::vector<long long>& ids, const Statuspaar& paar,
                                const std::string& dateien, const std::string& seit);

// One pass: exports the orders of `paar.von` into `import`, writes the import
// files, then moves the orders to `paar.nach` with their history rows and adds
// their deviating addresses to `abwAdrTable`. False (with an error line) when
// the pass could not read its orders or its states are invalid: then it moved nothing.
bool Importlauf(Umgebung& umg, const Statuspaar& paar, Auftragsimport& import, AbwAdrTable& abwAdrTable);

}  // namespace kolma

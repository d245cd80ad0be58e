#pragma once
// Small reads on a shop connection that every step uses: the server version
// and the lookup lists.

#include <string>
#include <string_view>

#include "core/MyCon.h"
#include "core/Umgebung.h"

namespace kolma {

// "SELECT version()" of a connected server; "unbekannt" when not connected.
// A failing query throws.
std::string ServerVersion(MyCon& con);
// The version text from the answer to "SELECT version()" sent with other queries; "" without one.
std::string ServerVersionAus(const Ergebnis& e);

// The major version of a version text: "10.11.6-MariaDB" -> 10, "5.0.51a" -> 5.
// Throws ZahlFehler when the text does not begin with a number ("unbekannt").
int ServerHauptversion(std::string_view version);

// "SELECT <id>, <name> FROM <tabelle> [WHERE <bedingung>] ORDER BY <id>" as
// pairs name -> identifier; NULL reads as "" and 0. A failing query throws.
// ListeSql and ListeAus are its two halves, for a query sent with others.
std::string ListeSql(std::string_view tabelle, std::string_view idSpalte, std::string_view nameSpalte,
                     std::string_view bedingung = "");
Liste ListeAus(const Ergebnis& e);
Liste LeseListe(MyCon& con, std::string_view tabelle, std::string_view idSpalte, std::string_view nameSpalte,
                std::string_view bedingung = "");

}  // namespace kolma

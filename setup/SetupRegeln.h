#pragma once
// The rules of the setup dialog that need no window: conflicts of the order
// states, the FTP start and picture folders, the colour of the server version,
// the names of new shops and the choice of a default picture.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Dateien.h"
#include "core/Shoptyp.h"
#include "setup/SetupWerte.h"

namespace kolma {

// Which of the six order state fields conflict, in the order from 1, to 1,
// from 2, to 2, from 3, to 3. Pair 1 is always in use, pairs 2 and 3 when
// their flags are set; fields of a pair not in use never conflict.
std::array<bool, 6> StatusKonflikte(const std::array<Statuspaar, 3>& paare, bool zwei, bool drei);

// "Bilderverz. :" that follows "Startverz. :" while the shop is osCommerce.
std::string OscBildpfad(std::string_view startpfad);

// "Startverz. :" when it is left: "\" becomes "/", and it ends with "/".
std::string NormiereStartpfad(std::string_view startpfad);

// The picture folder an empty "Bilderverz. :" gets when the start folder is
// left; empty for shop types without one.
std::optional<std::string> StandardBildpfad(std::string_view startpfad, int webshop);

// The colour of the server version: versions before 5 are yellow, before 4 red.
enum class Versionsfarbe { Normal, Gelb, Rot };
Versionsfarbe FarbeDerVersion(std::string_view version);

// Why a name cannot be a shop's name (its settings file is <name>.INI); empty
// when it can. Checked before any file is touched.
std::optional<std::string> PruefeShopname(std::string_view name);

// What a picture chosen as default picture needs: nothing (it lies in
// WEBBILD), a copy into WEBBILD, or the question whether a file of that name
// there is to be overwritten.
enum class Bildwahl { ImOrdner, Kopieren, Ueberschreiben };
struct Standardbild {
    Bildwahl wahl;
    std::string name;  // the bare file name for the field
    fs::path ziel;     // the file in WEBBILD that a copy writes
};
Standardbild PruefeStandardbild(const fs::path& gewaehlt, const fs::path& webbildOrdner);

// The question before an existing picture in WEBBILD is overwritten.
std::string UeberschreibenFrage(std::string_view name);

}  // namespace kolma

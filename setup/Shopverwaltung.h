#pragma once
// The files of a shop as the setup dialog manages them: the description file
// beside the settings file, and the deletion of both into the trash.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Dateien.h"

namespace kolma {

// The description of a new shop.
inline constexpr std::string_view kNeueBeschreibung = "Neuer Webshop";

// The description file of a settings file: the same path with ".TXT".
fs::path BeschreibungsPfad(const fs::path& einstellungsDatei);

// The description: the file's lines joined with "\n"; empty when there is none.
std::string LeseBeschreibung(const fs::path& einstellungsDatei);
// Writes the description's lines ("\n" or "\r\n" between them) with CR LF,
// atomically, readable by the owner only. Throws std::runtime_error.
void SchreibeBeschreibung(const fs::path& einstellungsDatei, std::string_view text);

// Moves a file into the system's trash; false when that failed.
using InPapierkorb = std::function<bool(const fs::path&)>;

// Moves the settings file and its description file into the trash. Files that
// are already gone count as done. The message when a file could not be moved.
std::optional<std::string> LoescheShopDateien(const fs::path& einstellungsDatei,
                                              const InPapierkorb& papierkorb);

// The shop the shop list makes when there is none.
inline constexpr std::string_view kStandardWebshop = "Standard Webshop";

// Once the first shop of the person's own (`neuerShop`) exists, the "Standard
// Webshop" made at the first start would only be a second shop to choose
// from on every run. Its settings file when it is to go: it and `neuerShop`
// are the only shops, and it never got a connection (no database server,
// user or database, no FTP server). Empty otherwise.
std::optional<fs::path> UeberzaehligerStandardWebshop(const fs::path& programmOrdner,
                                                      std::string_view neuerShop);

// The question before a shop is deleted, and the one before an absent settings file is created.
std::string LoeschFrage(std::string_view shop);
std::string AnlegenFrage(std::string_view shop);
// The warning when a new shop gets the name of an existing one.
std::string ShopExistiertText(std::string_view shop);

}  // namespace kolma

#pragma once
// The statements that write one article into the shop's products table: the
// UPDATE of an article the shop has, the INSERT of a new one.

#include <string>
#include "core/Shoptyp.h"

namespace kolma {

struct ArtikelDaten {
    std::string prefix;
    Shoptyp shoptyp = Shoptyp::OsCommerce;
    int spalten = 33;             // column count of the transfer file
    bool mitStueckpreis = false;  // products_price_per_piece is written
    std::string zeit;             // modification time, "yyyy-mm-dd hh:nn:ss"
    std::string nummer;           // article number as the transfer file has it (trimmed)
    std::string bild;             // picture name
    long long bestand = 0;
    std::string preis = "0";    // number literal
    std::string gewicht = "0";  // number literal
    long long steuerklasse = 0;
    std::string hersteller = "NULL";  // "NULL" or the identifier
    std::string ean = "NULL";         // the text "NULL" for files of fewer than 31 columns
    long long vpe = 0;                // packaging unit identifier (29 columns and more)
    std::string vpeWert = "1.0000";
    long long stueck = 0;
    long long id = 0;  // products_id (UPDATE)
};

std::string UpdateArtikelSql(const ArtikelDaten& a);
std::string InsertArtikelSql(const ArtikelDaten& a);

}  // namespace kolma

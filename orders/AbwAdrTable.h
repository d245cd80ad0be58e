#pragma once
// The deviating-address table: delivery and billing addresses of downloaded
// orders that differ from the customer's own address. KOLMA's import takes one
// address per customer, so these go onto address labels instead. The program's
// data module owns one table for the whole process; every order download adds
// to it, nothing empties it, and the label printing reads it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

struct AbwAdresse {
    long long orders_id = 0;  // 0: a blank label put before the first address
    std::string type;         // "L" delivery address, "R" billing address
    std::string name;
    std::string company;
    std::string street_address;
    std::string suburb;
    std::string city;
    std::string postcode;
    std::string state;
    std::string country;
};

// A field of the table as the label templates see it.
struct AbwAdrFeld {
    std::string_view name;   // field name in the templates
    std::string_view label;  // display label
    std::size_t breite;      // text width in characters; 0 for the number
};

class AbwAdrTable {
  public:
    // The ten fields in their order.
    static const std::array<AbwAdrFeld, 10>& Felder();

    // Adds a row at its place by orders_id, after the rows of the same number;
    // texts longer than their field are cut.
    void Fuege(AbwAdresse adresse);

    // The blank labels of the label printing: every row with orders_id 0 removed
    // (returns how many), and `anzahl` new ones put at the start.
    std::size_t EntferneLeere();
    void FuegeLeereEin(std::size_t anzahl);

    const std::vector<AbwAdresse>& Zeilen() const { return zeilen_; }
    std::size_t Anzahl() const { return zeilen_.size(); }
    bool Leer() const { return zeilen_.empty(); }

  private:
    std::vector<AbwAdresse> zeilen_;  // sorted by orders_id
};

}  // namespace kolma

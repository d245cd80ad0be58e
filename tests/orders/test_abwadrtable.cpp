/*
 * Checks how AbwAdrTable orders, trims and pads its rows: Fuege keeps rows sorted by order number
 * and stable within one number, cuts each field to its column width, and FuegeLeereEin puts blank
 * labels at the start until EntferneLeere takes them out. Kurz reduces each row to number, type
 * and name, so a whole table compares as one list.
 */
#include <gtest/gtest.h>

#include "orders/AbwAdrTable.h"

using namespace kolma;

namespace {
AbwAdresse Adresse(long long id, const std::string& typ, const std::string& name = "N") {
    AbwAdresse a;
    a.orders_id = id;
    a.type = typ;
    a.name = name;
    return a;
}
std::vector<std::string> Kurz(const AbwAdrTable& t) {
    std::vector<std::string> z;
    // A blank label has number 0 and an empty type and name, so it shows as "0".
    for (const auto& r : t.Zeilen()) z.push_back(std::to_string(r.orders_id) + r.type + r.name);
    return z;
}
}  // namespace

// Sorted by order number; rows of one number keep the order they came in.
TEST(AbwAdrTable, SortiertNachBestellung) {
    AbwAdrTable t;
    t.Fuege(Adresse(7, "L", "a"));
    t.Fuege(Adresse(3, "R", "b"));
    t.Fuege(Adresse(7, "R", "c"));
    t.Fuege(Adresse(3, "L", "d"));
    EXPECT_EQ(Kurz(t), (std::vector<std::string>{"3Rb", "3Ld", "7La", "7Rc"}));
}

TEST(AbwAdrTable, KuerztAufFeldbreite) {
    AbwAdrTable t;
    // Example: "LX" is cut to "L", 70 n to 64, 40 c to 32, and "12345-67890-1" to its first ten
    // characters; "Deutschland" fits unchanged.
    AbwAdresse a = Adresse(1, "LX", std::string(70, 'n'));
    a.company = std::string(40, 'c');
    a.postcode = "12345-67890-1";
    a.country = "Deutschland";
    t.Fuege(a);
    const auto& z = t.Zeilen().at(0);
    EXPECT_EQ(z.type, "L");
    EXPECT_EQ(z.name, std::string(64, 'n'));
    EXPECT_EQ(z.company, std::string(32, 'c'));
    EXPECT_EQ(z.postcode, "12345-6789");
    EXPECT_EQ(z.country, "Deutschland");
    EXPECT_EQ(AbwAdrTable::Felder()[2].label, "Name");
    EXPECT_EQ(AbwAdrTable::Felder()[7].name, "postcode");
}

// Blank labels of an earlier printing go before new ones are put at the start.
TEST(AbwAdrTable, LeereEtiketten) {
    AbwAdrTable t;
    t.Fuege(Adresse(5, "L"));
    t.FuegeLeereEin(2);
    t.Fuege(Adresse(2, "R"));
    EXPECT_EQ(Kurz(t), (std::vector<std::string>{"0", "0", "2RN", "5LN"}));
    // EntferneLeere returns how many blank rows it took out: the two from FuegeLeereEin(2).
    EXPECT_EQ(t.EntferneLeere(), 2u);
    t.FuegeLeereEin(1);
    EXPECT_EQ(Kurz(t), (std::vector<std::string>{"0", "2RN", "5LN"}));
}

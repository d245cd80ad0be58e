/*
 * Builds the two demonstration rows once, on the first call, in a function-local static, and hands
 * every caller a reference to that same table.
 */
#include "orders/DemoAdrTable.h"

namespace kolma {

const AbwAdrTable& DemoAdrTable() {
    static const AbwAdrTable tabelle = [] {
        AbwAdrTable t;
        t.Fuege({1, "L", "Mustermann, Markus", "Mustermann AG", "Musterweg 25", "Vorort", "Musterstadt",
                 "12345", "NRW", "Deutschland"});
        t.Fuege({1, "R", "Mustermann, Maria", "", "Musterstrasse 105", "", "Musterdorf", "54321", "",
                 "Deutschland"});
        return t;
    }();
    return tabelle;
}

}  // namespace kolma

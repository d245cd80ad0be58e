#pragma once
// The demonstration addresses: two fixed rows with the fields of the
// deviating-address table, for previews of label templates in the designer
// and on the setup dialog's "Druck" page.

#include "orders/AbwAdrTable.h"

namespace kolma {

const AbwAdrTable& DemoAdrTable();

}  // namespace kolma

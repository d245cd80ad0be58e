#pragma once
// The kinds of shop: chooses SQL templates, column sets and text rules.

namespace kolma {

enum class Shoptyp { OsCommerce = 1, XtCommerce = 2, VirtueMart = 3 };

constexpr int Nummer(Shoptyp typ) {
    return static_cast<int>(typ);
}

}  // namespace kolma

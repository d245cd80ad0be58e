// Which statements may be sent a second time after a lost connection: a
// second run must leave the same rows as one run.

#include <gtest/gtest.h>

#include "core/SqlWiederholung.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TestDatenbank;

namespace {
using Art = Wiederholpruefung::Art;
}

// Three answers are possible: Ja may be sent again, Nein may not, and JeNachTabelle leaves the
// decision to the keys of the target table.
TEST(PruefeWiederholung, NachDemText) {
    struct Fall {
        const char* sql;
        Art art;
    };
    // An UPDATE may run again when each value it assigns is constant or reads only columns it does
    // not set. For example, a=CONCAT(b,'a') is Ja, but "a=b, b=5" is Nein because b changes. Text
    // inside quotes such as 'a=a, b' is not read as assignments, and an unclosed quote is Nein.
    // LIMIT, session variables, LAST_INSERT_ID and RAND also make it Nein, as does an ON DUPLICATE
    // KEY UPDATE that builds on the old value.
    const Fall faelle[] = {
        // what the upload writes
        {"UPDATE products SET products_quantity=5, products_image=\"a;b.jpg\", products_price=1.5, "
         "products_last_modified=\"2026-12-11 17:05:33\", products_status=1,  manufacturers_id=0, "
         "products_tax_class_id=1 WHERE products_id=7",
         Art::Ja},
        {"DELETE FROM products_to_categories WHERE products_id=7", Art::Ja},
        {"UPDATE products SET products_status=3", Art::Ja},
        {"UPDATE products SET products_status=1 WHERE products_status=3", Art::Ja},
        {"select count(*) from products", Art::Ja},
        // a value that builds on the first run, or on another column the statement sets
        {"UPDATE products SET products_quantity = products_quantity - 2 WHERE products_id=7", Art::Nein},
        {"UPDATE t SET a=b, b=5", Art::Nein},
        {"UPDATE t SET `a`=(SELECT MAX(a)+1 FROM u)", Art::Nein},
        {"UPDATE t SET a=CONCAT(b, 'a') WHERE a<>'x'", Art::Ja},
        {"UPDATE t SET a='a=a, b'", Art::Ja},
        // so many rows, whichever they are
        {"UPDATE t SET a=1 WHERE a=0 LIMIT 1", Art::Nein},
        {"DELETE FROM t ORDER BY id LIMIT 10", Art::Nein},
        // what the lost session held
        {"UPDATE t SET a=@x", Art::Nein},
        {"SET @vor1 = 1", Art::Nein},
        {"UPDATE t SET id=LAST_INSERT_ID() WHERE id=0", Art::Nein},
        {"DELETE FROM t WHERE id > RAND()", Art::Nein},
        // everything else
        {"KILL CONNECTION_ID()", Art::Nein},
        {"CREATE TABLE x (id INT)", Art::Nein},
        {"CALL fuelle(1)", Art::Nein},
        {"/*!40000 ALTER TABLE `t` DISABLE KEYS */", Art::Nein},
        {"UPDATE t SET a='offen", Art::Nein},
        // inserts: their table decides
        {"INSERT INTO products_to_categories (products_id, categories_id) VALUES (7, 2)", Art::JeNachTabelle},
        {"INSERT INTO t VALUES (1)", Art::JeNachTabelle},
        {"REPLACE INTO t SET id=1, a='x'", Art::JeNachTabelle},
        {"INSERT INTO t (id) SELECT id FROM u", Art::JeNachTabelle},
        {"INSERT INTO products_description (products_id, language_id, products_name) VALUES (7, 1, \"A\") "
         "ON DUPLICATE KEY UPDATE products_name=\"A\"",
         Art::JeNachTabelle},
        {"INSERT INTO t (id, n) VALUES (1, 1) ON DUPLICATE KEY UPDATE n=VALUES(n)", Art::JeNachTabelle},
        {"INSERT INTO t (id, n) VALUES (1, 1) ON DUPLICATE KEY UPDATE n=n+1", Art::Nein},
        {"INSERT INTO t (id) VALUES (LAST_INSERT_ID())", Art::Nein},
    };
    // Only the classification is compared here; the table name is used in the next test.
    for (const auto& f : faelle) EXPECT_EQ(PruefeWiederholung(f.sql).art, f.art) << f.sql;
}

// An insert goes again only when its table refuses a second copy of the row.
TEST(PruefeWiederholung, EinfuegenNachDenSchluesselnDerTabelle) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    // There are three tables: one with an auto-increment key, one whose primary key covers all of
    // its columns, and one with only a non-unique key.
    c.Ausfuehren("CREATE TABLE zaehler (price_id INT AUTO_INCREMENT PRIMARY KEY, products_id INT, q INT)");
    c.Ausfuehren("CREATE TABLE paar (a INT, b INT, PRIMARY KEY (a, b))");
    c.Ausfuehren("CREATE TABLE frei (a INT, b INT, KEY (a))");
    struct Fall {
        const char* sql;
        bool wiederholbar;
    };
    // An insert into zaehler may run again only when the statement names a key value for each row.
    // NULL or 0 for the auto-increment column makes the server draw a new id, and so does INSERT
    // ... SELECT. Any insert into paar may run again, since a copy of a row repeats its whole
    // primary key. The frei table and an unknown table give false.
    const Fall faelle[] = {
        {"INSERT INTO zaehler (products_id, q) VALUES (7, 1), (7, 5)", false},  // the counter adds rows
        {"INSERT INTO zaehler (price_id, products_id, q) VALUES (3, 7, 1)", true},
        {"INSERT INTO zaehler (price_id, products_id, q) VALUES (3, 7, 1), (0, 7, 5)", false},
        {"INSERT INTO zaehler (price_id, products_id, q) VALUES (NULL, 7, 1)", false},
        {"INSERT INTO zaehler VALUES (4, 7, 1)", true},
        {"INSERT INTO zaehler VALUES (NULL, 7, 1)", false},
        {"INSERT INTO zaehler SET price_id=5, products_id=7", true},
        {"INSERT INTO zaehler (price_id, products_id) SELECT 6, 7", false},
        {"INSERT INTO paar (a, b) VALUES (7, 2)", true},
        {"INSERT INTO `paar` (a, b) SELECT a, 2 FROM frei", true},
        {"INSERT INTO frei (a, b) VALUES (7, 2)", false},
        {"INSERT INTO gibtsnicht (a) VALUES (1)", false},
    };
    for (const auto& f : faelle) {
        // PruefeWiederholung supplies the table name, LeseTabellenschluessel reads that table's
        // keys over the connection, and IstWiederholbar decides from the two.
        const Wiederholpruefung p = PruefeWiederholung(f.sql);
        // The key check applies only to statements classified as table-dependent, so any other
        // answer stops the test.
        ASSERT_EQ(p.art, Art::JeNachTabelle) << f.sql;
        EXPECT_EQ(IstWiederholbar(p, LeseTabellenschluessel(c, p.tabelle)), f.wiederholbar) << f.sql;
    }
}

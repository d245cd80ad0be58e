/*
 * Tests the SQL script splitter. One shared table of cases feeds two tests: TeileSqlScript
 * splitting the whole text, and SqlZerleger fed in pieces of 1, 2, 3 and 7 bytes. Both must give
 * the same statements, so every state for quotes, comments and delimiters has to survive a cut. A
 * third test checks that statements ended by a changed delimiter are marked alleine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SqlZerleger.h"

using namespace kolma;

namespace {
using Liste = std::vector<std::string>;

// A case holds a name for the failure message, an input script and the expected statements,
// without their delimiters, comments or surrounding blanks.
struct Fall {
    const char* name;
    std::string script;
    Liste statements;
};

// The function-local static builds the table once and lets both tests share it.
const std::vector<Fall>& Faelle() {
    static const std::vector<Fall> f = {
        {"leer", "", {}},
        {"nur Blanks und Strichpunkte", " \r\n ;; ;\n", {}},
        {"zwei Statements", "SELECT 1;SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"letztes ohne Delimiter", "SELECT 1;\r\nSELECT 2\r\n", {"SELECT 1", "SELECT 2"}},
        {"Zeilenende bleibt im Statement",
         "UPDATE t\r\nSET a=1\r\nWHERE b=2;",
         {"UPDATE t\r\nSET a=1\r\nWHERE b=2"}},
        {"Strichpunkt in einfachen Anfuehrungszeichen",
         "INSERT INTO t VALUES ('a;b');X",
         {"INSERT INTO t VALUES ('a;b')", "X"}},
        {"Strichpunkt in doppelten Anfuehrungszeichen",
         "INSERT INTO t VALUES (\"a;b\");X",
         {"INSERT INTO t VALUES (\"a;b\")", "X"}},
        {"Backquotes", "SELECT `a;b` FROM `t``;`;X", {"SELECT `a;b` FROM `t``;`", "X"}},
        {"Backslash im Backquote ist kein Escape", "SELECT `a\\`;X", {"SELECT `a\\`", "X"}},
        {"Backslash-Escape",
         "SELECT 'a\\';b';SELECT \"c\\\";d\";X",
         {"SELECT 'a\\';b'", "SELECT \"c\\\";d\"", "X"}},
        {"Backslash vor Backslash", "SELECT 'a\\\\';X", {"SELECT 'a\\\\'", "X"}},
        {"verdoppelte Anfuehrungszeichen",
         "SELECT 'it''s;';SELECT \"\"\";\";X",
         {"SELECT 'it''s;'", "SELECT \"\"\";\"", "X"}},
        {"andere Anfuehrungszeichen im Literal",
         "SELECT 'a\"b;`', \"c'd;\";X",
         {"SELECT 'a\"b;`', \"c'd;\"", "X"}},
        {"Literal ueber mehrere Zeilen",
         "INSERT INTO t VALUES ('a;\r\n# kein Kommentar\r\n-- auch nicht');X",
         {"INSERT INTO t VALUES ('a;\r\n# kein Kommentar\r\n-- auch nicht')", "X"}},
        {"Doppelstrich-Kommentar",
         "-- Kopf; mit Strichpunkt\r\nSELECT 1; -- Ende;\r\nSELECT 2;",
         {"SELECT 1", "SELECT 2"}},
        {"Doppelstrich ohne Blank ist kein Kommentar", "SELECT 5--1;X", {"SELECT 5--1", "X"}},
        {"Doppelstrich mit Tab und am Zeilenende",
         "SELECT 1 --\tx;\nSELECT 2 --\nFROM t;",
         {"SELECT 1 \nSELECT 2 \nFROM t"}},
        {"Raute-Kommentar",
         "# INSERT INTO t VALUES ('a;b');\r\nUPDATE t SET a=1;#x\r\n",
         {"UPDATE t SET a=1"}},
        {"Raute mitten im Statement", "SELECT 1 # eins;\nFROM dual;", {"SELECT 1 \nFROM dual"}},
        {"Blockkommentar", "/* Kopf; */SELECT/* x; */1;/*\r\n;\r\n*/SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"nur Kommentare", "/* a */ -- b\n# c\n;", {}},
        {"ausfuehrbarer Kommentar bleibt",
         "/*!40101 SET NAMES latin1 */;/*M!100100 SET @a=1 */;/*!50003 CREATE x BEGIN a; b; END */;",
         {"/*!40101 SET NAMES latin1 */", "/*M!100100 SET @a=1 */", "/*!50003 CREATE x BEGIN a; b; END */"}},
        {"ausfuehrbarer Kommentar mitten im Statement",
         "CREATE TABLE t (a INT) /*!ENGINE=MyISAM */;X",
         {"CREATE TABLE t (a INT) /*!ENGINE=MyISAM */", "X"}},
        {"Kommentarzeichen im Literal",
         "SELECT '/* x */', \"-- y\", '#z';X",
         {"SELECT '/* x */', \"-- y\", '#z'", "X"}},
        {"DELIMITER",
         "DELIMITER $$\r\nCREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\n  SELECT 2;\r\nEND$$\r\n"
         "DELIMITER ;\r\nCALL p();",
         {"CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\n  SELECT 2;\r\nEND", "CALL p()"}},
        {"delimiter klein und mit Tab",
         "delimiter\t//\nSELECT 1;2//\ndelimiter ;\nSELECT 3;",
         {"SELECT 1;2", "SELECT 3"}},
        {"DELIMITER nur am Anfang eines Statements",
         "SELECT 1,\nDELIMITER //;X",
         {"SELECT 1,\nDELIMITER //", "X"}},
        {"Wort mit delimiter am Anfang", "delimiters;X", {"delimiters", "X"}},
        {"offenes Literal am Ende", "SELECT 1;SELECT 'abc;", {"SELECT 1", "SELECT 'abc;"}},
        {"offener Kommentar am Ende", "SELECT 1;/* abc;", {"SELECT 1"}},
    };
    return f;
}
}  // namespace

TEST(SqlZerleger, Faelle) {
    for (const auto& f : Faelle()) {
        EXPECT_EQ(TeileSqlScript(f.script), f.statements) << f.name;
    }
}

// The file is read in pieces: any cut gives the same statements as the whole text.
TEST(SqlZerleger, StueckweiseGefuettertWieAmStueck) {
    for (const auto& f : Faelle()) {
        for (const std::size_t stueck : {1u, 2u, 3u, 7u}) {
            Liste statements;
            // The callback collects the text of each statement as the splitter emits it.
            SqlZerleger z([&](const SqlStatement& s) { statements.emplace_back(s.text); });
            // substr shortens the last piece to what remains: 10 bytes in pieces of 3 give 3, 3, 3
            // and 1.
            for (std::size_t i = 0; i < f.script.size(); i += stueck)
                z.Fuettere(std::string_view(f.script).substr(i, stueck));
            // Ende emits the final statement that has no delimiter after it. Without this call,
            // the trailing "X" of many cases would be missing.
            z.Ende();
            EXPECT_EQ(statements, f.statements) << f.name << " in Stuecken zu " << stueck;
        }
    }
}

TEST(SqlZerleger, UnterGeaendertemDelimiterAlleine) {
    std::vector<std::pair<std::string, bool>> s;
    SqlZerleger z([&](const SqlStatement& st) { s.emplace_back(st.text, st.alleine); });
    z.Fuettere("SELECT 1;\nDELIMITER ;;\nCREATE TRIGGER x BEGIN SET a=1; END;;\nDELIMITER ;\nSELECT 2;");
    z.Ende();
    // Only the trigger, ended by ";;", is alone, and the semicolon inside its body stays in its
    // text. The statements under the default ";" are not alone.
    const std::vector<std::pair<std::string, bool>> erwartet = {
        {"SELECT 1", false}, {"CREATE TRIGGER x BEGIN SET a=1; END", true}, {"SELECT 2", false}};
    EXPECT_EQ(s, erwartet);
}

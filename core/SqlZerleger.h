#pragma once
// Splitting SQL script text into statements, the way the command-line client
// does: the delimiter counts only outside of quotes ('...', "...", `...`, with
// backslash escapes and doubled quotes) and comments. Comments ("-- ", "#",
// "/* */") are dropped; executable comments "/*! ... */" and "/*M! ... */" stay
// part of their statement. A line "DELIMITER xx" at the start of a statement
// changes the delimiter; statements written under a changed delimiter (stored
// programs, triggers) are marked to run alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

struct SqlStatement {
    std::string_view text;  // without delimiter, comments and surrounding blanks
    bool alleine = false;   // written under a changed delimiter
};

// Incremental splitter: text may be fed in pieces cut anywhere; statements are
// handed out as soon as their delimiter is read. The view is valid only during the call.
class SqlZerleger {
  public:
    using Ausgabe = std::function<void(const SqlStatement&)>;
    explicit SqlZerleger(Ausgabe ausgabe) : ausgabe_(std::move(ausgabe)) {}

    void Fuettere(std::string_view text);
    // End of the text: the last statement needs no delimiter.
    void Ende();

  private:
    enum class Zustand { Normal, Einfach, Doppelt, Backtick, Block, Zeile };

    void Verarbeite(std::string_view t, bool amEnde);
    std::size_t VerarbeiteNormal(std::string_view t, std::size_t i);
    bool LeseDelimiterZeile(std::string_view t, std::size_t& i);
    void GibAus();

    Ausgabe ausgabe_;
    std::string rest_;       // text after the last complete line
    std::string statement_;  // the statement read so far
    std::string delimiter_ = ";";
    Zustand zustand_ = Zustand::Normal;
    bool ausfuehrbar_ = false;  // inside /*! ... */
};

// The statements of a whole text, in order.
std::vector<std::string> TeileSqlScript(std::string_view text);

}  // namespace kolma

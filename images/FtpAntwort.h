#pragma once
// Replies of an FTP server: a three-digit code and one or more lines of text.
// A reply spans several lines when its first line reads "123-": it then ends
// with the first line that starts with the same code and a blank.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

// Every failure of the FTP client: refused or lost connections, negative
// replies, proxy errors. The message is what the log and the person see.
class FtpFehler : public std::runtime_error {
  public:
    explicit FtpFehler(const std::string& meldung, int code = 0) : std::runtime_error(meldung), code_(code) {}
    // The reply code of a negative reply; 0 when the failure was not a reply.
    int Code() const { return code_; }

  private:
    int code_;
};

// A reply or listing larger than the client takes; the connection is of no use afterwards.
class FtpGrenzfehler : public FtpFehler {
  public:
    using FtpFehler::FtpFehler;
};

struct FtpAntwort {
    int code = 0;
    std::vector<std::string> zeilen;  // as received, without line ends

    bool Vorlaeufig() const { return code >= 100 && code < 200; }
    bool Positiv() const { return code >= 100 && code < 400; }
    // Code and text of all lines, the "123-"/"123 " prefixes removed: "530 Login incorrect."
    std::string Text() const;
};

// Collects the lines of one reply.
class AntwortSammler {
  public:
    // The largest reply taken, line ends counted.
    static constexpr std::size_t kMaxAntwort = 1 << 20;

    explicit AntwortSammler(std::size_t grenze = kMaxAntwort) : grenze_(grenze) {}
    // Takes one line without its line end; true when the reply is complete.
    // A first line without a reply code throws FtpFehler, a reply beyond the
    // limit FtpGrenzfehler.
    bool Nimm(std::string_view zeile);
    // Bytes the next line may still have.
    std::size_t Rest() const { return grenze_ > groesse_ ? grenze_ - groesse_ : 0; }
    // The complete reply; the collector starts afresh.
    FtpAntwort Hole();

  private:
    FtpAntwort antwort_;
    bool mehrzeilig_ = false;
    std::size_t grenze_;
    std::size_t groesse_ = 0;
};

// The data port of a reply to PASV ("227 Entering Passive Mode (127,0,0,1,117,48)")
// and to EPSV ("229 Entering Extended Passive Mode (|||6446|)"); empty when the
// reply names none.
std::optional<unsigned> PasvPort(std::string_view text);
std::optional<unsigned> EpsvPort(std::string_view text);

// The message of a reply beyond the limit.
std::string AntwortZuGross(std::size_t grenze);

// The three-digit code at the start of a line, when there is one.
std::optional<int> AntwortCode(std::string_view zeile);

}  // namespace kolma

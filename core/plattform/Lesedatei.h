#pragma once
// A file opened for reading only, read at any position without moving a
// shared file pointer (the dBase reader reads table and memo file in blocks).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kolma {

class Lesedatei {
  public:
    Lesedatei() = default;
    // Opens `pfad`; Offen() tells whether it worked, Fehler() why not.
    explicit Lesedatei(const std::filesystem::path& pfad);
    ~Lesedatei();
    Lesedatei(Lesedatei&& o) noexcept;
    Lesedatei& operator=(Lesedatei&& o) noexcept;
    Lesedatei(const Lesedatei&) = delete;
    Lesedatei& operator=(const Lesedatei&) = delete;

    bool Offen() const { return griff_ != kZu; }
    explicit operator bool() const { return Offen(); }
    // The system's text of the last failure (open or read).
    const std::string& Fehler() const { return fehler_; }
    // The size in bytes; 0 when unknown.
    std::uint64_t Groesse() const;
    // Reads up to `laenge` bytes at `versatz`; fewer at the end of the file.
    // A read error ends the read early and leaves its text in Fehler().
    std::size_t LeseAn(char* ziel, std::size_t laenge, std::uint64_t versatz) const;

  private:
    static constexpr std::intptr_t kZu = -1;
    void Schliesse();
    std::intptr_t griff_ = kZu;
    mutable std::string fehler_;
};

}  // namespace kolma

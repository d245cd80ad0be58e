#pragma once
// Marks a connection busy for the length of an operation, so that the idle
// keep-alive (called from the program's timer while a progress display lets
// events run) never sends NOOP in the middle of it. Operations nest: the mark
// goes back to what it was.

namespace kolma {

class Beschaeftigung {
  public:
    explicit Beschaeftigung(bool& beschaeftigt) : beschaeftigt_(beschaeftigt), vorher_(beschaeftigt) {
        beschaeftigt_ = true;
    }
    ~Beschaeftigung() { beschaeftigt_ = vorher_; }
    Beschaeftigung(const Beschaeftigung&) = delete;
    Beschaeftigung& operator=(const Beschaeftigung&) = delete;

  private:
    bool& beschaeftigt_;
    bool vorher_;
};

}  // namespace kolma

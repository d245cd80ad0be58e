#pragma once
// Whether the program runs where a person can see windows.

namespace kolma {

// Linux: an X11 or Wayland display is named in the environment. Windows: the
// process runs on the interactive window station (not as a service).
bool BildschirmVorhanden();

}  // namespace kolma

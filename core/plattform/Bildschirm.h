#pragma once
// Whether the program runs where a person can see windows.

namespace kolma {

// Linux: an X11 or Wayland display is named in the environment. Windows: the
// process runs on the interactive window station (not as a service).
bool BildschirmVorhanden();

// Windows: a program with windows has no console of its own. Started from a
// command prompt, its standard output and error that are not redirected go to
// the prompt's console. Elsewhere nothing to do.
void VerbindeKonsoleDesAufrufers();

}  // namespace kolma

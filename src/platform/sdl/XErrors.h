#pragma once
// Under X, a lost connection to the display or a window destroyed by another
// program would end the program through Xlib's own multi-line report; these
// handlers say it in one line and end the program with status 1.

namespace korvell {

// Installs the handlers when SDL's video driver is X11; does nothing otherwise.
// Call it after the window is open (SDL installs its own on start-up).
void endCleanlyOnXErrors();

}  // namespace korvell

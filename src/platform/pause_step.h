// The pause step: keeps the console open until the user presses a key, the
// way the command interpreter's `pause` does. One source file per platform.
#pragma once

namespace crystal {

// Hands "pause" to the command interpreter and waits for it. Returns its
// exit status (0 after a key or at the end of the input), or -1 when no
// command interpreter can be started. An interrupt during the pause ends the
// program as the interrupt key does by default.
int run_pause_step();

}  // namespace crystal

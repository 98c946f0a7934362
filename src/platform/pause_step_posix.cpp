// The pause step on POSIX systems. The shell has no `pause`, so the shell
// is handed a small script that behaves like it: it writes the prompt, waits
// for one key (no Enter, no echo) and writes a line break. A key may send
// several bytes (an arrow key sends ESC [ A, a letter such as e-acute two
// bytes): the read takes the first byte and whatever follows it within a
// tenth of a second, so that nothing of the key is left for the shell. The terminal's
// settings are put back on every path, Ctrl-C included; when standard input
// is not a terminal it takes at most one byte and returns at the end of the
// input, so a closed pipe never hangs it. Running it as a child keeps this
// program free of signal handlers, as on Windows.
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

#include "pause_step.h"

namespace crystal {

namespace {

// On a terminal the interrupt keys are read as keys, not left to raise a
// signal in the moment before the key is read, and are then turned into
// the signal they stand for once the settings are back. With `min 64 time 1`
// one read waits for the first byte and then returns once 0.1 s pass with no
// further byte, which takes a whole key.
constexpr const char* pause_script =
    "prompt='Press any key to continue . . . '; "
    "if [ -t 0 ]; then "
    "saved=$(stty -g); "
    "trap 'stty \"$saved\"; trap - INT; kill -INT $$' INT; "
    "stty -icanon -echo -isig min 64 time 1; "
    "printf '%s' \"$prompt\" 2>/dev/null; "
    "key=$(dd bs=64 count=1 2>/dev/null | od -An -tx1); "
    "stty \"$saved\"; "
    "trap - INT; "
    "set -- $key; "
    "case ${1:-} in 03) kill -INT $$;; 1c) kill -QUIT $$;; esac; "
    "else "
    "printf '%s' \"$prompt\" 2>/dev/null; "
    "dd bs=1 count=1 >/dev/null 2>&1; "
    "fi; "
    "echo 2>/dev/null; "
    "exit 0";

constexpr int shell_not_started = 127;

}  // namespace

int run_pause_step() {
  if (std::system(nullptr) == 0) {
    return -1;
  }
  const int status = std::system(pause_script);
  if (status == -1) {
    return -1;
  }
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    // The interrupt key ended the pause: end this program the same way, so
    // that the calling shell sees the interrupt. std::system has put back the
    // default action by now.
    if (signal_number == SIGINT || signal_number == SIGQUIT) {
      std::raise(signal_number);
    }
    return 128 + signal_number;  // as a shell reports a child's death
  }
  const int exit_code = WEXITSTATUS(status);
  return exit_code == shell_not_started ? -1 : exit_code;
}

}  // namespace crystal

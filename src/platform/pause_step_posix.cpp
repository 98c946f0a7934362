// The pause step on POSIX systems. The shell has no `pause`, so the shell
// is handed a small script that behaves like it: it writes the prompt, waits
// for one key (no Enter, no echo) and writes a line break. A key may send
// several bytes (an arrow key sends ESC [ A, a letter such as e-acute two
// bytes): the read takes the first byte and whatever follows it within a
// tenth of a second, so that nothing of the key is left for the shell. When
// standard input is not a terminal it takes at most one byte and returns at
// the end of the input, so a closed pipe never hangs it.
//
// The script runs as a child in a process group of its own, which holds the
// terminal while it waits, as a shell runs a job. A signal that ends this
// program during the pause (an interrupt, a quit, a kill, a hang-up) is
// passed on to that whole group, so no part of the pause is left reading the
// terminal; the terminal's settings and its foreground are put back; and
// then this program ends by the same signal, so that the calling shell
// reports it as such. The program waits for signals with sigtimedwait and
// installs no handler.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "pause_step.h"

namespace crystal {

namespace {

// On a terminal the interrupt keys are read as keys, not left to raise a
// signal in the moment before the key is read, and are then turned into
// the signal they stand for once the settings are back. With `min 64 time 1`
// one read waits for the first byte and then returns once 0.1 s pass with no
// further byte, which takes a whole key.
// The script's tools come from the system's own directories, never from the
// caller's PATH; when they are missing it ends as a shell that cannot start
// does, and the pause step fails.
constexpr const char* pause_script =
    "PATH=/usr/bin:/bin; export PATH; "
    "for tool in stty dd od; do command -v \"$tool\" >/dev/null 2>&1 || exit 127; done; "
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

// The signals whose default action ends the program, sent to it from
// outside during the pause (the faults a program makes itself are left
// out); those it was started with ignoring (nohup) stay ignored.
sigset_t signals_passed_on() {
  sigset_t signals;
  sigemptyset(&signals);
  std::vector<int> ending = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,    SIGUSR1,
                             SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGXFSZ, SIGABRT, SIGTRAP,   SIGSYS};
#ifdef SIGIO
  ending.push_back(SIGIO);
#endif
#ifdef SIGPWR
  ending.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  ending.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    ending.push_back(real_time);
  }
#endif
  for (const int signal_number : ending) {
    struct sigaction action {};
    if (sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      sigaddset(&signals, signal_number);
    }
  }
  return signals;
}

bool ends_the_program(const sigset_t& passed_on, int signal_number) {
  return sigismember(&passed_on, signal_number) == 1;
}

// Waits until no process of the pause's group is left: the others got the
// same signal as the script, and end at once. Orphans of the pause come to
// this program (it reaps them); a straggler is killed after a second.
void wait_for_group_to_end(pid_t group) {
  constexpr int checks = 200;
  constexpr useconds_t between_checks = 10000;
  for (int check = 0; check < checks; ++check) {
    while (waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    if (kill(-group, 0) == -1 && errno == ESRCH) {
      return;
    }
    if (check == checks / 2) {
      kill(-group, SIGKILL);
    }
    usleep(between_checks);
  }
}

// Gives the terminal's foreground to `group`; a process outside the
// foreground may do so only while it holds SIGTTOU back, as it does here.
void hand_terminal_to(pid_t group) {
  tcsetpgrp(STDIN_FILENO, group);
}

// Starts the pause's script in a process group of its own, given the
// terminal when this program holds it.
pid_t start_pause(bool holds_terminal, const sigset_t& original) {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    if (holds_terminal) {
      hand_terminal_to(getpid());
    }
    sigprocmask(SIG_SETMASK, &original, nullptr);
    execl("/bin/sh", "sh", "-c", pause_script, static_cast<char*>(nullptr));
    _exit(shell_not_started);
  }
  if (child > 0) {
    // Both sides set the group, whichever runs first.
    setpgid(child, child);
    if (holds_terminal) {
      hand_terminal_to(child);
    }
  }
  return child;
}

// Ends a pause that is to start again: its group killed and gone, the
// terminal back with this program as it was before the pause.
void end_pause(pid_t child, bool holds_terminal, bool settings_saved, const termios& settings) {
  kill(-child, SIGKILL);
  kill(-child, SIGCONT);
  waitpid(child, nullptr, 0);
  wait_for_group_to_end(child);
  if (holds_terminal) {
    hand_terminal_to(getpgrp());
  }
  if (settings_saved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }
}

// Stops this program as the stop key does, until the shell continues it;
// SIGTSTP is held back around it, so it is let through once.
void stop_here() {
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  kill(getpid(), SIGTSTP);                   // held back, so pending
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
}

}  // namespace

int run_pause_step() {
  if (std::system(nullptr) == 0) {
    return -1;
  }
  // The pause takes the terminal only when this program holds it: a program
  // run in the background keeps the pause in its own group, where the
  // shell's job control still reaches it.
  bool holds_terminal = isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp();
  termios settings{};
  bool settings_saved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &settings) == 0;

  const sigset_t passed_on = signals_passed_on();
  sigset_t held = passed_on;
  sigaddset(&held, SIGCHLD);
  sigaddset(&held, SIGTTOU);
  sigaddset(&held, SIGTSTP);
  sigaddset(&held, SIGCONT);
  sigset_t original{};
  sigprocmask(SIG_BLOCK, &held, &original);
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif

  pid_t child = start_pause(holds_terminal, original);
  int status = 0;
  int signal_received = 0;
  if (child > 0) {
    sigset_t awaited = passed_on;
    sigaddset(&awaited, SIGCHLD);
    sigaddset(&awaited, SIGTSTP);
    sigaddset(&awaited, SIGCONT);
    // A signal passed on may find the script between two commands, with a
    // trap that waits for the next one: if the pause has not ended soon
    // after, it is killed outright.
    constexpr timespec grace{0, 300'000'000};
    constexpr timespec at_once{0, 0};
    bool killed = false;
    for (;;) {
      const int signal_number =
          sigtimedwait(&awaited, nullptr, signal_received != 0 && !killed ? &grace : nullptr);
      if (signal_number == -1) {
        if (errno == EAGAIN) {
          kill(-child, SIGKILL);
          killed = true;
        }
        continue;
      }
      if (signal_number == SIGCHLD) {
        if (waitpid(child, &status, WNOHANG) == child) {
          break;
        }
        continue;
      }
      if (signal_received != 0) {
        kill(-child,
             signal_number == SIGTSTP || signal_number == SIGCONT ? SIGKILL : signal_number);
        continue;
      }
      if (signal_number == SIGTSTP || signal_number == SIGCONT) {
        // A stop (the stop key, or SIGSTOP, which cannot be caught and is
        // seen here only as the SIGCONT after it): the pause is ended, the
        // terminal put back as it was, and this program stopped; once
        // continued, the pause starts again, raw again and with its prompt.
        end_pause(child, holds_terminal, settings_saved, settings);
        if (signal_number == SIGTSTP) {
          stop_here();
        }
        while (sigtimedwait(&awaited, nullptr, &at_once) == SIGCONT) {
        }
        // Continued in the foreground or the background; and the shell may
        // have changed the settings while this program was stopped: those
        // are the ones to put back now.
        holds_terminal = isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp();
        settings_saved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &settings) == 0;
        child = start_pause(holds_terminal, original);
        if (child < 0) {
          break;
        }
        continue;
      }
      signal_received = signal_number;
      kill(-child, signal_number);
    }
    if (child > 0 && WIFSIGNALED(status) && signal_received == 0 &&
        ends_the_program(passed_on, WTERMSIG(status))) {
      signal_received = WTERMSIG(status);
    }
    if (child > 0 && signal_received != 0) {
      wait_for_group_to_end(child);
    }
    if (holds_terminal) {
      hand_terminal_to(getpgrp());
    }
    if (settings_saved) {
      tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
  }
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, 0);
#endif
  sigprocmask(SIG_SETMASK, &original, nullptr);
  if (child < 0) {
    return -1;
  }
  if (signal_received != 0) {
    // End this program the way the pause was ended, so that the calling
    // shell sees the interrupt, the kill or the hang-up.
    std::signal(signal_received, SIG_DFL);
    std::raise(signal_received);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);  // as a shell reports a child's death
  }
  const int exit_code = WEXITSTATUS(status);
  return exit_code == shell_not_started ? -1 : exit_code;
}

}  // namespace crystal

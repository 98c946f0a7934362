// The program on a real terminal (a pseudo-terminal): prompts appear before
// any input, one typed line is answered at once, the pause step takes a
// single key, and the terminal's settings survive a key and Ctrl-C alike.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string pause_prompt = "Press any key to continue . . . ";

// A run of the program on its own pseudo-terminal.
class terminal_session {
 public:
  // Runs `program` with all three standard streams on the terminal, or with
  // only standard error there when `input` and `output` are given.
  explicit terminal_session(const char* program = CRYSTAL_RING_PROGRAM, int input = -1,
                            int output = -1) {
    child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGQUIT, SIG_DFL);
      if (input >= 0) {
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
      }
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    tcgetattr(terminal, &settings_at_start);
  }

  // Runs a shell command line on the terminal, as a user's shell would.
  static std::unique_ptr<terminal_session> shell(const std::string& command) {
    auto session = std::unique_ptr<terminal_session>(new terminal_session(nullptr));
    session->child = forkpty(&session->terminal, nullptr, nullptr, nullptr);
    if (session->child == 0) {
      // As a user's shell starts a command: the interrupt keys act, even when
      // these tests run in the background, where they are ignored.
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGQUIT, SIG_DFL);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    tcgetattr(session->terminal, &session->settings_at_start);
    return session;
  }

  ~terminal_session() {
    if (child > 0 && !ended) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (terminal >= 0) {
      close(terminal);
    }
  }

  // An empty session for shell() to fill.
  explicit terminal_session(std::nullptr_t /*unused*/) {}

  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // Reads what the program writes until `text` has appeared; false if it has
  // not within a generous limit (a hang, not a measure of speed).
  // With no text, reads until the program has closed the terminal.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    constexpr int limit_ms = 20000;
    while (text.empty() || screen.find(text, from) == std::string::npos) {
      pollfd ready{terminal, POLLIN, 0};
      if (poll(&ready, 1, limit_ms) <= 0) {
        return false;
      }
      char bytes[256];
      const ssize_t count = read(terminal, bytes, sizeof bytes);
      if (count <= 0) {
        return false;
      }
      screen.append(bytes, static_cast<std::size_t>(count));
    }
    return true;
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  pid_t process() const {
    return child;
  }

  int wait_for_end() {
    int status = 0;
    waitpid(child, &status, 0);
    ended = true;
    return status;
  }

  termios settings_now() const {
    termios now{};
    tcgetattr(terminal, &now);
    return now;
  }

  std::string screen;
  termios settings_at_start{};

 private:
  int terminal = -1;
  pid_t child = -1;
  bool ended = false;
};

void expect_same_settings(const termios& now, const termios& before) {
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(now.c_cc[VTIME], before.c_cc[VTIME]);
}

TEST(terminal, prompts_before_input_answers_one_line_and_pauses_for_one_key) {
  terminal_session session;
  ASSERT_TRUE(session.wait_for("Please input numbers of crystals:\r\n")) << session.screen;
  session.type("3 1 1 1\n");
  ASSERT_TRUE(session.wait_for(pause_prompt)) << session.screen;
  EXPECT_NE(session.screen.find("3 1 1 1\r\n"
                                "Please input each number(separated by space):\r\n"
                                "Sequence:\r\n"
                                "1 3 2 \r\n" +
                                pause_prompt),
            std::string::npos)
      << session.screen;
  // The pause waits for one key with neither line mode nor echo.
  EXPECT_EQ(session.settings_now().c_lflag & (ICANON | ECHO), 0U);
  session.type("x");
  const int status = session.wait_for_end();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  session.wait_for(pause_prompt + "\r\n");
  EXPECT_EQ(session.screen.substr(session.screen.find(pause_prompt)), pause_prompt + "\r\n");
  expect_same_settings(session.settings_now(), session.settings_at_start);
}

TEST(terminal, interrupt_during_the_pause_ends_the_program_and_restores_the_terminal) {
  terminal_session session;
  session.type("2 1 1\n");
  ASSERT_TRUE(session.wait_for(pause_prompt)) << session.screen;
  session.type("\x03");  // Ctrl-C
  const int status = session.wait_for_end();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  expect_same_settings(session.settings_now(), session.settings_at_start);
}

// After the program, the shell reads whatever the terminal still holds for
// it (waiting half a second for it) and shows it between brackets.
std::string then_show_leftover_input() {
  return std::string(CRYSTAL_RING_PROGRAM) +
         "; stty -icanon -echo min 0 time 5; printf 'left:['; "
         "dd bs=64 count=1 2>/dev/null | od -An -c | tr -d ' \\n'; printf ']'";
}

TEST(terminal, the_pause_takes_every_byte_of_a_key) {
  struct row {
    const char* key;
    const char* first_part;  // sent, then the rest a moment later
  };
  const row rows[] = {
      {"\x1b[A", nullptr},    // an arrow key: ESC [ A
      {"\x1b[15~", nullptr},  // F5
      {"\xc3\xa9", nullptr},  // e-acute in UTF-8
      {"\x1b[B", "\x1b"},     // a slow line: ESC first, then [ B 20 ms later
      {"\xc3\xa9", "\xc3"},
  };
  for (const row& r : rows) {
    const auto session = terminal_session::shell(then_show_leftover_input());
    session->type("2 1 1\n");
    ASSERT_TRUE(session->wait_for(pause_prompt)) << session->screen;
    const std::string key = r.key;
    if (r.first_part != nullptr) {
      const std::string first = r.first_part;
      session->type(first);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      session->type(key.substr(first.size()));
    } else {
      session->type(key);
    }
    ASSERT_TRUE(session->wait_for("]")) << session->screen;
    EXPECT_NE(session->screen.find("left:[]"), std::string::npos) << session->screen;
    EXPECT_EQ(session->screen.find("[A"), std::string::npos) << session->screen;
    session->wait_for_end();
  }
}

TEST(terminal, input_that_ends_mid_line_puts_the_message_on_its_own_line) {
  terminal_session session;
  ASSERT_TRUE(session.wait_for("Please input numbers of crystals:\r\n")) << session.screen;
  session.type("3\n");
  ASSERT_TRUE(session.wait_for("(separated by space):\r\n")) << session.screen;
  session.type("1 2\x04");  // Ctrl-D: hands over "1 2" with no line end
  ASSERT_TRUE(session.wait_for("1 2")) << session.screen;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  session.type("\x04");  // Ctrl-D on an empty read: the input ends
  ASSERT_TRUE(session.wait_for(pause_prompt)) << session.screen;
  EXPECT_NE(session.screen.find(
                "1 2\r\ncrystal-ring: expected the number on crystal 3 of 3, but the input ended."),
            std::string::npos)
      << session.screen;
  session.type("x");
  session.wait_for_end();

  // A whole line before the end needs no extra line.
  terminal_session whole_line;
  ASSERT_TRUE(whole_line.wait_for("crystals:\r\n")) << whole_line.screen;
  whole_line.type("3\n");
  ASSERT_TRUE(whole_line.wait_for("(separated by space):\r\n")) << whole_line.screen;
  whole_line.type("1 2\n");
  ASSERT_TRUE(whole_line.wait_for("1 2\r\n")) << whole_line.screen;
  whole_line.type("\x04");
  ASSERT_TRUE(whole_line.wait_for(pause_prompt)) << whole_line.screen;
  EXPECT_NE(whole_line.screen.find("1 2\r\ncrystal-ring: expected"), std::string::npos)
      << whole_line.screen;
  whole_line.type("x");
  whole_line.wait_for_end();
}

// The fields of /proc/PID/stat that say who a process is: its parent and
// its session.
struct process_entry {
  pid_t process = 0;
  pid_t parent = 0;
  pid_t session = 0;
  std::string name;
};

std::vector<process_entry> all_processes() {
  std::vector<process_entry> processes;
  DIR* proc = opendir("/proc");
  for (dirent* entry = readdir(proc); entry != nullptr; entry = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
      continue;
    }
    process_entry process;
    process.process = std::atoi(entry->d_name);
    process.name = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t group = 0;
    rest >> state >> process.parent >> group >> process.session;
    processes.push_back(process);
  }
  closedir(proc);
  return processes;
}

TEST(terminal, killed_at_the_pause_the_program_leaves_nothing_behind) {
  for (const int signal_number :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
    SCOPED_TRACE(signal_number);
    // Run as a user's shell would, and after it show its status and read a
    // line: a pause left behind would swallow that line.
    const auto session =
        terminal_session::shell(std::string(CRYSTAL_RING_PROGRAM) +
                                "; echo \"ended $?\"; read line; echo \"line:[$line]\"");
    session->type("2 1 1\n");
    ASSERT_TRUE(session->wait_for(pause_prompt)) << session->screen;
    pid_t program = 0;
    for (const process_entry& process : all_processes()) {
      if (process.parent == session->process() && process.name == "crystal-ring") {
        program = process.process;
      }
    }
    ASSERT_GT(program, 0);
    kill(program, signal_number);
    ASSERT_TRUE(session->wait_for("ended " + std::to_string(128 + signal_number)))
        << session->screen;
    // Only the shell is left in the terminal's session.
    for (const process_entry& process : all_processes()) {
      if (process.session == session->process()) {
        EXPECT_EQ(process.process, session->process()) << process.name << " is still running";
      }
    }
    expect_same_settings(session->settings_now(), session->settings_at_start);
    session->type("typed after\n");
    EXPECT_TRUE(session->wait_for("line:[typed after]")) << session->screen;
    session->wait_for_end();
  }
}

pid_t program_in(const terminal_session& session) {
  for (const process_entry& process : all_processes()) {
    if (process.session == session.process() && process.name == "crystal-ring") {
      return process.process;
    }
  }
  return 0;
}

TEST(terminal, a_stop_at_the_pause_gives_the_terminal_back_and_fg_pauses_again) {
  // An interactive shell with job control, as a user has.
  const auto session = terminal_session::shell("exec sh -i");
  session->type(std::string(CRYSTAL_RING_PROGRAM) + "\n");
  ASSERT_TRUE(session->wait_for("Please input numbers of crystals:")) << session->screen;
  session->type("2 1 1\n");
  ASSERT_TRUE(session->wait_for(pause_prompt)) << session->screen;
  const pid_t program = program_in(*session);
  ASSERT_GT(program, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(program, SIGTSTP);
  ASSERT_TRUE(session->wait_for("Stopped")) << session->screen;
  // The settings are the shell's again, and nothing of the pause reads
  // the terminal: a line typed now reaches the shell.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  expect_same_settings(session->settings_now(), session->settings_at_start);
  session->type("echo shell got [this line]\n");
  ASSERT_TRUE(session->wait_for("shell got [this line]")) << session->screen;
  const std::size_t before_fg = session->screen.size();
  session->type("fg\n");
  ASSERT_TRUE(session->wait_for(pause_prompt, before_fg)) << session->screen;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(session->settings_now().c_lflag & (ICANON | ECHO), 0U);
  const std::size_t before_key = session->screen.size();
  session->type("x");
  ASSERT_TRUE(session->wait_for("\n", before_key)) << session->screen;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  session->type("echo \"ended $?\"\n");
  ASSERT_TRUE(session->wait_for("ended 0")) << session->screen;
  expect_same_settings(session->settings_now(), session->settings_at_start);
  session->type("exit\n");
  session->wait_for_end();
}

TEST(terminal, the_pause_takes_its_tools_from_the_system_not_from_path) {
  char folder[] = "/tmp/crystal-ring-path-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fake_dd = std::string(folder) + "/dd";
  {
    std::ofstream script(fake_dd);
    script << "#!/bin/sh\necho 'a dd from PATH ran'\n";
  }
  chmod(fake_dd.c_str(), 0755);
  for (const std::string& path : {std::string(), std::string(folder) + ":/usr/bin:/bin"}) {
    SCOPED_TRACE("PATH=" + path);
    const auto session = terminal_session::shell("PATH='" + path + "' " + CRYSTAL_RING_PROGRAM +
                                                 "; echo \"ended $?\"");
    session->type("2 1 1\n");
    ASSERT_TRUE(session->wait_for(pause_prompt)) << session->screen;
    // It waits for the key, and it is the system's dd that reads it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(session->screen.find("ended"), std::string::npos) << session->screen;
    session->type("x");
    ASSERT_TRUE(session->wait_for("ended 0")) << session->screen;
    EXPECT_EQ(session->screen.find("not found"), std::string::npos) << session->screen;
    EXPECT_EQ(session->screen.find("a dd from PATH ran"), std::string::npos) << session->screen;
    session->wait_for_end();
  }
  std::remove(fake_dd.c_str());
  rmdir(folder);
}

TEST(terminal, crystal_solve_says_what_it_awaits_from_a_terminal) {
  terminal_session session(CRYSTAL_SOLVE_PROGRAM);
  ASSERT_TRUE(session.wait_for("end with Ctrl-D")) << session.screen;
  session.type("2 1 1\n3 0 0 0\n");
  ASSERT_TRUE(session.wait_for("none\r\n")) << session.screen;
  EXPECT_NE(session.screen.find("1 2\r\n"), std::string::npos) << session.screen;
  session.type("\x04");  // Ctrl-D: the input ends
  const int status = session.wait_for_end();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // one ring had no walk

  // Input that ends part way through a typed line: the message starts on a
  // line of its own, not glued to what was typed.
  terminal_session partly_typed(CRYSTAL_SOLVE_PROGRAM);
  ASSERT_TRUE(partly_typed.wait_for("end with Ctrl-D")) << partly_typed.screen;
  partly_typed.type("3 1 1\x04");
  ASSERT_TRUE(partly_typed.wait_for("3 1 1")) << partly_typed.screen;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  partly_typed.type("\x04");
  ASSERT_TRUE(partly_typed.wait_for("Try 'crystal-solve --help'")) << partly_typed.screen;
  EXPECT_NE(partly_typed.screen.find("3 1 1\r\ncrystal-solve: line 1, ring 1: expected"),
            std::string::npos)
      << partly_typed.screen;
  partly_typed.wait_for_end();

  // An answer to a line typed without its line end starts a line of its own.
  terminal_session answered(CRYSTAL_SOLVE_PROGRAM);
  ASSERT_TRUE(answered.wait_for("end with Ctrl-D")) << answered.screen;
  answered.type("1 2\x04");
  ASSERT_TRUE(answered.wait_for("1 2")) << answered.screen;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  answered.type("\x04");
  ASSERT_TRUE(answered.wait_for("none\r\n")) << answered.screen;
  EXPECT_NE(answered.screen.find("1 2\r\nnone\r\n"), std::string::npos) << answered.screen;
  answered.wait_for_end();
}

TEST(terminal, long_search_shows_progress_on_the_terminal_and_erases_it) {
  // The puzzle comes from a pipe and the answer goes to a file: only standard
  // error is a terminal, and standard output must be just what it always is.
  std::string puzzle = "49";
  for (int crystal = 0; crystal < 49; ++crystal) {
    puzzle += " 0";  // no walk: every start crystal is tried and reported
  }
  int puzzle_pipe[2];
  ASSERT_EQ(pipe(puzzle_pipe), 0);
  ASSERT_EQ(write(puzzle_pipe[1], puzzle.data(), puzzle.size()),
            static_cast<ssize_t>(puzzle.size()));
  close(puzzle_pipe[1]);
  char answer_name[] = "/tmp/crystal-ring-answer-XXXXXX";
  const int answer = mkstemp(answer_name);
  ASSERT_GE(answer, 0);

  terminal_session session(SLOW_SEARCH_PROGRAM, puzzle_pipe[0], answer);
  close(puzzle_pipe[0]);
  close(answer);
  session.wait_for("");
  const int status = session.wait_for_end();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string& screen = session.screen;
  const std::size_t last_line = screen.rfind("\rsearching: start crystal ");
  ASSERT_NE(last_line, std::string::npos) << screen;
  EXPECT_NE(screen.find(" of 49", last_line), std::string::npos) << screen;
  // Erased: the last thing on the screen blanks the line and returns.
  const std::size_t line_length = screen.find_first_of('\r', last_line + 1) - last_line - 1;
  EXPECT_EQ(screen.substr(screen.size() - line_length - 2),
            "\r" + std::string(line_length, ' ') + "\r")
      << screen;

  std::ifstream answer_file(answer_name, std::ios::binary);
  std::ostringstream written;
  written << answer_file.rdbuf();
  std::remove(answer_name);
  EXPECT_EQ(written.str(),
            "Please input numbers of crystals:\n"
            "Please input each number(separated by space):\n"
            "Fucking Korva, there is no answers! Or you may give the wrong numbers!\n" +
                pause_prompt + "\n");
}

}  // namespace

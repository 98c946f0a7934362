// The program on a real terminal (a pseudo-terminal): prompts appear before
// any input, one typed line is answered at once, the pause step takes a
// single key, and the terminal's settings survive a key and Ctrl-C alike.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

const std::string pause_prompt = "Press any key to continue . . . ";

// A run of the program on its own pseudo-terminal.
class terminal_session {
 public:
  terminal_session() {
    child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
      execl(CRYSTAL_RING_PROGRAM, CRYSTAL_RING_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    tcgetattr(terminal, &settings_at_start);
  }

  ~terminal_session() {
    if (child > 0 && !ended) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    close(terminal);
  }

  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // Reads what the program writes until `text` has appeared; false if it has
  // not within a generous limit (a hang, not a measure of speed).
  bool wait_for(const std::string& text) {
    constexpr int limit_ms = 20000;
    while (screen.find(text) == std::string::npos) {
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

}  // namespace

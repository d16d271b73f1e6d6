#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace albryn::cli {

namespace {

// Turns echo off on standard input for its lifetime.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    changed_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (changed_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool changed_ = false;
};

}  // namespace

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<QString> PromptPassword(const QString& prompt) {
  std::fputs(prompt.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
  std::string typed;
  bool read = false;
  {
    EchoOff quiet;
    read = bool(std::getline(std::cin, typed));
  }
  std::fputs("\n", stderr);  // the Enter key was not echoed
  if (!read) return std::nullopt;
  return QString::fromLocal8Bit(typed.data(), qsizetype(typed.size()));
}

}  // namespace albryn::cli

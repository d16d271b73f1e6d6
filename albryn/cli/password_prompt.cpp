#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace albryn::cli {

namespace {

// The terminal settings from before the prompt, for the signal handler below.
termios gSaved{};
volatile std::sig_atomic_t gEchoOff = 0;

// A signal that ends the program while echo is off: the terminal gets its settings back (a
// shell such as dash does not restore them), then the signal, whose handler is the default one
// again, ends the program as it would have.
void RestoreAndEnd(int signal) {
  if (gEchoOff) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Turns echo off on standard input for its lifetime, and on again when one of the signals that
// end a program comes meanwhile. A signal the program ignores stays ignored.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &gSaved) != 0) return;
    struct sigaction restore {};
    restore.sa_handler = RestoreAndEnd;
    restore.sa_flags = SA_RESETHAND;
    sigemptyset(&restore.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &former_[i]);
      if (former_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &restore, nullptr);
    }
    handlers_ = true;
    termios quiet = gSaved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    gEchoOff = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (gEchoOff) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    gEchoOff = 0;
    if (!handlers_) return;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &former_[i], nullptr);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  struct sigaction former_[std::size(kEndingSignals)] {};
  bool handlers_ = false;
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

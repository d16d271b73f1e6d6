#pragma once
// What the command-line mode tells the user on standard error: lines, and progress as a bar
// that redraws itself on a terminal or as plain lines when the output goes to a file or pipe.
#include <QString>
#include <QStringList>
#include <cstdio>

namespace albryn::cli {

class ConsoleReport {
 public:
  // terminal: whether out is a terminal (bars) or not (plain lines).
  ConsoleReport(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
  ~ConsoleReport() { endBar(); }
  ConsoleReport(const ConsoleReport&) = delete;
  ConsoleReport& operator=(const ConsoleReport&) = delete;

  bool terminal() const { return terminal_; }

  // One line of text. Control and format characters in text are shown as '?'.
  void line(const QString& text);
  // done of total steps of what name names; a count equal to the last one shown is skipped.
  void progress(const QString& name, qint64 done, qint64 total);

 private:
  void endBar();
  void write(const QString& text);

  std::FILE* out_;
  bool terminal_;
  bool barShown_ = false;
  QString lastShown_;
};

// The first `named` of names joined by ", ", then " and N more" for the rest.
QString NamedList(const QStringList& names, qsizetype named = 5);

}  // namespace albryn::cli

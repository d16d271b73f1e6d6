#include "console_report.h"

#include <algorithm>

#include "shown_text.h"

namespace albryn::cli {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

void ConsoleReport::write(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out_);
  std::fflush(out_);
}

void ConsoleReport::endBar() {
  if (!barShown_) return;
  barShown_ = false;
  write(QStringLiteral("\n"));
}

void ConsoleReport::line(const QString& text) {
  endBar();
  // Text from outside (escape sequences a server or a file name could carry) cannot steer the
  // terminal or split the line.
  write(upload::printable(text) + '\n');
}

void ConsoleReport::progress(const QString& name, qint64 done, qint64 total) {
  const qint64 whole = std::max<qint64>(total, 1);
  const qint64 part = std::clamp<qint64>(done, 0, whole);
  const QString count = QString::number(part) + " of " + QString::number(total);
  const QString label = upload::printable(name);
  // The same count again (a repeated report) is not shown twice.
  if (label + count == lastShown_) return;
  lastShown_ = label + count;
  if (!terminal_) {
    write(label + ": " + count + '\n');
    return;
  }
  const int filled = int(part * kBarWidth / whole);
  // "\r" and clearing to the end of the line redraw the bar in place.
  write("\r\x1b[K" + label + " [" + QString(filled, '#') + QString(kBarWidth - filled, '-') + "] " + count);
  barShown_ = true;
  if (part >= whole) endBar();
}

QString NamedList(const QStringList& names, qsizetype named) {
  QString text = names.mid(0, named).join(QStringLiteral(", "));
  if (names.size() > named) text += " and " + QString::number(names.size() - named) + " more";
  return text;
}

}  // namespace albryn::cli

#include "ftp_log.h"

#include <QDateTime>
#include <QFileInfo>

#include "cache_folder.h"
#include "shown_text.h"

namespace albryn::upload {
namespace {

constexpr qint64 kMaxLogBytes = 1 << 20;

}  // namespace

void FtpLog::setPath(const QString& path) {
  if (path == path_) return;
  file_.close();
  path_ = path;
}

void FtpLog::command(const QString& line) {
  const QString verb = line.section(' ', 0, 0).toUpper();
  write("> " + (verb == "PASS" || verb == "ACCT" ? verb + " ****" : line));
}

void FtpLog::reply(int code, const QString& text) { write("< " + QString::number(code) + " " + text); }

void FtpLog::error(int number, const QString& text) { write("! error " + QString::number(number) + ": " + text); }

void FtpLog::notice(const QString& text) { write("* " + text); }

void FtpLog::write(const QString& line) {
  if (path_.isEmpty()) return;
  if (file_.isOpen() && written_ > kMaxLogBytes) file_.close();  // reopened afresh below
  if (!file_.isOpen()) {
    MakeOwnerOnlyFolder(QFileInfo(path_).absolutePath());
    if (QFileInfo(path_).size() > kMaxLogBytes) {
      QFile::remove(path_ + ".old");
      QFile::rename(path_, path_ + ".old");
    }
    file_.setFileName(path_);
    // Unbuffered, so that a write the disk refuses fails here, where it is checked.
    if (!file_.open(QIODevice::Append | QIODevice::Unbuffered)) return;
    // Owner-only, also a log an older version left readable to all.
    file_.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    written_ = file_.size();
  }
  // Reply texts may span lines; each logged line stays one line, and what a server sent cannot
  // steer the terminal of whoever reads the log.
  QString flat = line;
  flat.replace("\r\n", " | ").replace('\n', " | ").replace('\r', ' ');
  const QByteArray entry = timeStamp() + ' ' + printable(flat).toUtf8() + '\n';
  const qint64 done = file_.write(entry);
  written_ += qMax<qint64>(done, 0);
  // A line the disk took only in part is cut off again, so the log holds whole lines only.
  if (done > 0 && done != entry.size()) {
    file_.resize(file_.size() - done);
    written_ -= done;
  }
}

const QByteArray& FtpLog::timeStamp() {
  const qint64 second = QDateTime::currentSecsSinceEpoch();
  if (second != stampSecond_) {
    stampSecond_ = second;
    stamp_ = QDateTime::fromSecsSinceEpoch(second).toString(Qt::ISODate).toUtf8();
  }
  return stamp_;
}

}  // namespace albryn::upload

#pragma once
// The protocol log of one FTP client control: each command sent (passwords and accounts
// hidden), each reply and each error, one time-stamped line each, appended to the file the
// control's settings name. The log and its folder are owner-only, and server text is written
// with control characters shown as "?", as standard error shows it. A log past 1 MB is moved aside to "<file>.old" and begun afresh, so
// it never grows without bound. Writing the log never disturbs the transfer: a log
// that cannot be written is simply not written, and a line the disk cannot take whole is left
// out whole.
#include <QFile>
#include <QString>

namespace albryn::upload {

class FtpLog {
 public:
  // An empty path keeps no log.
  void setPath(const QString& path);

  void command(const QString& line);
  void reply(int code, const QString& text);
  void error(int number, const QString& text);
  // A line about the connection, such as whether it is encrypted or being made again.
  void notice(const QString& text);

 private:
  void write(const QString& line);
  // The local time stamp of the line, made again only when the second changes: turning the
  // clock into local time costs more than the rest of a line.
  const QByteArray& timeStamp();

  QString path_;
  QFile file_;
  qint64 written_ = 0;  // the file's size as this log knows it, for moving it aside
  qint64 stampSecond_ = -1;
  QByteArray stamp_;
};

}  // namespace albryn::upload

// The FTP protocol log on a disk that refuses writes: the log keeps whole lines only, and
// logging goes on without complaint.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <sys/resource.h>

#include "ftp_log.h"
#include "sandbox.h"

namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every line of the log is one whole entry, and the log ends with a line break.
void ExpectWholeLines(const QByteArray& text) {
  EXPECT_TRUE(text.endsWith('\n')) << text.toStdString();
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    EXPECT_TRUE(line.endsWith("> USER ann") || line.endsWith("> QUIT") ||
                QString::fromUtf8(line).contains(QRegularExpression("< 226 Transfer complete, part \\d+$")))
        << line.toStdString();
  }
}

TEST(upload_FtpLog, RefusedWritesLeaveOnlyWholeLines) {
  const QString path =
      QString::fromStdString(albryn::testing::sandbox().newFolder("log").string()) + "/FtpLog.log";
  albryn::upload::FtpLog log;
  log.setPath(path);
  log.command("USER ann");

  // The file size limit refuses writes past 300 bytes, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 300;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 20; ++i) log.reply(226, "Transfer complete, part " + QString::number(i));
  const QByteArray whileFull = Read(path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ExpectWholeLines(whileFull);
  EXPECT_GT(whileFull.count('\n'), 3);

  // Once there is room again, logging goes on.
  log.command("QUIT");
  const QByteArray after = Read(path);
  ExpectWholeLines(after);
  EXPECT_TRUE(after.endsWith("> QUIT\n"));
}

}  // namespace

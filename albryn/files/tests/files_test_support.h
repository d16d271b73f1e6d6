#pragma once
// What the tests of whole-file writing share: a fresh folder, and reading, writing and listing
// files with Qt's own calls, beside the code under test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "sandbox.h"

namespace albryn::files_testing {

inline QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder("files").string()) + "/";
}

inline QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every entry of the folder, hidden ones too (a temporary file left behind shows).
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

}  // namespace albryn::files_testing

#pragma once
// The string library (CTesselDLL) as the explorer uses it: one object made by class identity
// and called late-bound by dispatch id, never linked. Calls throw automation::AutomationError.
#include <QString>
#include <QStringList>
#include <optional>

#include "automation/client.h"

namespace albryn::explorer {

class StringLibrary {
 public:
  // Creates the CTesselDLL; throws the activation error when it is not registered.
  StringLibrary();

  // StrTokl: the tokens of text between runs of separators; none when the split fails.
  std::optional<QStringList> tokens(const QString& text, const QString& separators) const;
  // GetDelimField: piece n (from 0) enclosed by lead and trail.
  QString delimitedField(const QString& text, const QString& lead, const QString& trail, int n) const;
  // GetField: field n (from 0) between separators.
  QString field(const QString& text, int n, const QString& separator) const;
  // InStrR from start, case-insensitive: the position (from 0) of the last match, or -1.
  int lastPosition(const QString& text, const QString& find, int start) const;
  // PathFromFPath: the folder part of a path with its trailing separator.
  QString folderOf(const QString& path, const QString& separator) const;
  // FilePath, split mode: {folder, name}; none when the split fails.
  std::optional<std::pair<QString, QString>> splitPath(const QString& fullPath, const QString& separator) const;

 private:
  automation::LateBound tessel_;
};

}  // namespace albryn::explorer

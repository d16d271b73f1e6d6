#pragma once
// The per-user settings store: text values addressed by section and key in one INI file,
// $XDG_CONFIG_HOME/Albryn/Albryn.conf (~/.config/Albryn/Albryn.conf). Every part of the program
// that keeps settings uses it, so all of them share one file and see each other's writes at once.
// The file holds the FTP passwords: it and its folder are kept readable by their owner only.
#include <QList>
#include <QString>
#include <utility>
#include <optional>

namespace albryn {

namespace ui {
class DialogServices;
}

class SettingsStore {
 public:
  // The current user's store; opening it makes (or repairs) the file and its folder as private.
  SettingsStore();
  // A store in another file (tests); a missing folder is made private, an existing one is left.
  explicit SettingsStore(QString fileName);

  const QString& fileName() const { return fileName_; }

  // A write that fails is shown there as "Error Saving Settings!" with the file and the reason;
  // a run of failures is shown once, until a write succeeds again.
  void reportFailuresTo(ui::DialogServices& dialogs) { dialogs_ = &dialogs; }

  // The stored text; an absent key reads as "1".
  QString read(const QString& section, const QString& key) const;
  // The stored text, or nothing when the key is absent (for readers with another default).
  std::optional<QString> find(const QString& section, const QString& key) const;
  // Whether the value reached the file.
  bool write(const QString& section, const QString& key, const QString& text);
  // Keys and their texts in one section, written together: the file is written once for all.
  using KeyTexts = QList<std::pair<QString, QString>>;
  bool write(const QString& section, const KeyTexts& values);
  // Booleans are stored as "True" and "False".
  bool writeBool(const QString& section, const QString& key, bool value);
  // The stored text read as a Boolean (absent: "1", so true); fallback when the text is neither.
  bool readBool(const QString& section, const QString& key, bool fallback = true) const;

 private:
  void reportFailure();

  QString fileName_;
  ui::DialogServices* dialogs_ = nullptr;
  bool lastWriteFailed_ = false;
};

// A stored text as a Boolean: "True"/"False" in any letter case, or a number (zero is false,
// any other number true); nothing for any other text.
std::optional<bool> StoredTextToBool(const QString& text);
// A Boolean as it is stored: "True" or "False".
QString BoolToStoredText(bool value);

}  // namespace albryn

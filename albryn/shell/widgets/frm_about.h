#pragma once
// The About window: the program's icon, title, version, description and addresses, with "&OK",
// "&System Info" and "More &Help" (which Escape runs, like a cancel button).
#include <QDialog>
#include <functional>

class QPushButton;

namespace albryn::shell {

inline const QString kProgramTitle = QStringLiteral("Albryn Web Page Generator");
inline const QString kWebAddress = QStringLiteral("https://albryn.example.org");
inline const QString kEMailAddress = QStringLiteral("albryn@example.org");

// The description, line breaks included.
QString AboutDescription();

class FrmAbout : public QDialog {
  Q_OBJECT

 public:
  // help is called with the About window, over which it opens.
  FrmAbout(std::function<void()> systemInfo, std::function<void(QWidget* owner)> help, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* help_;
};

}  // namespace albryn::shell

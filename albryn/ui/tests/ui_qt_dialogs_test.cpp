// The Qt dialog services driven as a user would: the test answers each modal dialog as it opens.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "caption_width.h"
#include "qt_dialog_services.h"
#include "sandbox.h"

using namespace albryn::ui;

namespace {

// Runs handle on the next modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T*)> handle) {
  // The timer has no parent and polls every 10 ms because the call under test blocks inside the
  // dialog's own event loop, and only timers can act from there; it deletes itself once it has
  // found its dialog.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
    // Only a visible active modal widget of type T matches; any other dialog, or none yet, leaves
    // the timer polling, which lets a nested whenShown wait for the box a dialog opens later.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      // The timer is scheduled for deletion and stopped before handle runs, so the handler fires
      // once even when it re-enters the event loop by closing the dialog.
      poll->deleteLater();
      poll->stop();
      handle(dialog);
    }
  });
  poll->start(10);
}

// The box must offer button: QMessageBox::button returns null for a button it does not show.
void clickInBox(QMessageBox* box, QMessageBox::StandardButton button) { box->button(button)->click(); }

}  // namespace

class UiQtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxShowsTextCaptionIconAndButtons() {
    QtDialogServices services;
    QString text, caption;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons{};
    // The handler only records what the box shows and answers No; the captured values are compared
    // after message returns.
    whenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      buttons = box->standardButtons();
      clickInBox(box, QMessageBox::No);
    });
    // The text is passed with "\r\n" and shown with "\n", and with no caption given the box takes
    // the program's name, as the comparisons below require.
    QCOMPARE(services.message("Remove the file?\r\nIt cannot be undone.", MessageIcon::Question,
                              MessageButtons::YesNoCancel),
             Answer::No);
    QCOMPARE(text, QString("Remove the file?\nIt cannot be undone."));
    QCOMPARE(caption, QString("Albryn Web Page Generator"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // Rejecting closes the box without pressing a button; with Retry and Cancel offered that reads
    // as Cancel.
    whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    QCOMPARE(services.message(Message{"Go on?", "Upload", MessageIcon::Warning, MessageButtons::RetryCancel}),
             Answer::Cancel);
  }

  // The question before unsaved work is lost: the same three words on every desktop theme, and
  // the box closed without a choice cancels.
  void saveQuestionOffersSaveDontSaveAndCancel_data() {
    // The StandardButton to click, as an int so 0 can stand for closing the box.
    QTest::addColumn<int>("button");  // 0: close the box
    QTest::addColumn<Answer>("answer");
    QTest::newRow("save") << int(QMessageBox::Save) << Answer::Save;
    QTest::newRow("don't save") << int(QMessageBox::Discard) << Answer::Discard;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << Answer::Cancel;
    QTest::newRow("closed") << 0 << Answer::Cancel;
  }
  void saveQuestionOffersSaveDontSaveAndCancel() {
    QFETCH(int, button);
    QFETCH(Answer, answer);
    QtDialogServices services;
    QStringList texts;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      // The '&' mnemonic markers are removed and the texts sorted below, since the order and
      // accelerators of the buttons depend on the desktop theme.
      for (QAbstractButton* b : box->buttons()) texts << b->text().remove('&');
      if (button == 0)
        box->reject();
      else
        clickInBox(box, QMessageBox::StandardButton(button));
    });
    QCOMPARE(services.message("Save changes to album.alb?", MessageIcon::Warning, MessageButtons::SaveDiscardCancel),
             answer);
    texts.sort();
    QCOMPARE(texts, (QStringList{"Cancel", "Don't Save", "Save"}));
  }

  void inputBoxShowsItsWholeCaptionAndTellsCancelApart() {
    QtDialogServices services;
    QString caption, prompt;
    int width = 0, needed = 0;
    whenShown<QInputDialog>([&](QInputDialog* dialog) {
      caption = dialog->windowTitle();
      prompt = dialog->labelText();
      width = dialog->width();
      // The width the caption needs, measured on the dialog itself so its font is the one used.
      needed = WidthForCaption(*dialog, caption);
      QCOMPARE(dialog->textValue(), QString("a.jpg"));
      dialog->setTextValue("beach.jpg");
      dialog->accept();
    });
    QCOMPARE(services.input({"Enter new filename:", "Rename Selected Files", "a.jpg"}), std::optional<QString>("beach.jpg"));
    QCOMPARE(caption, QString("Rename Selected Files"));
    QCOMPARE(prompt, QString("Enter new filename:"));
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));

    whenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    // Cancel gives nothing at all, which a caller can tell apart from an empty name typed and
    // accepted.
    QCOMPARE(services.input({"Enter Folder Name", "Create New Folder", "New Folder"}), std::nullopt);
  }

  void messageBoxIsWideEnoughForItsCaption() {
    QtDialogServices services;
    int width = 0, needed = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      width = box->width();
      needed = WidthForCaption(*box, box->windowTitle());
      box->accept();
    });
    // A caption far wider than the text and button, so only the caption can make the box this
    // wide.
    services.message(Message{"Go on?", "A caption much longer than the two words of its text", MessageIcon::None,
                             MessageButtons::Ok});
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
  }

  // A warning that lists 25 pictures: the box says what the list is about at a normal width and
  // keeps the names in its details area.
  void longListGoesIntoTheDetails() {
    QtDialogServices services;
    QStringList names;
    for (int i = 1; i <= 25; ++i) names << QString("/home/ann/Pictures/holiday/picture %1.jpg (not a picture)").arg(i);
    const QString about = "No thumbnail could be made for these pictures; the page shows them at full size:";
    QString text, details;
    int textWidth = 0, textHeight = 0, lineHeight = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      details = box->detailedText();
      // The label is found by the object name Qt gives the message box's text label.
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      textWidth = label->width();
      textHeight = label->height();
      lineHeight = label->fontMetrics().height();
      box->accept();
    });
    services.message(about + "\r\n" + names.join("\r\n"), MessageIcon::Warning);
    // The 25 names are replaced by one counting line, and the names go to the details joined by
    // "\n".
    QCOMPARE(text, about + "\n(25 lines under Show Details)");
    QCOMPARE(details, names.join('\n'));
    QVERIFY2(textWidth >= 300, qPrintable(QString::number(textWidth)));
    // At most four lines high: the heading and the counting line wrapped at a width of at least
    // 300.
    QVERIFY2(textHeight <= 4 * lineHeight, qPrintable(QString::number(textHeight)));

    // A question after the list stays in the box.
    whenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      box->button(QMessageBox::No)->click();
    });
    services.message("These files exist:\n" + names.join('\n') + "\nReplace them?", MessageIcon::Question,
                     MessageButtons::YesNo);
    QCOMPARE(text, QString("These files exist:\n(25 lines under Show Details)\nReplace them?"));

    // So does a closing paragraph that says what the buttons do.
    whenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      details = box->detailedText();
      box->button(QMessageBox::Cancel)->click();
    });
    const QString buttons = "Replace them? Yes replaces them, No skips these, Cancel downloads nothing.";
    services.message("Already in /home/ann:\n\n" + names.join('\n') + "\n\n" + buttons, MessageIcon::Question,
                     MessageButtons::YesNoCancel);
    // 26 lines: the blank line after the heading plus the 25 names, which is why the details start
    // with "\n"; the blank line before the closing paragraph is dropped.
    QCOMPARE(text, "Already in /home/ann:\n(26 lines under Show Details)\n" + buttons);
    QCOMPARE(details, "\n" + names.join('\n'));
  }

  void saveDialogAddsTheExtensionAndAsksBeforeReplacing() {
    // An existing album.alb makes the dialog ask before replacing it.
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());
    QFile existing(folder + "/album.alb");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtDialogServices services;
    QString shownFolder, question;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      shownFolder = dialog->directory().absolutePath();
      // Typing into the dialog's own name field works only with Qt's non-native file dialog; the
      // name is given without its extension.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("album");
      // Registered inside the file dialog's handler, so this poll starts only once the file dialog
      // is being answered and the box it catches is the overwrite question.
      whenShown<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        clickInBox(box, QMessageBox::Yes);
      });
      // Called through QDialog, where accept is public; being virtual it still runs the file
      // dialog's own accept, which raises the overwrite question before the dialog closes.
      static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = services.saveFile(
        FileRequest{"Save Album", "Albryn File (*.alb)|*.alb|All (*.*)|*.*", "ALB", "", folder, true});
    QCOMPARE(shownFolder, folder);
    // The typed "album" comes back with the extension added and the folder the dialog showed.
    QCOMPARE(chosen, std::optional<QString>(folder + "/album.alb"));
    QCOMPARE(question, folder + "/album.alb already exists.\nDo you want to replace it?");

    whenShown<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(services.saveFile(FileRequest{"", "", "", folder + "/x.html", "", false}), std::nullopt);
  }

  // The open dialog for several files returns every file picked; the folder dialog a folder.
  void opensSeveralFilesAndChoosesAFolder() {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());
    for (const char* name : {"a.jpg", "b c.jpg"}) {
      QFile file(folder + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(folder).mkdir("into"));
    QtDialogServices services;
    whenShown<QFileDialog>([](QFileDialog* dialog) {
      // Several names in the field are each quoted, so a name with a space stays one name.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.jpg\" \"b c.jpg\"");
      static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(services.openFiles(FileRequest{"Upload Files", "", "", "", folder, false}),
             std::optional<QStringList>({folder + "/a.jpg", folder + "/b c.jpg"}));

    QString title;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      // Typing a subfolder's name and accepting picks that folder, not the one shown.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("into");
      static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(services.chooseFolder(FileRequest{"Download to", "", "", "", folder, false}),
             std::optional<QString>(folder + "/into"));
    QCOMPARE(title, "Download to");
    whenShown<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(services.chooseFolder(FileRequest{"Download to", "", "", "", folder, false}), std::nullopt);
  }
};

// QTEST_MAIN builds the application object the modal dialogs and activeModalWidget need.
QTEST_MAIN(UiQtDialogsTest)
#include "ui_qt_dialogs_test.moc"

#pragma once
// The program's browser window: "&Back", "&Forward", "&Stop", "&Refresh", the address box with
// its "..." button and the browser pane. The preview shows the generated album in it as its web
// site will hold it (SiteFiles), and help shows the manual in it.
#include <QDialog>

#include "page_attributes_panel.h"
#include "site_files.h"

class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace albryn::webgen {

class SiteFileInterceptor;

class FrmBrowser : public QDialog {
  Q_OBJECT

 public:
  // A wait for the pane never lasts longer than this.
  static constexpr int kLoadTimeLimitMs = 30000;

  FrmBrowser(ui::DialogServices& dialogs, PathEntryAccess pathEntries, QWidget* parent = nullptr);
  ~FrmBrowser() override;

  QWebEngineView* pane() const { return pane_; }
  QLineEdit* addressBox() const { return address_; }
  bool isBusy() const { return loading_ || pending_; }

  // The album whose site files the pane answers for (none by default).
  void setSiteFiles(SiteFiles files);
  // Shows a local file path or a web address and puts address into the address box.
  void navigate(const QString& address);
  // Waits, processing events, while a navigation asked for has not begun or its page is loading
  // (at most kLoadTimeLimitMs). A move inside the page loads nothing: its new address ends it.
  void waitWhileBusy();
  // The pane's current page, as the address box shows it: a local page by its path, an album
  // file under its address beside the pages.
  QString currentAddress() const;

 private:
  void goInHistory(bool back);
  void choosePage();

  ui::DialogServices& dialogs_;
  PathEntryAccess pathEntries_;
  SiteFileInterceptor* interceptor_;
  QWebEngineView* pane_;
  QLineEdit* address_;
  QPushButton* back_;
  QPushButton* forward_;
  QPushButton* stop_;
  QPushButton* refresh_;
  QPushButton* choose_;
  bool loading_ = false;
  bool pending_ = false;  // a navigation was asked for and has not begun yet
};

}  // namespace albryn::webgen

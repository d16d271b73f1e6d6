#include "frm_browser.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "preview_rules.h"
#include "site_file_interceptor.h"

namespace albryn::webgen {
namespace {

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Enter belongs to the address box, never to a default button.
  button->setAutoDefault(false);
  return button;
}

QUrl UrlOf(const QString& address) {
  const QString text = address.trimmed();
  if (text.startsWith('/')) return QUrl::fromLocalFile(text);
  return QUrl::fromUserInput(text);
}

}  // namespace

FrmBrowser::FrmBrowser(ui::DialogServices& dialogs, PathEntryAccess pathEntries, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      pathEntries_(std::move(pathEntries)),
      interceptor_(new SiteFileInterceptor(this)),
      pane_(new QWebEngineView(this)),
      address_(new QLineEdit(this)),
      back_(Button("cmdBack", tr("&Back"), this)),
      forward_(Button("cmdForward", tr("&Forward"), this)),
      stop_(Button("cmdStop", tr("&Stop"), this)),
      refresh_(Button("cmdRefresh", tr("&Refresh"), this)),
      choose_(Button("cmdPreview", QStringLiteral("..."), this)) {
  setObjectName("frmBrowser");
  setWindowTitle(kPreviewCaption);
  setSizeGripEnabled(true);
  address_->setObjectName("txtURL");
  pane_->setObjectName("WebBrowser1");
  pane_->page()->setUrlRequestInterceptor(interceptor_);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {back_, forward_, stop_, refresh_}) buttons->addWidget(b);
  auto* label = new QLabel(tr("Address:"), this);
  label->setBuddy(address_);
  buttons->addWidget(label);
  buttons->addWidget(address_, 1);
  choose_->setFixedWidth(choose_->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
  buttons->addWidget(choose_);
  // The pane takes all the room the window has beyond the button row, at any size.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(pane_, 1);
  resize(900, 680);

  connect(pane_, &QWebEngineView::loadStarted, this, [this] {
    loading_ = true;
    pending_ = false;
  });
  connect(pane_, &QWebEngineView::loadFinished, this, [this] { loading_ = pending_ = false; });
  connect(pane_, &QWebEngineView::urlChanged, this, [this] {
    pending_ = false;
    // The address box follows the pages the user opens, but never overwrites one being typed.
    if (!address_->hasFocus()) address_->setText(currentAddress());
  });
  connect(back_, &QPushButton::clicked, this, [this] { goInHistory(true); });
  connect(forward_, &QPushButton::clicked, this, [this] { goInHistory(false); });
  connect(stop_, &QPushButton::clicked, pane_, &QWebEngineView::stop);
  connect(refresh_, &QPushButton::clicked, pane_, &QWebEngineView::reload);
  connect(address_, &QLineEdit::returnPressed, this, [this] { navigate(address_->text()); });
  connect(choose_, &QPushButton::clicked, this, &FrmBrowser::choosePage);
}

FrmBrowser::~FrmBrowser() {
  // The page must not outlive the interceptor it calls.
  pane_->page()->setUrlRequestInterceptor(nullptr);
}

void FrmBrowser::setSiteFiles(SiteFiles files) { interceptor_->setSiteFiles(std::move(files)); }

void FrmBrowser::navigate(const QString& address) {
  address_->setText(address);
  pending_ = true;
  pane_->load(UrlOf(address));
}

void FrmBrowser::waitWhileBusy() {
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto finished = connect(pane_, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
  const auto moved = connect(pane_, &QWebEngineView::urlChanged, &loop, [this, &loop] {
    if (!loading_) loop.quit();
  });
  limit.start(kLoadTimeLimitMs);
  if (isBusy()) loop.exec();
  disconnect(finished);
  disconnect(moved);
}

QString FrmBrowser::currentAddress() const {
  const QUrl url = pane_->url();
  if (!url.isLocalFile()) return url.toString();
  const QString fragment = url.hasFragment() ? '#' + url.fragment() : QString();
  return interceptor_->siteFiles().siteAddressOf(url.toLocalFile()) + fragment;
}

void FrmBrowser::goInHistory(bool back) {
  QWebEngineHistory* history = pane_->history();
  if (back ? !history->canGoBack() : !history->canGoForward()) return;
  pending_ = true;
  back ? pane_->back() : pane_->forward();
  waitWhileBusy();
  address_->setText(currentAddress());
}

void FrmBrowser::choosePage() {
  const auto page = dialogs_.openFile(PreviewFileRequest(pathEntries_.get(QStringLiteral("prevhtml"))));
  if (!page) return;
  pathEntries_.set(QStringLiteral("prevhtml"), *page);
  navigate(*page);
}

}  // namespace albryn::webgen

#include "albryn_web_page_gen.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "animation.h"
#include "apply_tool_tips.h"
#include "browser_commands.h"
#include "dialog_services.h"
#include "file_browser_panel.h"
#include "frame_ftp_upload.h"
#include "frm_kestrel_demo.h"
#include "ftp_client.h"
#include "ftp_settings_dialog.h"
#include "generate_command.h"
#include "image_operations.h"
#include "image_list_panel.h"
#include "layout_units.h"
#include "page_attributes_panel.h"
#include "panel_area.h"
#include "picture_editing.h"
#include "preview_box.h"
#include "project_commands.h"
#include "project_state.h"
#include "step_area.h"
#include "upload_album.h"
#include "window_geometry.h"

namespace albryn::shell {
namespace {

const QString kImageListPreview = QStringLiteral("ImageList Pre-View");
constexpr int kDriveButtonWidth = 240;
const QString kGeometryKey = QStringLiteral("AlbrynWebPageGen");
const QString kAddedHeightKey = QStringLiteral("AlbrynWebPageGen added height");
// Animation time per layout unit of growth, so that every change runs at the same pace.
constexpr double kMsPerUnit = 0.1;

}  // namespace

AlbrynWebPageGen::AlbrynWebPageGen(ui::DialogServices& dialogs, ShellHooks hooks, const QString& commandLine,
                                   SettingsStore store)
    : dialogs_(dialogs), controller_(*this, std::move(hooks), std::move(store)) {
  controller_.settings().reportFailuresTo(dialogs);
  setObjectName("AlbrynWebPageGen");
  setWindowTitle(ui::kDefaultCaption);
  setWindowIcon(QIcon(":/pictures/icon.png"));
  menus_ = BuildMainMenus(menuBar());
  buildCentralArea();
  embedPanels(dialogs);
  connectCommands();
  controller_.hooks().applyToolTips = [this](bool on) { ApplyToolTips(*this, on); };
  ConnectBrowserCommands(*this, dialogs);
  controller_.startUp(commandLine);
  stepArea_->resetPreview();
  document_.markKept(controller_.state(), {});
}

AlbrynWebPageGen::~AlbrynWebPageGen() = default;

void AlbrynWebPageGen::buildCentralArea() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  stepArea_ = new StepArea(central);
  panelArea_ = new PanelArea(central);
  panelArea_->hide();

  driveButton_ = new QPushButton(ShellController::kShowDriveList, central);
  driveButton_->setObjectName("cmdDriveList");
  driveButton_->setMinimumWidth(kDriveButtonWidth);
  driveButton_->hide();

  browserArea_ = new QWidget(central);
  browserArea_->setObjectName("driveBrowser");
  new QVBoxLayout(browserArea_);
  browserArea_->layout()->setContentsMargins(0, 0, 0, 0);
  browserArea_->hide();

  // The steps keep their rows; the panels and the browser share the height the user adds. The
  // window's smallest size is its described size, set by the window itself: while it grows for
  // an area, the area is cut at the window's edge rather than the window jumping to its size.
  auto* layout = new QVBoxLayout(central);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->addWidget(stepArea_);
  layout->addWidget(panelArea_, 1);
  layout->addWidget(driveButton_, 0, Qt::AlignLeft);
  layout->addWidget(browserArea_, 1);

  // Off-screen, but able to take the focus.
  focusSink_ = new QPushButton(central);
  focusSink_->setObjectName("cmdDummyFocus");
  focusSink_->setGeometry(-100, -100, 10, 10);
  focusSink_->setFocusPolicy(Qt::StrongFocus);
}

void AlbrynWebPageGen::embedPanels(ui::DialogServices& dialogs) {
  ProgramState& s = controller_.state();
  const PanelHost host{
      .dialogs = dialogs,
      .imageLimit = [&s] { return s.imageLimit; },
      .previewEnabled = [&s] { return s.options[Option::ImagePreview]; },
      .showPreview =
          [this](const QString& caption, const QString& path) {
            stepArea_->previewCaption()->setText(caption);
            stepArea_->preview()->showPicture(path);
          },
      .showLogo = [this] { stepArea_->showLogo(); },
      .focusSink = [this] { moveFocusToSink(); },
  };

  imageListPanel_ = new ImageListPanel(s.imageList, host);
  panelArea_->setContent(Panel::ImageList, imageListPanel_);
  fileBrowser_ = new FileBrowserPanel(s.imageList, host, ProgramFolder(controller_.settings()));
  browserArea_->layout()->addWidget(fileBrowser_);

  const webgen::PathEntryAccess pathEntries{
      .get = [&s](const QString& key) { return s.pathBag.value(key); },
      .set = [&s](const QString& key, const QString& path) { s.pathBag.set(key, path); },
  };
  pageAttributesPanel_ = new webgen::PageAttributesPanel(s.pageAttributes, dialogs, pathEntries);
  pageAttributesPanel_->setFocusSink([this] { moveFocusToSink(); });
  panelArea_->setContent(Panel::ColorFontTitle, pageAttributesPanel_);

  controller_.hooks().generatePages = [this, &dialogs] { generatePages(dialogs); };
  embedUploadPanel(dialogs);
  menus_.saveProject->setEnabled(true);
  connect(menus_.saveProject, &QAction::triggered, this, [this, &dialogs] { saveProject(dialogs); });
  menus_.loadProject->setEnabled(true);
  connect(menus_.loadProject, &QAction::triggered, this, [this, &dialogs] { loadProject(dialogs); });
  menus_.newProject->setEnabled(true);
  connect(menus_.newProject, &QAction::triggered, this, [this, &dialogs] { newProject(dialogs); });
  new PictureEditing(*this, dialogs);
}

void AlbrynWebPageGen::embedUploadPanel(ui::DialogServices& dialogs) {
  ProgramState& s = controller_.state();
  // What the last generation left, at the moment the upload begins.
  const auto album = [&s] {
    return upload::AlbumUploadInput(
        upload::RecordsForUpload(s.generation.records, s.imageList.paths(), s.imageList.names(),
                                 s.generation.outputFolder, s.options[Option::AutoSpace]),
        s.generation, s.pageAttributes, s.options[Option::AutoSpace], s.options[Option::DeleteThumbnails]);
  };
  ftpClient_ = new upload::FtpClient(this);
  uploadPanel_ = new upload::FrameFtpUpload(*ftpClient_, controller_.settings(), dialogs,
                                            webgen::ResizeFunction(ResizeImageFile), album);
  panelArea_->setContent(Panel::FtpUpload, uploadPanel_);
  controller_.hooks().prepareUploadPanel = [this, &s] { uploadPanel_->prepare(s.pathBag.value("genhtml")); };
  uploadPanel_->setWindowEnabler([this](bool enabled) { enableFtpControls(enabled); });
  uploadPanel_->setFocusSink([this] { moveFocusToSink(); });
  uploadPanel_->setPictureShower([this](int index, int count, const QString& path) {
    stepArea_->previewCaption()->setText("Uploading " + QString::number(index + 1) + " of " + QString::number(count));
    stepArea_->preview()->showPicture(path);
  });
  // The "Uploading:" box is the page path the project file keeps.
  connect(uploadPanel_, &upload::FrameFtpUpload::pagePathChanged, this,
          [&s](const QString& path) { s.upload.pagePath = path; });
  // "&Manage Website" opens the FTP Explorer modally with the panel's site.
  if (auto* manage = uploadPanel_->findChild<QPushButton*>("cmdManageWebsite")) {
    manage->setEnabled(true);
    connect(manage, &QPushButton::clicked, this, [this, &dialogs] {
      explorer::FrmKestrelDemo::Open(dialogs, uploadPanel_->panelSite(), uploadPanel_->sites(), this);
      moveFocusToSink();
    });
  }
  menus_.advancedFtp->setEnabled(true);
  connect(menus_.advancedFtp, &QAction::triggered, this,
          [this] { upload::ShowSettings(*ftpClient_, controller_.settings(), this); });
}

// While an upload runs, the steps, "&Edit HTML", the drive list button and the menus are out of
// reach; at both ends the preview box shows the logo again.
void AlbrynWebPageGen::enableFtpControls(bool enabled) {
  setStepButtonsEnabled(enabled);
  for (QMenu* menu : {menus_.file, menus_.webPage, menus_.edit, menus_.options, menus_.help})
    menu->menuAction()->setEnabled(enabled);
  stepArea_->resetPreview();
}

bool AlbrynWebPageGen::saveProject(ui::DialogServices& dialogs) {
  webgen::ProjectData data = currentProject();
  const bool saved = webgen::SaveProject(data, dialogs, ProgramFolder(controller_.settings()));
  const QString chosen = data.pathEntries.value(webgen::kProjectPathKeys.indexOf("alb"));
  controller_.state().pathBag.set("alb", chosen);
  if (saved) document_.markKept(controller_.state(), SavedProjectFile(chosen));
  return saved;
}

bool AlbrynWebPageGen::saveProjectTo(ui::DialogServices& dialogs, const QString& file) {
  webgen::ProjectData data = currentProject();
  data.pathEntries[webgen::kProjectPathKeys.indexOf("alb")] = file;
  if (const auto failure = webgen::WriteProjectFile(file, data)) {
    dialogs.message(FailureText(QStringLiteral("Error Saving Albryn File!"), *failure), ui::MessageIcon::Warning);
    return false;
  }
  controller_.state().pathBag.set("alb", file);
  document_.markKept(controller_.state(), file);
  return true;
}

bool AlbrynWebPageGen::changesSettled(ui::DialogServices& dialogs) {
  if (!document_.changed(controller_.state())) return true;
  const ui::Answer answer = dialogs.message(ui::Message{SaveChangesQuestion(document_.file()), {},
                                                        ui::MessageIcon::Warning,
                                                        ui::MessageButtons::SaveDiscardCancel});
  if (answer == ui::Answer::Discard) return true;
  if (answer != ui::Answer::Save) return false;
  // A project never saved, or one whose load failed part way, gets the dialog.
  return document_.file().isEmpty() ? saveProject(dialogs) : saveProjectTo(dialogs, document_.file());
}

webgen::ProjectData AlbrynWebPageGen::currentProject() const {
  // A load that fails part-way keeps every value it did not reach, the count label among them.
  const QLabel* countLabel = imageListPanel_->findChild<QLabel*>("lblInfoA");
  return ProjectDataOf(controller_.state(), countLabel ? countLabel->text() : QString());
}

void AlbrynWebPageGen::showLoadedProject(const webgen::ProjectData& data, webgen::LoadOutcome outcome) {
  ProgramState& s = controller_.state();
  ApplyProjectData(data, s);
  uploadPanel_->setPagePath(s.upload.pagePath);
  pageAttributesPanel_->refresh();
  showCountLabel(data.countLabel);  // as the file has it, not recomputed
  // A file read only in part is not written over without the save dialog.
  const QString file = data.pathEntries.value(webgen::kProjectPathKeys.indexOf("alb"));
  document_.markKept(s, outcome == webgen::LoadOutcome::Failed ? QString() : file);
}

void AlbrynWebPageGen::loadProject(ui::DialogServices& dialogs) {
  if (!changesSettled(dialogs)) return;
  webgen::ProjectData data = currentProject();
  const std::optional<webgen::LoadOutcome> outcome =
      webgen::LoadProject(data, dialogs, ProgramFolder(controller_.settings()));
  if (!outcome) {
    // The dialog was cancelled; only the "alb" entry may have changed.
    controller_.state().pathBag.set("alb", data.pathEntries.value(webgen::kProjectPathKeys.indexOf("alb")));
    return;
  }
  showLoadedProject(data, *outcome);
}

void AlbrynWebPageGen::openProjectFile(ui::DialogServices& dialogs, const QString& path) {
  webgen::ProjectData data = currentProject();
  const webgen::LoadOutcome outcome = webgen::OpenProjectFile(data, dialogs, path);
  showLoadedProject(data, outcome);
}

void AlbrynWebPageGen::newProject(ui::DialogServices& dialogs) {
  if (!changesSettled(dialogs)) return;
  ClearProject(controller_.state(), ProgramFolder(controller_.settings()));
  pageAttributesPanel_->refresh();
  showCountLabel({});
  stepArea_->resetPreview();
  if (auto* ftpStatus = uploadPanel_->findChild<QPlainTextEdit*>("lblFtpStatus")) ftpStatus->clear();
  fileBrowser_->utilities().forgetCopySource();
  document_.markKept(controller_.state(), {});
}

void AlbrynWebPageGen::showCountLabel(const QString& text) {
  // Settles the count update that changing the list scheduled, so that it cannot overwrite text.
  imageListPanel_->updateImageListInfo();
  if (auto* countLabel = imageListPanel_->findChild<QLabel*>("lblInfoA")) countLabel->setText(text);
}

void AlbrynWebPageGen::generatePages(ui::DialogServices& dialogs) {
  ProgramState& s = controller_.state();
  webgen::GenerateCommand command{
      .owner = this,
      .dialogs = dialogs,
      .setAutoSpace =
          [this](bool on) {
            if (controller_.state().options[Option::AutoSpace] != on) controller_.toggleOption(Option::AutoSpace);
          },
      .askStyle = {},
  };
  const webgen::AlbumInput input{
      .paths = s.imageList.paths(),
      .displayNames = s.imageList.names(),
      .attributes = s.pageAttributes,
      .options = {.autoSpaceReplacement = s.options[Option::AutoSpace]},
  };
  QString genhtml = s.pathBag.value("genhtml");
  if (const auto choice = command.run(input, s.generation, genhtml)) {
    s.createAndUseThumbnails = choice->thumbnails;
    s.localFilePaths = choice->drivePaths;
  }
  s.pathBag.set("genhtml", genhtml);
}

void AlbrynWebPageGen::connectCommands() {
  using Step = void (ShellController::*)();
  const Step steps[kLampCount] = {&ShellController::stepSelectAttributes, &ShellController::stepSelectImages,
                                  &ShellController::stepGenerate, &ShellController::stepPreview,
                                  &ShellController::stepUpload};
  for (int i = 0; i < kLampCount; ++i) {
    const auto run = [this, step = steps[i]] { (controller_.*step)(); };
    connect(stepArea_->stepButton(Lamp(i)), &QPushButton::clicked, this, run);
    connect(menus_.steps[i], &QAction::triggered, this, run);
  }
  connect(driveButton_, &QPushButton::clicked, this, [this] { controller_.toggleDriveBrowser(); });
  for (const OptionInfo& info : OptionTable())
    connect(menus_.optionItems[std::size_t(info.option)], &QAction::triggered, this,
            [this, option = info.option] { controller_.toggleOption(option); });
  connect(menus_.exit, &QAction::triggered, this, &QWidget::close);
}

void AlbrynWebPageGen::setHeightUnits(int units) {
  heightUnits_ = units;
  settingHeight_ = true;
  const int height = toPixels(units);
  setMinimumSize(toPixels(kWindowWidth), height);
  // A maximised window keeps the screen's height; the areas share it.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) resize(width(), height + addedHeight_);
  settingHeight_ = false;
}

void AlbrynWebPageGen::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!settingHeight_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    addedHeight_ = qMax(0, height() - toPixels(heightUnits_));
}

void AlbrynWebPageGen::placeWindow() {
  resize(toPixels(kWindowWidth), toPixels(kCollapsedHeight));
  const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
  move(screen.x() + (screen.width() - toPixels(kWindowWidth)) / 2, screen.y() + toPixels(kWindowTop));
  restoreGeometry();
  setHeightUnits(kCollapsedHeight);
}

void AlbrynWebPageGen::restoreGeometry() {
  SettingsStore& store = controller_.settings();
  ui::RestoreWindowGeometry(*this, store, kGeometryKey);
  addedHeight_ = qMax(0, store.find(ui::kWindowsSection, kAddedHeightKey).value_or("0").toInt());
}

void AlbrynWebPageGen::storeGeometry() {
  SettingsStore& store = controller_.settings();
  ui::StoreWindowGeometry(*this, store, kGeometryKey);
  store.write(ui::kWindowsSection, kAddedHeightKey, QString::number(addedHeight_));
}

int AlbrynWebPageGen::topUnits() const { return toUnits(y()); }

int AlbrynWebPageGen::leftUnits() const { return toUnits(x()); }

void AlbrynWebPageGen::animateHeight(int delta, int finalHeight) {
  const int start = heightUnits_;
  Animate(qRound(qAbs(delta) * kMsPerUnit), [&](double t) { setHeightUnits(start + qRound(t * delta)); });
  setHeightUnits(finalHeight);
}

void AlbrynWebPageGen::setPanelAreaVisible(bool visible) {
  panelArea_->setVisible(visible);
  driveButton_->setVisible(visible);
}

void AlbrynWebPageGen::slidePanel(Panel from, Panel to) { panelArea_->slide(from, to); }

void AlbrynWebPageGen::setStepButtonsEnabled(bool enabled) {
  if (!enabled) {
    disabledDuringSlide_.clear();
    for (int i = 0; i < kLampCount; ++i) disabledDuringSlide_.append({stepArea_->stepButton(Lamp(i)), true});
    disabledDuringSlide_.append({stepArea_->editHtmlButton(), true});
    disabledDuringSlide_.append({driveButton_, true});
    for (auto& [button, wasEnabled] : disabledDuringSlide_) {
      wasEnabled = button->isEnabled();
      button->setEnabled(false);
    }
  } else {
    for (const auto& [button, wasEnabled] : disabledDuringSlide_)
      if (button) button->setEnabled(wasEnabled);
    disabledDuringSlide_.clear();
  }
}

void AlbrynWebPageGen::setDriveBrowserVisible(bool visible) { browserArea_->setVisible(visible); }

void AlbrynWebPageGen::setDriveButtonCaption(const QString& caption) { driveButton_->setText(caption); }

void AlbrynWebPageGen::setDriveButtonEnabled(bool enabled) { driveButton_->setEnabled(enabled); }

void AlbrynWebPageGen::moveFocusToSink() { focusSink_->setFocus(); }

void AlbrynWebPageGen::showLamps(const Lamps& lamps) { stepArea_->showLamps(lamps); }

void AlbrynWebPageGen::resetPreview() { stepArea_->resetPreview(); }

void AlbrynWebPageGen::previewSwitchedOn() {
  stepArea_->previewCaption()->setText(kImageListPreview);
  const int row = imageListPanel_->currentRow();
  // A picture that cannot be loaded leaves the logo in the box.
  if (row >= 0) stepArea_->preview()->showPicture(controller_.state().imageList.path(row));
}

void AlbrynWebPageGen::showOptionChecked(Option option, bool checked) {
  menus_.optionItems[std::size_t(option)]->setChecked(checked);
}

void AlbrynWebPageGen::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The tip window may open from here; it opens once the activation itself is handled.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    QMetaObject::invokeMethod(&controller_, &ShellController::activated, Qt::QueuedConnection);
}

void AlbrynWebPageGen::closeEvent(QCloseEvent* event) {
  if (!changesSettled(dialogs_)) {
    event->ignore();
    return;
  }
  controller_.exiting();
  storeGeometry();
  event->accept();
  Q_EMIT exited();
}

}  // namespace albryn::shell

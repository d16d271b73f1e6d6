#include "sample_album.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QPainter>
#include <vips/vips8>

#include "album_thumbnail.h"
#include "scripted_dialog_services.h"

namespace albryn::webgen {
namespace {

// A landscape picture in the given colours, so that each one is told apart at a glance.
QImage Landscape(QColor sky, QColor ground, int sunX) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, 300);
  gradient.setColorAt(0, sky.darker(140));
  gradient.setColorAt(1, sky.lighter(130));
  painter.fillRect(0, 0, 640, 300, gradient);
  painter.setBrush(QColor(255, 220, 90));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPoint(sunX, 110), 50, 50);
  painter.fillRect(0, 300, 640, 180, ground);
  return image;
}

// Qt writes no GIF files; libvips does.
bool SaveGif(const QImage& image, const QString& path) {
  const QString png = path + ".png";
  if (!image.save(png)) return false;
  bool saved = true;
  try {
    vips::VImage::new_from_file(QFile::encodeName(png).constData()).gifsave(QFile::encodeName(path).constData());
  } catch (const vips::VError&) {
    saved = false;
  }
  QFile::remove(png);
  return saved;
}

}  // namespace

std::optional<SampleAlbum> MakeSampleAlbum(PageStyle style, bool drivePaths, const QString& picturesFolder,
                                           const QString& outputFolder) {
  const QString pictures = picturesFolder.endsWith('/') ? picturesFolder : picturesFolder + '/';
  if (!QDir().mkpath(pictures) || !QDir().mkpath(outputFolder)) return std::nullopt;
  SampleAlbum album;
  album.input.attributes = InitialPageAttributes();
  album.input.attributes.title = QStringLiteral("Summer Holiday");
  album.input.options = {true, drivePaths, true};
  const struct {
    const char* file;
    const char* name;
    QImage image;
  } samples[] = {
      {"My Pic (1).jpg", "Beach at noon", Landscape(QColor(70, 140, 230), QColor(230, 200, 140), 480)},
      {"hills.jpg", "The hills", Landscape(QColor(90, 160, 210), QColor(60, 140, 60), 160)},
      {"Evening sky.gif", "Evening", Landscape(QColor(200, 90, 60), QColor(50, 40, 60), 320).scaled(320, 240)},
  };
  for (const auto& sample : samples) {
    const QString path = pictures + sample.file;
    if (!(path.endsWith(".gif") ? SaveGif(sample.image, path) : sample.image.save(path))) return std::nullopt;
    album.input.paths << path;
    album.input.displayNames << sample.name;
  }
  const QString background = pictures + "paper texture.jpg";
  QImage paper(64, 64, QImage::Format_RGB32);
  paper.fill(QColor(250, 244, 226));
  if (!paper.save(background)) return std::nullopt;
  album.input.attributes.link.backgroundText = background;
  album.input.attributes.link.backIsColor = false;

  ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(outputFolder + "album.html");
  album.indexPage = outputFolder + "*.html";
  if (!GenerateAlbum(style, album.input, album.state, album.indexPage, {dialogs, MakeAlbumThumbnail, {}}))
    return std::nullopt;
  return album;
}

}  // namespace albryn::webgen

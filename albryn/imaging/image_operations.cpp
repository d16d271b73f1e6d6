/*
 * Carries out the public picture operations, each as a body handed to Run. Run refuses when the
 * image library is not started, gives the body a decoding deadline, and turns any failure into the
 * result text "Error: N", keeping the reason in words for LastImageFailureReason on the same
 * thread. An empty result means success. Pictures come in through JpegSource, and results are
 * encoded in memory before the destination is replaced. Turns try the lossless path on the file's
 * bytes first and re-encode only when that path is refused.
 */
#include "image_operations.h"

#include <QFile>
#include <cmath>
#include <exception>
#include <memory>
#include <vips/vips8>

#include "atomic_file.h"
#include "decode_deadline.h"
#include "encoded_file.h"
#include "image_failure.h"
#include "jpeg_source.h"
#include "library_started.h"
#include "lossless_turn.h"
#include "mapped_file.h"
#include "regular_file.h"

namespace albryn {
namespace {

using imaging::DecodeDeadline;
using imaging::fail;
using imaging::failInLibrary;
using imaging::ImageFailure;
using imaging::JpegSource;
using vips::VImage;

// The quality for re-encoded results; WriteRgbJpegFile passes its caller's quality instead.
constexpr int kJpegQuality = 80;
constexpr double kGamma = 1.3;
constexpr int kMaxSharpenAmount = 1000;
constexpr const char* kTextFont = "Ariel 18";  // 18 points, drawn at 72 dpi: 18 pixels
constexpr int kTextLeft = 10;
constexpr int kTextTop = 10;

// Why this thread's last operation failed, for LastImageFailureReason.
thread_local QString lastFailureReason;

// Callers compare against this text: ThumbnailImageFile detects a NotJpeg failure by matching it.
QString ErrorText(ImageError error) {
  return QStringLiteral("Error: ") + QString::number(static_cast<int>(error));
}

// The reason is stored before the number is returned, so a caller that sees the failure text can
// fetch its words.
QString Failed(const ImageFailure& failure) {
  lastFailureReason = imaging::FailureReason(failure);
  return ErrorText(failure.error);
}

// Runs an operation's body with the deadline of its decoding and turns any failure into the
// result text and the reason. Past the deadline, whatever libvips made of the refused reads is
// left aside: the time is the reason.
template <typename Body>
QString Run(Body&& body) {
  // Cleared first, so a success never leaves an earlier failure's reason behind.
  lastFailureReason.clear();
  if (!imaging::LibraryStarted()) return Failed({ImageError::NotInitialised});
  // Declared outside the try block, so the handlers can still ask whether it passed.
  const DecodeDeadline deadline;
  try {
    body(deadline);
    return QString();
  } catch (const ImageFailure& failure) {
    return Failed(deadline.passed() ? deadline.failure() : failure);
  } catch (const std::exception& thrown) {  // libvips failed while decoding or processing
    // Clears libvips' error buffer, so this message does not remain in it.
    vips_error_clear();
    return Failed(deadline.passed() ? deadline.failure()
                                    : ImageFailure{ImageError::DecodeFailed, 0, QString::fromUtf8(thrown.what())});
  }
}

// Encodes the picture in memory (which decodes and processes the source) and only then
// replaces the destination, so a damaged source never reaches the destination.
void WriteJpeg(const VImage& image, const QString& destination, int quality = kJpegQuality) {
  imaging::EncodeAndReplace(image, destination, ".jpg", VImage::option()->set("Q", quality));
}

void CheckResultSize(double width, double height) {
  // Written as a negation so that NaN fails too. For example, a fraction of 0.0001 on a 3000-pixel
  // side rounds to 0 and fails as BadArgument.
  if (!(width >= 1 && height >= 1)) fail(ImageError::BadArgument);
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    fail(ImageError::TooLarge);
  }
}

}  // namespace

QString ResizeImageFile(const QString& source, const QString& destination, double fraction,
                        int width, int height) {
  return Run([&](const DecodeDeadline& deadline) {
    // A fraction of zero means the given width and height are used as they are. A negative or NaN
    // fraction is refused before the file is opened.
    if (std::isnan(fraction) || fraction < 0) fail(ImageError::BadArgument);
    const JpegSource picture(source, deadline);
    // Halves go to the even neighbour under the default rounding mode.
    const double newWidth = fraction == 0 ? width : std::nearbyint(picture.width() * fraction);
    const double newHeight = fraction == 0 ? height : std::nearbyint(picture.height() * fraction);
    // Both sizes are checked before the casts to int below.
    CheckResultSize(newWidth, newHeight);
    WriteJpeg(picture.thumbnail(static_cast<int>(newWidth), static_cast<int>(newHeight)),
              destination);
  });
}

QString ThumbnailImageFile(const QString& source, const QString& destination, int width,
                           int height) {
  // A fraction of zero resizes to exactly width by height. Every result other than NotJpeg,
  // success included, is returned unchanged.
  const QString result = ResizeImageFile(source, destination, 0, width, height);
  if (result != ErrorText(ImageError::NotJpeg)) return result;
  // Only a regular file that was read and found not to be a JPEG gets here.
  return Run([&](const DecodeDeadline& deadline) {
    // The requested size is refused before anything is loaded.
    CheckResultSize(width, height);
    const QByteArray path = QFile::encodeName(source);
    // fail_on error makes damaged data an error, not a warning.
    const auto load = VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
    VImage picture;
    try {
      // Any file libvips cannot load is reported as NotJpeg, with libvips' words.
      picture = VImage::new_from_file(path.constData(), load);
    } catch (const vips::VError& thrown) {
      failInLibrary(ImageError::NotJpeg, thrown);
    }
    // The source's own size is checked before the thumbnail decodes it.
    CheckResultSize(picture.width(), picture.height());
    // Reading through the deadline's source stops decoding at the deadline. VIPS_SIZE_FORCE gives
    // exactly width by height, whatever the source's proportions.
    VImage thumbnail = VImage::thumbnail_source(deadline.source(imaging::RegularFile(source)), width,
                                                VImage::option()
                                                    ->set("height", height)
                                                    ->set("size", VIPS_SIZE_FORCE)
                                                    ->set("fail_on", VIPS_FAIL_ON_ERROR));
    // JPEG holds no alpha, so transparency is flattened onto white (255).
    if (thumbnail.has_alpha())
      thumbnail = thumbnail.flatten(VImage::option()->set("background", std::vector<double>{255}));
    WriteJpeg(thumbnail.colourspace(VIPS_INTERPRETATION_sRGB), destination);
  });
}

QString PlanTurn(const QString& source, Turn turn, TurnPlan& plan) {
  // Reset first, so a failure leaves an empty plan.
  plan = {};
  return Run([&](const DecodeDeadline&) {
    const imaging::RegularFile file(source);
    const imaging::MappedFile bytes(file);
    const imaging::LosslessPlan lossless = imaging::PlanLosslessTurn(bytes.data(), bytes.size(), turn);
    // The third value is the trimmed result only when a lossless turn is possible; otherwise it
    // repeats the whole one.
    plan = {lossless.possible, lossless.whole, lossless.possible ? lossless.trimmed : lossless.whole};
  });
}

QString TurnImageFile(const QString& source, const QString& destination, Turn turn, PartialBlocks partial,
                      bool* lossless) {
  // Reset first, so every failure and every re-encoded result report false.
  if (lossless) *lossless = false;
  return Run([&](const DecodeDeadline& deadline) {
    const JpegSource picture(source, deadline);
    const imaging::MappedFile bytes(picture.file());
    const imaging::LosslessPlan plan = imaging::PlanLosslessTurn(bytes.data(), bytes.size(), turn);
    // The lossless path is taken when it is exact, or when the caller lets partial blocks be
    // trimmed.
    if (plan.possible && (plan.exact || partial == PartialBlocks::Trim)) {
      const std::string turned = imaging::TurnLosslessly(bytes.data(), bytes.size(), plan, deadline);
      // The turned bytes are written as they are, with no re-encoding.
      imaging::ReplaceFileAtomically(destination, turned.data(), turned.size());
      if (lossless) *lossless = true;
      return;
    }
    VImage upright = picture.upright(true);
    switch (turn) {
      case Turn::Right90: upright = upright.rot(VIPS_ANGLE_D90); break;
      case Turn::Rotate180: upright = upright.rot(VIPS_ANGLE_D180); break;
      case Turn::Left90: upright = upright.rot(VIPS_ANGLE_D270); break;
      case Turn::FlipHorizontal: upright = upright.flip(VIPS_DIRECTION_HORIZONTAL); break;
      case Turn::FlipVertical: upright = upright.flip(VIPS_DIRECTION_VERTICAL); break;
    }
    WriteJpeg(upright, destination);
  });
}

QString RotateImageFile(const QString& source, const QString& destination, int code) {
  // Code 0, 1 and 2 map to these turns in order.
  static constexpr Turn kTurns[] = {Turn::Right90, Turn::Rotate180, Turn::Left90};
  if (code < 0 || code > 2) {
    // A bad code still goes through Run. When the library is not started, that failure
    // (NotInitialised) wins over BadArgument.
    return Run([](const DecodeDeadline&) { fail(ImageError::BadArgument); });
  }
  return TurnImageFile(source, destination, kTurns[code]);
}

QString GrayscaleImageFile(const QString& source, const QString& destination) {
  return Run([&](const DecodeDeadline& deadline) {
    const JpegSource picture(source, deadline);
    // The picture is converted to B_W and then back to sRGB, so the JPEG holds the grey picture in
    // three bands.
    const VImage gray = picture.upright(false).colourspace(VIPS_INTERPRETATION_B_W);
    WriteJpeg(gray.colourspace(VIPS_INTERPRETATION_sRGB), destination);
  });
}

QString SharpenImageFile(const QString& source, const QString& destination, int amount) {
  return Run([&](const DecodeDeadline& deadline) {
    // An amount of zero re-encodes the picture unsharpened. For example, amount 100 gives m1 5 and
    // m2 10.
    if (amount < 0 || amount > kMaxSharpenAmount) fail(ImageError::BadArgument);
    const JpegSource picture(source, deadline);
    VImage image = picture.upright(false);
    if (amount > 0) {
      image = image.sharpen(VImage::option()
                                ->set("sigma", 1.0)
                                ->set("m1", amount / 20.0)
                                ->set("m2", amount / 10.0));
    }
    WriteJpeg(image, destination);
  });
}

QString GammaCorrectImageFile(const QString& source, const QString& destination) {
  return Run([&](const DecodeDeadline& deadline) {
    const JpegSource picture(source, deadline);
    WriteJpeg(picture.upright(false).gamma(VImage::option()->set("exponent", kGamma)),
              destination);
  });
}

QString DrawTextOnImageFile(const QString& source, const QString& destination,
                            const QString& text) {
  return Run([&](const DecodeDeadline& deadline) {
    const JpegSource picture(source, deadline);
    VImage image = picture.upright(false);
    // Empty or whitespace-only text adds nothing, but the picture is still re-encoded.
    if (!text.trimmed().isEmpty()) {
      // The text is rendered as markup: escaping keeps "<" and "&" plain characters.
      const std::unique_ptr<char, decltype(&g_free)> markup(
          g_markup_escape_text(text.toUtf8().constData(), -1), &g_free);
      // The rendered text is a one-band coverage mask. embed places it at (10, 10) on a canvas the
      // picture's size.
      const VImage coverage =
          VImage::text(markup.get(), VImage::option()->set("font", kTextFont)->set("dpi", 72))
              .embed(kTextLeft, kTextTop, image.width(), image.height());
      // Blending uses the coverage as a weight between red and the picture, so glyph edges mix
      // smoothly.
      image = coverage.ifthenelse(std::vector<double>{255, 0, 0}, image,
                                  VImage::option()->set("blend", true));
    }
    WriteJpeg(image, destination);
  });
}

QString WriteRgbJpegFile(const QByteArray& rgb, int width, int height, int quality, const QString& destination) {
  return Run([&](const DecodeDeadline&) {
    CheckResultSize(width, height);
    // The buffer must hold exactly three bytes per pixel; for example, 4 by 2 needs 24. qsizetype
    // keeps the product from overflowing int.
    if (quality < 1 || quality > 100 || rgb.size() != qsizetype(width) * height * 3) fail(ImageError::BadArgument);
    // The image reads straight from rgb, which stays alive because the encoding finishes inside
    // this body.
    const VImage image = VImage::new_from_memory(const_cast<char*>(rgb.constData()), std::size_t(rgb.size()), width,
                                                 height, 3, VIPS_FORMAT_UCHAR);
    // The bands are tagged as sRGB, so the encoder treats them as colour.
    WriteJpeg(image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)), destination, quality);
  });
}

// This is the reason for this thread's most recent operation; it is empty after a success.
QString LastImageFailureReason() { return lastFailureReason; }

QString GetImageFileSize(const QString& source, int& width, int& height) {
  // Zeroed first, so a failure leaves 0 by 0.
  width = 0;
  height = 0;
  return Run([&](const DecodeDeadline& deadline) {
    const JpegSource picture(source, deadline);
    width = picture.width();
    height = picture.height();
  });
}

}  // namespace albryn

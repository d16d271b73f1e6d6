#include "lossless_turn.h"

#include <memory>
#include <turbojpeg.h>

#include "child_run.h"
#include "decode_deadline.h"
#include "image_failure.h"
#include "jpeg_exif.h"
#include "jpeg_structure.h"

namespace albryn::imaging {
namespace {

// Each transform as a matrix on coordinates centred on the picture (y grows downwards):
// (u, v) becomes (a u + b v, c u + d v). Listed in libjpeg-turbo's TJXOP order.
struct Matrix {
  int a, b, c, d;
  bool operator==(const Matrix&) const = default;
};
constexpr Matrix kTransforms[TJ_NUMXOP] = {
    {1, 0, 0, 1},    // none
    {-1, 0, 0, 1},   // flip horizontally
    {1, 0, 0, -1},   // flip vertically
    {0, 1, 1, 0},    // transpose
    {0, -1, -1, 0},  // transverse
    {0, -1, 1, 0},   // right by 90 degrees
    {-1, 0, 0, -1},  // 180 degrees
    {0, 1, -1, 0},   // left by 90 degrees
};

// What turns a stored picture of EXIF orientation 1 to 8 upright.
constexpr int kUpright[9] = {TJXOP_NONE, TJXOP_NONE, TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                             TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};

int TransformOf(Turn turn) {
  switch (turn) {
    case Turn::Right90: return TJXOP_ROT90;
    case Turn::Rotate180: return TJXOP_ROT180;
    case Turn::Left90: return TJXOP_ROT270;
    case Turn::FlipHorizontal: return TJXOP_HFLIP;
    case Turn::FlipVertical: return TJXOP_VFLIP;
  }
  return TJXOP_NONE;
}

// `second` after `first`.
int Compose(int second, int first) {
  const Matrix& s = kTransforms[second];
  const Matrix& f = kTransforms[first];
  const Matrix product{s.a * f.a + s.b * f.c, s.a * f.b + s.b * f.d, s.c * f.a + s.d * f.c, s.c * f.b + s.d * f.d};
  for (int op = 0; op < TJ_NUMXOP; ++op)
    if (kTransforms[op] == product) return op;
  return TJXOP_NONE;  // not reached: the eight form a group
}

bool SwapsSides(int op) { return kTransforms[op].b != 0; }
// Which edges of the stored picture the transform has to move to the top or the left, where a
// partial block cannot go.
bool MovesRightEdge(int op) { return kTransforms[op].a + kTransforms[op].c < 0; }
bool MovesBottomEdge(int op) { return kTransforms[op].b + kTransforms[op].d < 0; }

struct Handle {
  tjhandle handle = tjInitTransform();
  ~Handle() {
    if (handle) tjDestroy(handle);
  }
};

// In the child: the transform, with libjpeg-turbo's own scan limit and any warning (damaged
// data) taken as an error.
bool Transform(const unsigned char* jpeg, std::size_t size, const LosslessPlan& plan, std::string& out) {
  const Handle transformer;
  if (!transformer.handle) return false;
  tjtransform transform{};
  transform.op = plan.operation;
  transform.options = (plan.exact ? TJXOPT_PERFECT : TJXOPT_TRIM) | (plan.progressive ? TJXOPT_PROGRESSIVE : 0);
  unsigned char* result = nullptr;
  unsigned long resultSize = 0;
  if (tjTransform(transformer.handle, jpeg, size, 1, &result, &resultSize, &transform,
                  TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    out = tjGetErrorStr2(transformer.handle);
    tjFree(result);
    return false;
  }
  out.assign(reinterpret_cast<const char*>(result), resultSize);
  tjFree(result);
  return true;
}

}  // namespace

LosslessPlan PlanLosslessTurn(const unsigned char* jpeg, std::size_t size, Turn turn) {
  LosslessPlan plan;
  plan.progressive = CheckJpegBytes(jpeg, size).progressive;
  const std::optional<int> orientation = ReadExifOrientation(jpeg, size);
  const Handle reader;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (!orientation || !reader.handle ||
      tjDecompressHeader3(reader.handle, jpeg, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colourspace) != 0 ||
      subsampling < 0 || subsampling >= TJ_NUMSAMP) {
    return plan;
  }
  plan.operation = Compose(TransformOf(turn), kUpright[*orientation]);
  const int blockWidth = tjMCUWidth[subsampling];
  const int blockHeight = tjMCUHeight[subsampling];
  const int keptWidth = MovesRightEdge(plan.operation) ? width - width % blockWidth : width;
  const int keptHeight = MovesBottomEdge(plan.operation) ? height - height % blockHeight : height;
  plan.possible = keptWidth > 0 && keptHeight > 0;
  plan.exact = keptWidth == width && keptHeight == height;
  const bool swaps = SwapsSides(plan.operation);
  plan.whole = swaps ? QSize(height, width) : QSize(width, height);
  plan.trimmed = swaps ? QSize(keptHeight, keptWidth) : QSize(keptWidth, keptHeight);
  return plan;
}

std::string TurnLosslessly(const unsigned char* jpeg, std::size_t size, const LosslessPlan& plan,
                           const DecodeDeadline& deadline) {
  // Moved coefficients take about the room of the source; a product far beyond it is wrong.
  const std::size_t maxBytes = 4 * size + (1 << 20);
  ChildResult result = RunInChild([&](std::string& out) { return Transform(jpeg, size, plan, out); },
                                  deadline.end(), maxBytes);
  if (result.kind == ChildResult::Kind::TimedOut) {
    deadline.markPassed();
    throw deadline.failure();
  }
  if (result.kind == ChildResult::Kind::Failed) failBecause(ImageError::DecodeFailed, QString::fromStdString(result.bytes));
  std::string& turned = result.bytes;
  auto* bytes = reinterpret_cast<unsigned char*>(turned.data());
  if (!ResetExifAfterTurn(bytes, turned.size(), plan.trimmed.width(), plan.trimmed.height()))
    failBecause(ImageError::DecodeFailed, QStringLiteral("its EXIF data is broken"));
  const JpegFrameSize frame = CheckJpegBytes(bytes, turned.size());
  if (QSize(frame.width, frame.height) != plan.trimmed)
    failBecause(ImageError::DecodeFailed, QStringLiteral("the turned picture came out at the wrong size"));
  return std::move(turned);
}

}  // namespace albryn::imaging

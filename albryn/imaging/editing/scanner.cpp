#include "scanner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace albryn::imaging {
namespace {

ScanError ErrorOf(SANE_Status status) {
  return {static_cast<int>(status), QString::fromLocal8Bit(sane_strstatus(status))};
}

// SANE backends stop their reader thread with an asynchronous cancel. The first thread that
// ends by unwinding in a process loads the unwinder with dlopen, under the loader's lock; a reader
// cancelled inside that load dies holding the lock, and the next sane_exit (dlclose) waits for
// ever. One thread that ends with pthread_exit before any scan loads the unwinder beforehand.
void LoadThreadUnwinderOnce() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, [](void*) -> void* { pthread_exit(nullptr); }, nullptr) == 0)
      pthread_join(thread, nullptr);
  });
}

// SANE from start to stop, for one call.
class SaneStarted {
 public:
  SaneStarted() : status_((LoadThreadUnwinderOnce(), sane_init(nullptr, nullptr))) {}
  ~SaneStarted() {
    if (status_ == SANE_STATUS_GOOD) sane_exit();
  }
  SaneStarted(const SaneStarted&) = delete;
  SaneStarted& operator=(const SaneStarted&) = delete;
  SANE_Status status() const { return status_; }

 private:
  SANE_Status status_;
};

// One call uses SANE at a time, from sane_init to sane_exit, in the whole process. A backend
// whose own stop never returns keeps its turn, and a later call then fails after a short wait
// instead of waiting with it. A semaphore, because the turn may end on another thread.
class SaneTurn {
 public:
  SaneTurn() : held_(Turns().try_acquire_for(std::chrono::seconds(5))) {}
  ~SaneTurn() {
    if (held_) Turns().release();
  }
  SaneTurn(SaneTurn&& other) noexcept : held_(std::exchange(other.held_, false)) {}
  SaneTurn(const SaneTurn&) = delete;
  SaneTurn& operator=(const SaneTurn&) = delete;
  SaneTurn& operator=(SaneTurn&&) = delete;
  bool held() const { return held_; }

 private:
  static std::binary_semaphore& Turns() {
    static std::binary_semaphore turns{1};
    return turns;
  }
  bool held_;
};

ScanError SaneStillBusy() {
  return {int(SANE_STATUS_DEVICE_BUSY),
          QStringLiteral("The scanner has not finished its last scan; restart Albryn to scan again.")};
}

// A field of a device's description on one line and of bounded length: backends pass on what
// network scanners and USB devices report about themselves.
QString DescriptionField(const char* text) {
  constexpr qsizetype kLongest = 80;
  return QString::fromLocal8Bit(text ? text : "").simplified().left(kLongest);
}

QList<ScanDevice> DevicesNow(SANE_Status& status) {
  const SANE_Device** found = nullptr;
  status = sane_get_devices(&found, SANE_FALSE);
  QList<ScanDevice> devices;
  for (int i = 0; status == SANE_STATUS_GOOD && found && found[i] && i < kMaxScanDevices; ++i) {
    const SANE_Device& d = *found[i];
    devices.append({QString::fromLocal8Bit(d.name), QStringLiteral("%1 %2 (%3)").arg(DescriptionField(d.vendor),
                                                                                   DescriptionField(d.model),
                                                                                   DescriptionField(d.type))});
  }
  return devices;
}

// Asks for colour when the device's scan mode offers it; a device without the choice keeps
// its own.
void PreferColour(SANE_Handle handle) {
  for (SANE_Int option = 1;; ++option) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, option);
    if (!d) return;
    if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_MODE) != 0) continue;
    if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST ||
        !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap)) {
      return;
    }
    for (const SANE_String_Const* mode = d->constraint.string_list; *mode; ++mode) {
      if (std::strcmp(*mode, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
        std::vector<char> value(std::max(static_cast<std::size_t>(d->size), std::strlen(*mode) + 1), 0);
        std::strcpy(value.data(), *mode);
        sane_control_option(handle, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
        return;
      }
    }
    return;
  }
}

struct Frame {
  SANE_Parameters parameters{};
  std::vector<unsigned char> data;
  int lines() const { return parameters.bytes_per_line > 0 ? int(data.size() / parameters.bytes_per_line) : 0; }
};

// Sample i of a line, as 0..255.
int SampleAt(const unsigned char* line, int i, int depth) {
  if (depth == 16) {
    std::uint16_t value;
    std::memcpy(&value, line + 2 * i, 2);
    return value >> 8;
  }
  if (depth == 1) return (line[i / 8] >> (7 - i % 8)) & 1 ? 0 : 255;  // 1 is black
  return line[i];
}

// A frame this reader can turn into pixels: a known format and depth, and lines long enough for
// their samples.
bool Supported(const SANE_Parameters& p) {
  if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
  if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || (p.format == SANE_FRAME_RGB && p.depth == 1)) return false;
  const long long samples = static_cast<long long>(p.pixels_per_line) * (p.format == SANE_FRAME_RGB ? 3 : 1);
  return (samples * p.depth + 7) / 8 <= p.bytes_per_line;
}

// The picture of the frames read; null when they do not fit together or hold no line.
QImage Compose(const std::vector<Frame>& frames) {
  const int width = frames.front().parameters.pixels_per_line;
  int height = frames.front().lines();
  for (const Frame& f : frames) {
    if (f.parameters.pixels_per_line != width) return {};
    height = std::min(height, f.lines());
  }
  if (height <= 0) return {};
  QImage picture(width, height, QImage::Format_RGB888);
  for (const Frame& f : frames) {
    const SANE_Parameters& p = f.parameters;
    for (int y = 0; y < height; ++y) {
      const unsigned char* line = f.data.data() + std::size_t(y) * p.bytes_per_line;
      unsigned char* out = picture.scanLine(y);
      for (int x = 0; x < width; ++x) {
        switch (p.format) {
          case SANE_FRAME_GRAY: out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = SampleAt(line, x, p.depth); break;
          case SANE_FRAME_RGB:
            for (int c = 0; c < 3; ++c) out[3 * x + c] = SampleAt(line, 3 * x + c, p.depth);
            break;
          case SANE_FRAME_RED: out[3 * x] = SampleAt(line, x, p.depth); break;
          case SANE_FRAME_GREEN: out[3 * x + 1] = SampleAt(line, x, p.depth); break;
          case SANE_FRAME_BLUE: out[3 * x + 2] = SampleAt(line, x, p.depth); break;
        }
      }
    }
  }
  return picture;
}

ScanError TooManyFrames() {
  return {int(SANE_STATUS_IO_ERROR),
          QStringLiteral("The scanner kept sending frames after the last one a picture has; the scan was stopped.")};
}

}  // namespace

QString DurationText(std::chrono::milliseconds span) {
  const long long seconds = (span.count() + 999) / 1000;
  const bool minutes = seconds >= 60 && seconds % 60 == 0;
  const long long count = minutes ? seconds / 60 : seconds;
  return QStringLiteral("%1 %2%3").arg(count).arg(minutes ? "minute" : "second", count == 1 ? "" : "s");
}

ScanOutcome ScanTimedOut(std::chrono::milliseconds limit) {
  return {ScanOutcome::Kind::TimedOut,
          {},
          {0, QStringLiteral("The scan stopped at its time limit of %1: the scanner did not send the whole picture "
                             "in time. Nothing was acquired.")
                  .arg(DurationText(limit))}};
}

DeviceList ListScanDevices() {
  const SaneTurn turn;
  if (!turn.held()) return {{}, SaneStillBusy()};
  const SaneStarted sane;
  if (sane.status() != SANE_STATUS_GOOD) return {{}, ErrorOf(sane.status())};
  SANE_Status status = SANE_STATUS_GOOD;
  DeviceList list{DevicesNow(status), std::nullopt};
  if (status != SANE_STATUS_GOOD) list.error = ErrorOf(status);
  return list;
}

void ScanJob::cancel() { cancelled_ = true; }

ScanOutcome ScanJob::run(const QString& deviceName) {
  const Deadline deadline = std::chrono::steady_clock::now() + limits_.time;
  SaneTurn turn;
  if (!turn.held()) return {ScanOutcome::Kind::Failed, {}, SaneStillBusy()};
  auto sane = std::make_unique<SaneStarted>();
  if (sane->status() != SANE_STATUS_GOOD) return {ScanOutcome::Kind::Failed, {}, ErrorOf(sane->status())};
  void* handle = nullptr;
  ScanOutcome outcome = scanFrom(deviceName, deadline, handle);
  // Stopping a backend joins its reader thread, which some backends cancel asynchronously; one
  // killed inside malloc can never be joined. The outcome is known by now, so the stop runs on
  // a thread of its own, keeping SANE in use until it returns.
  std::thread([turn = std::move(turn), sane = std::move(sane), handle]() mutable {
    if (handle) {
      sane_cancel(handle);
      sane_close(handle);
    }
    sane.reset();
  }).detach();
  return outcome;
}

ScanOutcome ScanJob::scanFrom(const QString& deviceName, Deadline deadline, void*& openHandle) {
  using Kind = ScanOutcome::Kind;
  SANE_Status status = SANE_STATUS_GOOD;
  const QList<ScanDevice> devices = DevicesNow(status);
  if (status != SANE_STATUS_GOOD) return {Kind::Failed, {}, ErrorOf(status)};
  if (devices.isEmpty()) return {Kind::NoDevice, {}, {}};
  QString chosen = devices.front().name;
  for (const ScanDevice& d : devices) {
    if (d.name == deviceName) chosen = d.name;
  }

  SANE_Handle handle = nullptr;
  status = sane_open(chosen.toLocal8Bit().constData(), &handle);
  if (status != SANE_STATUS_GOOD) return {Kind::Failed, {}, ErrorOf(status)};
  openHandle = handle;
  PreferColour(handle);

  // Frames until the last one, at most the limit's number, each read while the time lasts. A
  // scan stopped early gives no picture, so nothing half-read reaches the clipboard or preview.
  std::vector<Frame> frames;
  ScanOutcome outcome{Kind::Picture, {}, {}};
  std::vector<unsigned char> chunk(1 << 16);
  bool timedOut = false;
  const auto stopping = [&] { return cancelled_ || (timedOut = std::chrono::steady_clock::now() >= deadline); };
  for (bool last = false; !last && outcome.kind == Kind::Picture;) {
    if (int(frames.size()) >= limits_.frames) {
      outcome = {Kind::Failed, {}, TooManyFrames()};
      break;
    }
    status = stopping() ? SANE_STATUS_CANCELLED : sane_start(handle);
    Frame frame;
    if (status == SANE_STATUS_GOOD) status = sane_get_parameters(handle, &frame.parameters);
    if (status == SANE_STATUS_GOOD && !Supported(frame.parameters)) status = SANE_STATUS_UNSUPPORTED;
    const SANE_Parameters& p = frame.parameters;
    const std::size_t limit =
        status == SANE_STATUS_GOOD ? std::size_t(kMaxScanPixels / p.pixels_per_line + 1) * p.bytes_per_line : 0;
    while (status == SANE_STATUS_GOOD) {
      SANE_Int length = 0;
      status = stopping() ? SANE_STATUS_CANCELLED : sane_read(handle, chunk.data(), SANE_Int(chunk.size()), &length);
      if (status == SANE_STATUS_GOOD) {
        frame.data.insert(frame.data.end(), chunk.data(), chunk.data() + length);
        if (frame.data.size() > limit) status = SANE_STATUS_NO_MEM;
      }
    }
    if (status == SANE_STATUS_EOF) {
      last = p.last_frame;
      frames.push_back(std::move(frame));
    } else if (status == SANE_STATUS_CANCELLED) {
      outcome = timedOut ? ScanTimedOut(limits_.time) : ScanOutcome{Kind::Cancelled, {}, {}};
    } else {
      outcome = {Kind::Failed, {}, ErrorOf(status)};
    }
  }
  if (outcome.kind == Kind::Picture) {
    outcome.picture = Compose(frames);
    if (outcome.picture.isNull()) outcome = {Kind::Failed, {}, ErrorOf(SANE_STATUS_IO_ERROR)};
  }
  return outcome;
}

}  // namespace albryn::imaging

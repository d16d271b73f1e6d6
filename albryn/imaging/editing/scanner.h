#pragma once
// Picture import from a scanner or camera through SANE. Every call starts SANE and stops it
// again, so that a device plugged in meanwhile is seen. SANE reads its configuration from
// SANE_CONFIG_DIR when set (tests enable its "test" backend there).
#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace albryn::imaging {

struct ScanDevice {
  QString name;         // what SANE opens it by, "test:0"
  QString description;  // vendor, model and kind on one line, for the chooser
};

// The most devices listed; more would come only from a misbehaving backend.
inline constexpr int kMaxScanDevices = 100;

// A SANE failure: its status number and text.
struct ScanError {
  int status = 0;
  QString description;
};

struct ScanOutcome {
  enum class Kind { Picture, NoDevice, Cancelled, TimedOut, Failed };
  Kind kind = Kind::Failed;
  QImage picture;  // for Picture: RGB, at the size the device delivered
  ScanError error;  // for Failed; for TimedOut its description says so
};

// How long a scan may take, and how many frames a picture may come in (one for grey or colour,
// three for a three-pass scanner).
struct ScanLimits {
  std::chrono::milliseconds time = std::chrono::minutes(10);
  int frames = 3;
};

// A time limit in words: "10 minutes", "2 seconds" (whole seconds, rounded up).
QString DurationText(std::chrono::milliseconds span);

// The outcome of a scan stopped at its time limit.
ScanOutcome ScanTimedOut(std::chrono::milliseconds limit);

// The devices SANE finds; the error when SANE cannot be started or asked.
struct DeviceList {
  QList<ScanDevice> devices;
  std::optional<ScanError> error;
};
DeviceList ListScanDevices();

// The largest picture accepted from a device.
inline constexpr long long kMaxScanPixels = 100'000'000;

// One scan. run() blocks its thread until the picture is read, and may be cancelled from any
// other thread; a cancelled scan ends after the device's current read, and so does one past its
// time limit.
class ScanJob {
 public:
  explicit ScanJob(ScanLimits limits = {}) : limits_(limits) {}

  // Scans from the named device, or from the first one found when the name is empty or names no
  // device found now. Colour is chosen where the device offers it; its other settings are its own.
  // A device that sends more frames than the limit fails. Returns as soon as the outcome is
  // known; the device is stopped and SANE left afterwards.
  ScanOutcome run(const QString& deviceName);
  void cancel();

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  // openHandle receives the device once it is open, for the stop after the scan.
  ScanOutcome scanFrom(const QString& deviceName, Deadline deadline, void*& openHandle);

  ScanLimits limits_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace albryn::imaging

#pragma once
// The secrets of one service in the desktop keyring (the Secret Service, or KWallet on KDE),
// through QtKeychain. Its jobs answer asynchronously; each call here waits for its job in a
// local event loop, never longer than the time limit, so the caller gets an answer in time and
// the window keeps repainting meanwhile.
#include <QString>
#include <chrono>
#include <optional>

namespace QKeychain {
class Job;
}

namespace albryn::secrets {

class Keyring {
 public:
  enum class Status { Done, NotFound, Failed };
  struct Answer {
    Status status = Status::Failed;
    QString secret;   // what a read found
    QString problem;  // why it failed
  };

  explicit Keyring(QString service, std::chrono::milliseconds limit = std::chrono::seconds(20));

  const QString& service() const { return service_; }

  // Whether a keyring answers on this desktop; asked once (a lookup of a key nobody stores).
  // False for good once a job ran out of time or found no keyring: later jobs would only wait
  // behind the stuck one or fail the same way.
  bool available();

  Answer read(const QString& key);
  // Done, or Failed when the keyring did not take the secret.
  Answer write(const QString& key, const QString& secret);
  // Done also when there was nothing to remove.
  Answer remove(const QString& key);

 private:
  // Starts the job and waits for its answer; the job deletes itself when it finishes, also
  // after the wait has given up on it.
  Answer run(QKeychain::Job* job);

  QString service_;
  std::chrono::milliseconds limit_;
  std::optional<bool> available_;
};

}  // namespace albryn::secrets

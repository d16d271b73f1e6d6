#include "keyring.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace albryn::secrets {

namespace {

// A key no one stores: looking it up tells whether a keyring answers.
const QString kProbeKey = QStringLiteral("Albryn keyring check");

}  // namespace

Keyring::Keyring(QString service, std::chrono::milliseconds limit)
    : service_(std::move(service)), limit_(limit) {}

bool Keyring::available() {
  if (!available_) available_ = read(kProbeKey).status != Status::Failed;
  return *available_;
}

Keyring::Answer Keyring::read(const QString& key) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setKey(key);
  return run(job);
}

Keyring::Answer Keyring::write(const QString& key, const QString& secret) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setKey(key);
  job->setTextData(secret);
  return run(job);
}

Keyring::Answer Keyring::remove(const QString& key) {
  auto* job = new QKeychain::DeletePasswordJob(service_);
  job->setKey(key);
  Answer answer = run(job);
  if (answer.status == Status::NotFound) answer.status = Status::Done;
  return answer;
}

Keyring::Answer Keyring::run(QKeychain::Job* job) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  if (available_ == false) {
    delete job;
    return {Status::Failed, {}, QStringLiteral("No desktop keyring is available.")};
  }
  Answer answer{Status::Failed, {}, QStringLiteral("The desktop keyring did not answer in time.")};
  bool finished = false;
  // Declared after the answer, so the loop (and with it the connection) goes first.
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
    finished = true;
    switch (done->error()) {
      case QKeychain::NoError:
        answer.status = Status::Done;
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done))
          answer.secret = reading->textData();
        break;
      case QKeychain::EntryNotFound:
        answer.status = Status::NotFound;
        break;
      default:
        answer.status = Status::Failed;
        answer.problem = done->errorString();
        if (done->error() == QKeychain::NoBackendAvailable) available_ = false;
        break;
    }
    loop.quit();
  });
  QTimer::singleShot(limit_, &loop, &QEventLoop::quit);
  job->start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) available_ = false;
  return answer;
}

}  // namespace albryn::secrets

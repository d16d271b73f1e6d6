#include "thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <map>
#include <optional>

#include "file_set.h"
#include "paths.h"

namespace albryn::webgen {

namespace {

// GIF pictures get no thumbnail.
bool IsGif(const ImageRecord& record) { return record.extension.toLower() == QStringLiteral(".gif"); }

// The pictures that write one thumbnail file, in list order.
struct ThumbnailJob {
  QString destination;
  std::vector<size_t> records;
};

// The jobs, and in `taken` the records whose thumbnail would replace a picture of the album.
std::vector<ThumbnailJob> PlanJobs(const std::vector<ImageRecord>& records,
                                   const QString& outputFolder, bool autoSpace,
                                   std::vector<char>& taken) {
  std::vector<ThumbnailJob> jobs;
  std::map<QString, size_t> jobOf;
  FileSet pictures;
  for (const ImageRecord& r : records) pictures.add(r.sourcePath());
  for (size_t i = 0; i < records.size(); ++i) {
    const ImageRecord& r = records[i];
    if (IsGif(r)) continue;
    const QString destination = ThumbnailFileFor(r, outputFolder, autoSpace, pictures);
    if (destination.isEmpty()) {
      taken[i] = 1;
      continue;
    }
    auto [it, added] = jobOf.try_emplace(destination, jobs.size());
    if (added) jobs.push_back({destination, {}});
    jobs[it->second].records.push_back(i);
  }
  return jobs;
}

void WaitWithProgress(QFuture<void>& future, std::atomic<int>& done, int total,
                      const ThumbnailProgress& progress) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    future.waitForFinished();
    return;
  }
  QFutureWatcher<void> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &loop,
                   [&] { if (progress) progress(done.load(), total); });
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  if (!future.isFinished()) loop.exec();
  future.waitForFinished();
}

}  // namespace

QString ThumbnailFileFor(const ImageRecord& record, const QString& outputFolder, bool autoSpaceReplacement,
                         const FileSet& albumPictures) {
  if (IsGif(record)) return {};
  const QString file = outputFolder + ThumbnailBaseFor(record, autoSpaceReplacement) + record.extension;
  return albumPictures.contains(file) ? QString() : file;
}

QString ThumbnailBaseFor(const ImageRecord& record, bool autoSpaceReplacement) {
  return MakeWebName(QStringLiteral("thumb") + record.baseName, autoSpaceReplacement);
}

std::vector<ThumbnailFailure> MakeThumbnails(std::vector<ImageRecord>& records,
                                             const QString& outputFolder, bool autoSpaceReplacement,
                                             const ResizeFunction& resize,
                                             const ThumbnailProgress& progress) {
  std::vector<char> taken(records.size(), 0);
  std::vector<ThumbnailJob> jobs = PlanJobs(records, outputFolder, autoSpaceReplacement, taken);
  int total = 0;
  for (const ThumbnailJob& job : jobs) total += int(job.records.size());
  if (progress) progress(0, total);

  // Each worker touches only its own records' entries of `results` (empty: made).
  std::vector<std::optional<QString>> results(records.size());
  std::atomic<int> done = 0;
  const auto work = [&](const ThumbnailJob& job) {
    for (const size_t i : job.records) {
      const ImageRecord& r = records[i];
      results[i] =
          resize(r.sourcePath(), job.destination, 0.0, r.thumbnailWidth, r.thumbnailHeight);
      ++done;
    }
  };
  // A pool of their own: Qt paints with the global pool's threads, and a window waiting for
  // them while thumbnails fill that pool would not be drawn until all are made. One thread more
  // than there are cores: a thread waits now and then (for the disk, when a thumbnail replaces
  // an older one, or between the steps of its picture's decoding), and the extra one keeps
  // every core busy meanwhile, for a few megabytes of memory.
  QThreadPool pool;
  pool.setMaxThreadCount(QThread::idealThreadCount() + 1);
  QFuture<void> future = QtConcurrent::map(&pool, jobs, work);
  WaitWithProgress(future, done, total, progress);
  if (progress) progress(done.load(), total);

  std::vector<ThumbnailFailure> failures;
  for (size_t i = 0; i < records.size(); ++i) {
    if (taken[i]) failures.push_back({records[i].sourcePath(), kThumbnailNameTaken});
    if (!results[i]) continue;  // a GIF, or not made
    if (results[i]->isEmpty())
      records[i].thumbnailBase = ThumbnailBaseFor(records[i], autoSpaceReplacement);
    else
      failures.push_back({records[i].sourcePath(), *results[i]});
  }
  return failures;
}

}  // namespace albryn::webgen

#include "thumbnails.h"

#include <atomic>
#include <map>
#include <optional>

#include "file_set.h"
#include "paths.h"
#include "picture_pool.h"
#include "thumbnail_record.h"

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

// Whether the job's thumbnail is still the one it would make: one picture writes it, and the
// record says it came from that very file, unchanged since, at this size and shape, and the
// thumbnail is still the file written then.
bool StillRight(const ThumbnailJob& job, const std::vector<ImageRecord>& records,
                const ThumbnailRecord& record, const QString& fileName, const QString& shape) {
  if (job.records.size() != 1) return false;
  const ImageRecord& r = records[job.records.front()];
  const ThumbnailEntry* entry = record.stillRight(fileName, r.sourcePath(), shape);
  return entry && entry->width == r.thumbnailWidth && entry->height == r.thumbnailHeight;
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

QString CheckingText(const ThumbnailCount& count) {
  return QStringLiteral("Checking %1 pictures\u2026").arg(count.pictures);
}

QString MakingText(const ThumbnailCount& count) {
  return QStringLiteral("%1 unchanged, making %2 thumbnails").arg(count.unchanged).arg(count.toMake);
}

QString ProgressText(const ThumbnailCount& count) {
  if (count.checking) return CheckingText(count);
  return CheckingText(count) + u' ' + MakingText(count) +
         QStringLiteral(": %1 of %2 done").arg(count.done).arg(count.toMake);
}

ThumbnailOutcome MakeThumbnails(std::vector<ImageRecord>& records, const QString& outputFolder,
                                bool autoSpaceReplacement, const ResizeFunction& resize,
                                const ThumbnailRun& run) {
  std::vector<char> taken(records.size(), 0);
  const std::vector<ThumbnailJob> jobs = PlanJobs(records, outputFolder, autoSpaceReplacement, taken);
  ThumbnailOutcome outcome;
  ThumbnailCount& count = outcome.count;
  for (const ThumbnailJob& job : jobs) count.pictures += int(job.records.size());
  if (run.progress) run.progress(count);

  // Each worker touches only its own records' entries of `results` (empty: made) and its own
  // job's entry of `entries`.
  std::vector<std::optional<QString>> results(records.size());
  ThumbnailRecord record = ThumbnailRecord::Load(outputFolder);
  std::vector<const ThumbnailJob*> toMake;
  std::vector<std::optional<ThumbnailEntry>> entries(jobs.size());
  for (const ThumbnailJob& job : jobs) {
    const QString fileName = job.destination.mid(outputFolder.size());
    if (StillRight(job, records, record, fileName, run.shape)) {
      results[job.records.front()] = QString();
      ++count.unchanged;
    } else {
      record.remove(fileName);
      toMake.push_back(&job);
      count.toMake += int(job.records.size());
    }
  }
  count.checking = false;
  if (run.progress) run.progress(count);

  std::atomic<int> done = 0;
  std::atomic<int> made = 0;
  const auto work = [&](const ThumbnailJob* job) {
    for (const size_t i : job->records) {
      if (Raised(run.cancel)) return;
      const ImageRecord& r = records[i];
      // Stamped before it is read: a picture changed while it is made is made again next time.
      const std::optional<FileStamp> sourceStamp = StampOf(r.sourcePath());
      QString result = resize(r.sourcePath(), job->destination, 0.0, r.thumbnailWidth, r.thumbnailHeight);
      if (!result.isEmpty() && Raised(run.cancel)) return;  // stopped, not failed
      results[i] = result;
      if (result.isEmpty()) ++made;
      const std::optional<FileStamp> outputStamp = StampOf(job->destination);
      if (result.isEmpty() && job->records.size() == 1 && sourceStamp && outputStamp)
        entries[size_t(job - jobs.data())] =
            ThumbnailEntry{r.sourcePath(), *sourceStamp, *outputStamp, r.thumbnailWidth, r.thumbnailHeight, run.shape};
      ++done;
    }
  };
  const auto report = [&] {
    count.done = done.load();
    if (run.progress) run.progress(count);
  };
  RunPicturePool(toMake, work, report, run.cancel);

  for (size_t j = 0; j < jobs.size(); ++j)
    if (entries[j]) record.put(jobs[j].destination.mid(outputFolder.size()), *entries[j]);
  record.save();
  outcome.cancelled = Raised(run.cancel);
  for (size_t i = 0; i < records.size(); ++i) {
    if (taken[i]) outcome.failures.push_back({records[i].sourcePath(), kThumbnailNameTaken});
    if (!results[i]) continue;  // a GIF, or not made
    if (results[i]->isEmpty()) {
      records[i].thumbnailBase = ThumbnailBaseFor(records[i], autoSpaceReplacement);
    } else {
      outcome.failures.push_back({records[i].sourcePath(), *results[i]});
    }
  }
  outcome.made = made.load();
  return outcome;
}

}  // namespace albryn::webgen

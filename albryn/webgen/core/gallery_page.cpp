/*
 * Builds the gallery's HTML pages as lists of lines: a page for each shown picture, and an index
 * page with a grid of thumbnails and a hidden viewer dialog. WriteGalleryPages first turns each
 * record whose copies were made into a Shown entry, numbered by its place among the records. It
 * then writes the stylesheet, the script, each picture's page and the index last, stopping at the
 * first failure. Both kinds of page share Head and Footer and carry the same lookCss in their
 * style element, and titles and captions pass through Bounded and the escape helpers before they
 * reach the markup.
 */
#include "gallery_page.h"

#include <QStringList>

#include "gallery_assets.h"
#include "gallery_files.h"
#include "html_escape.h"

namespace albryn::webgen {

namespace {

// Thumbnails on the first screen of a phone load at once, the others when scrolled near.
constexpr int kEagerThumbnails = 6;
// Titles and captions longer than this are cut: a page stays readable whatever a project holds.
constexpr int kMaxText = 500;

// Keeps the first kMaxText UTF-16 units; shorter text comes back whole.
QString Bounded(const QString& text) { return text.left(kMaxText); }

// Gives ` name="value"` with its leading space, so attributes chain by plain concatenation; value
// goes in as given, so callers pass escaped text, digits or fixed text.
QString Attr(const QString& name, const QString& value) {
  return u' ' + name + QStringLiteral("=\"") + value + u'"';
}

QString Number(int n) { return QString::number(n); }

// A srcset separates its candidates by commas and a URL from its descriptor by white space, so
// neither may stay bare in a file name there.
QString SrcsetUrl(const QString& name) {
  // Any space or comma still there after UrlAttribute is percent-encoded, so a name like "a
  // b,c.jpg" cannot split into extra srcset candidates or descriptors.
  QString url = UrlAttribute(name);
  url.replace(u' ', QStringLiteral("%20"));
  url.replace(u',', QStringLiteral("%2C"));
  return url;
}

QString PageTitle(const PageJob& job) {
  // Cut before trimming, so a title of 600 spaces ends up empty and the page is titled "Pictures".
  const QString title = Bounded(job.title).trimmed();
  return title.isEmpty() ? QStringLiteral("Pictures") : title;
}

// One shown picture: its number (the record's place + 1), record and copies.
struct Shown {
  // The record's index in `records` plus one, matching the names GalleryFilesOf gives; when a
  // record is skipped, the numbers of the shown pictures have a gap.
  int number;
  // Points into the `records` vector of WriteGalleryPages, so it is valid only during that call.
  const ImageRecord* record;
  GallerySizes sizes;
  GalleryPictureFiles files;
};

QString Caption(const Shown& s) { return Bounded(s.record->displayName); }

// The copy a picture is shown by: its animated copy when it moves, else its display copy.
const QString& DisplayFile(const Shown& s) { return s.sizes.animates() ? s.files.animated : s.files.display; }

// An animated picture has one moving copy; a still one a larger copy for dense screens too.
QString DisplaySrcset(const Shown& s) {
  // With a display copy 1024 wide and a large one 2048 wide this gives "d 1024w, l 2048w"; when
  // the large copy is no wider, as with a small original, only the first candidate stays.
  QString srcset = SrcsetUrl(DisplayFile(s)) + u' ' + Number(s.sizes.display.width()) + u'w';
  if (!s.sizes.animates() && s.sizes.large.width() > s.sizes.display.width())
    srcset += QStringLiteral(", ") + SrcsetUrl(s.files.large) + u' ' + Number(s.sizes.large.width()) + u'w';
  return srcset;
}

QStringList Head(const PageJob& job, const QString& title, const QString& description,
                 const QString& lookCss) {
  // Stops before </head> so the index page can add GalleryMarker inside the head before closing
  // it.
  return {QStringLiteral("<!DOCTYPE html>"),
          QStringLiteral("<html lang=\"en\">"),
          QStringLiteral("<head>"),
          QStringLiteral("<meta charset=\"utf-8\">"),
          QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
          QStringLiteral("<title>") + HtmlText(title) + QStringLiteral("</title>"),
          // No icon of its own: without this line every browser asks the site for favicon.ico.
          QStringLiteral("<link rel=\"icon\" href=\"data:,\">"),
          QStringLiteral("<meta name=\"description\"") + Attr(QStringLiteral("content"), HtmlAttribute(description)) + u'>',
          QStringLiteral("<link rel=\"stylesheet\"") +
              Attr(QStringLiteral("href"), UrlAttribute(GalleryStylesheetName(job.baseName))) + u'>',
          QStringLiteral("<style>") + lookCss + QStringLiteral("</style>")};
}

QStringList Footer(const PageJob& job) {
  QStringList footer{QStringLiteral("<footer>")};
  // The player appears only when the job has a sound, and preload="none" keeps the browser from
  // fetching it until it is played.
  if (!job.soundPath.isEmpty())
    footer << QStringLiteral("<audio controls preload=\"none\" aria-label=\"Background sound\"") +
                  Attr(QStringLiteral("src"), UrlAttribute(SoundWebName(job.soundPath, job.autoSpaceReplacement))) +
                  QStringLiteral("></audio>");
  footer << QStringLiteral("<p><a") + Attr(QStringLiteral("href"), kHomePage) + QStringLiteral(">Created with ") +
                kProductName + QStringLiteral("</a></p>")
         << QStringLiteral("</footer>");
  return footer;
}

// The href leads to the picture's own page, so a tile works without the script; the data-*
// attributes carry the display copy and its size for the viewer, and the caption span is hidden
// from screen readers because alt already names the picture.
QString Tile(const Shown& s, bool eager) {
  const QString caption = Caption(s);
  return QStringLiteral("<li><a class=\"tile\"") + Attr(QStringLiteral("href"), UrlAttribute(s.files.page)) +
         Attr(QStringLiteral("data-n"), Number(s.number)) +
         Attr(QStringLiteral("data-src"), UrlAttribute(DisplayFile(s))) +
         Attr(QStringLiteral("data-srcset"), DisplaySrcset(s)) +
         Attr(QStringLiteral("data-w"), Number(s.sizes.display.width())) +
         Attr(QStringLiteral("data-h"), Number(s.sizes.display.height())) + QStringLiteral("><img") +
         Attr(QStringLiteral("src"), UrlAttribute(s.files.thumbnail)) +
         Attr(QStringLiteral("srcset"), SrcsetUrl(s.files.thumbnail) + QStringLiteral(" 1x, ") +
                                            SrcsetUrl(s.files.thumbnail2x) + QStringLiteral(" 2x")) +
         Attr(QStringLiteral("width"), Number(s.sizes.thumbnail.width())) +
         Attr(QStringLiteral("height"), Number(s.sizes.thumbnail.height())) +
         Attr(QStringLiteral("alt"), HtmlAttribute(caption)) +
         (eager ? QString() : QStringLiteral(" loading=\"lazy\"")) + QStringLiteral(" decoding=\"async\">") +
         QStringLiteral("<span aria-hidden=\"true\">") + HtmlText(caption) + QStringLiteral("</span></a></li>");
}

QStringList IndexPage(const PageJob& job, const QString& lookCss, const std::vector<Shown>& shown) {
  const QString title = PageTitle(job);
  // Counts the shown pictures, not job.pictureCount: with 10 records of which 2 failed, the text
  // says "8 pictures".
  QStringList page = Head(job, title,
                          title + QStringLiteral(": a gallery of ") + Number(int(shown.size())) +
                              QStringLiteral(" pictures."),
                          lookCss);
  // Only the index page carries GalleryMarker; picture pages close the head right away.
  page << GalleryMarker(job.pictureCount, job.linkOriginals) << QStringLiteral("</head>")
       << QStringLiteral("<body>") << QStringLiteral("<header><h1>") + HtmlText(title) + QStringLiteral("</h1></header>")
       << QStringLiteral("<main>") << QStringLiteral("<ul class=\"grid\">");
  // Tiles 0 to 5 load at once, and every later tile gets loading="lazy".
  for (size_t i = 0; i < shown.size(); ++i) page << Tile(shown[i], int(i) < kEagerThumbnails);
  // The script element comes last in the body, so the grid and the viewer markup are already
  // parsed when it runs.
  page << QStringLiteral("</ul>") << QStringLiteral("</main>") << Footer(job)
       << QStringLiteral("<div id=\"viewer\" class=\"viewer\" role=\"dialog\" aria-modal=\"true\" "
                         "aria-label=\"Picture viewer\" hidden>")
       << QStringLiteral("<figure><img alt=\"\"><figcaption></figcaption></figure>")
       << QStringLiteral("<button type=\"button\" class=\"prev\" aria-label=\"Previous picture\">&lsaquo;</button>")
       << QStringLiteral("<button type=\"button\" class=\"next\" aria-label=\"Next picture\">&rsaquo;</button>")
       << QStringLiteral("<button type=\"button\" class=\"close\" aria-label=\"Close\">&times;</button>")
       << QStringLiteral("</div>")
       << QStringLiteral("<script") + Attr(QStringLiteral("src"), UrlAttribute(GalleryScriptName(job.baseName))) +
              QStringLiteral("></script>")
       << QStringLiteral("</body>") << QStringLiteral("</html>");
  return page;
}

QString NavLink(const QString& rel, const QString& href, const QString& text) {
  // With an empty rel, no rel attribute is written at all.
  return QStringLiteral("<li><a") + (rel.isEmpty() ? QString() : Attr(QStringLiteral("rel"), rel)) +
         Attr(QStringLiteral("href"), href) + u'>' + text + QStringLiteral("</a></li>");
}

// i must be a valid index into shown.
QStringList PicturePage(const PageJob& job, const QString& lookCss, const std::vector<Shown>& shown, size_t i) {
  const Shown& s = shown[i];
  const QString caption = Caption(s);
  const QString title = PageTitle(job);
  // Counts by place in `shown`, not by s.number: the third shown picture reads "Picture 3 of N"
  // even when its number is 4.
  const QString position = QStringLiteral("Picture %1 of %2").arg(i + 1).arg(shown.size());
  QStringList page = Head(job, caption + QStringLiteral(" - ") + title,
                          caption + QStringLiteral(": ") + position + QStringLiteral(" in ") + title + u'.',
                          lookCss);
  page << QStringLiteral("</head>") << QStringLiteral("<body>")
       << QStringLiteral("<header><p><a") +
              Attr(QStringLiteral("href"), UrlAttribute(job.baseName + QStringLiteral(".html"))) + u'>' +
              HtmlText(title) + QStringLiteral("</a></p></header>")
       << QStringLiteral("<main>")
       << QStringLiteral("<figure class=\"picture\"><img") + Attr(QStringLiteral("src"), UrlAttribute(DisplayFile(s))) +
              Attr(QStringLiteral("srcset"), DisplaySrcset(s)) +
              Attr(QStringLiteral("sizes"), QStringLiteral("(min-width: 1040px) 1024px, 100vw")) +
              Attr(QStringLiteral("width"), Number(s.sizes.display.width())) +
              Attr(QStringLiteral("height"), Number(s.sizes.display.height())) +
              Attr(QStringLiteral("alt"), HtmlAttribute(caption)) + QStringLiteral("></figure>")
       << QStringLiteral("<div class=\"picture-text\"><h1>") + HtmlText(caption) + QStringLiteral("</h1><p>") +
              position + QStringLiteral("</p></div>")
       << QStringLiteral("<nav aria-label=\"Pictures\"><ul>");
  // The first page has no Previous link and the last no Next, and both use rel prev/next to point
  // at the neighbours' pages.
  if (i > 0) page << NavLink(QStringLiteral("prev"), UrlAttribute(shown[i - 1].files.page), QStringLiteral("Previous"));
  page << NavLink(QString(), UrlAttribute(job.baseName + QStringLiteral(".html")), QStringLiteral("All pictures"));
  if (i + 1 < shown.size())
    page << NavLink(QStringLiteral("next"), UrlAttribute(shown[i + 1].files.page), QStringLiteral("Next"));
  // The original is linked only when the job asks for it, through LinkRef.
  if (job.linkOriginals)
    page << NavLink(QString(), UrlAttribute(LinkRef(*s.record, job)), QStringLiteral("Original picture"));
  page << QStringLiteral("</ul></nav>") << QStringLiteral("</main>") << Footer(job) << QStringLiteral("</body>")
       << QStringLiteral("</html>");
  return page;
}

}  // namespace

WriteOutcome WriteGalleryPages(const PageJob& job, const QString& lookCss,
                               const std::vector<ImageRecord>& records,
                               const std::vector<GallerySizes>& sizes) {
  std::vector<Shown> shown;
  // Stops at the shorter of the two vectors, and a record whose copies were not made gets no Shown
  // entry, so it has no page and no tile.
  for (size_t i = 0; i < records.size() && i < sizes.size(); ++i)
    if (sizes[i].made())
      shown.push_back({int(i) + 1, &records[i], sizes[i], GalleryFilesOf(job.baseName, int(i) + 1)});
  const QString& folder = job.outputFolder;
  // Each write returns at its first failure, and the files already written stay on disk.
  if (auto failure = WritePage(folder + GalleryStylesheetName(job.baseName), GalleryStylesheet())) return failure;
  if (auto failure = WritePage(folder + GalleryScriptName(job.baseName), GalleryScript())) return failure;
  // Picture pages are written before the index page so that the index only ever links to pages
  // that already exist.
  for (size_t i = 0; i < shown.size(); ++i)
    if (auto failure = WritePage(folder + shown[i].files.page, PicturePage(job, lookCss, shown, i))) return failure;
  // The index is written last; its outcome is the outcome of the whole call.
  return WritePage(job.indexPagePath(), IndexPage(job, lookCss, shown));
}

}  // namespace albryn::webgen

#pragma once
// What a generation checks before it writes a file, shared by the window's generate command and
// the command line's build and publish: that only pictures and sounds leave the user's disk, and
// that no two files of the album would take one name on the site.
#include <QByteArray>
#include <QString>
#include <optional>

#include "file_failure.h"
#include "generation.h"

namespace albryn::webgen {

// What a file of the album is for; each takes its own kind of content.
enum class SourceRole { Picture, Background, Sound };

// Why the file at path may not go into the album in that role, in words that name it
// ("/home/ann/.ssh/id_rsa is not a sound file"); nothing when it may. A path that names no file
// passes: nothing of it is read or sent (the pages only name it). A file in a system folder
// (InSystemFolder: /proc, /sys, /dev) and anything but a regular file are refused unread; a file
// that cannot be opened is refused with the system's reason. The others are judged by their
// first bytes, whatever their names: a picture must be what the image library reads as a JPEG or
// a GIF, a background what it reads as a JPEG, GIF, PNG or WebP picture, a sound a known audio
// format (IsSoundContent). Pictures and backgrounds need the image library started.
std::optional<QString> SourceRefusal(const QString& path, SourceRole role);

// Whether a file that begins with head holds a sound: MIDI (also in RIFF), WAV, MP3 (with an ID3
// tag, or from its first frame header), Ogg, AU/SND, AIFF, RealAudio or FLAC.
bool IsSoundContent(const QByteArray& head);

// The error numbers of the two refusals in a generation's message.
inline constexpr int kRefusedFileNumber = 321;  // "Invalid file format"
inline constexpr int kSharedNameNumber = 58;    // "File already exists"

// The first file of the album that may not leave the disk, with SourceRefusal's reason: the
// backgrounds and the sound that name a file, then the pictures.
std::optional<WriteFailure> RefusedSource(const AlbumInput& input);

// The first two files of the album that would have one name on the site, compared as a server
// compares them: as spelled, and also regardless of case (a Windows server folds case, and would
// keep one file for both). The files are those the upload sends and the pages name: the
// backgrounds and the sound under their web names, each picture under its web name and its
// thumbnail (when style shows thumbnails and input asks for them; GIFs get none), and the pages
// of style beside indexPage (for the gallery also its copies, stylesheet and script). One source file under one name is one file on the site: a picture
// that is also a background, or a picture listed twice, is no clash. The message names both
// sources.
std::optional<WriteFailure> SharedSiteName(PageStyle style, const AlbumInput& input, const QString& indexPage);

// RefusedSource, then SharedSiteName: why the album cannot be generated as it stands, before any
// file is written.
std::optional<WriteFailure> CheckAlbum(PageStyle style, const AlbumInput& input, const QString& indexPage);

}  // namespace albryn::webgen

#pragma once
// A generated page: its lines, ended by CR LF, written in one go. Pure ASCII text is written byte
// for byte; text with other characters is written as UTF-8 after a byte order mark, since the
// pages carry no charset tag.
#include <QString>
#include <QStringList>
#include <optional>

#include "file_failure.h"

namespace albryn::webgen {

using albryn::FailureText;
using albryn::WriteFailure;

// The bytes of a page (lines joined with CR LF, each line ended by one).
QByteArray EncodePage(const QStringList& lines);

// Writes the page to path; an existing file is replaced only by the complete new page, and only
// when its bytes differ (a page left as it was keeps its time, so uploads can skip it).
std::optional<WriteFailure> WritePage(const QString& path, const QStringList& lines);

}  // namespace albryn::webgen

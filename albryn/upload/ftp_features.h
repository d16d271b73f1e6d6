#pragma once
// The server's FEAT reply: the extensions it names, one a line, and what they allow.
#include <QString>
#include <QStringList>

namespace albryn::upload {

// The feature lines of a FEAT reply's text (as FtpClient::SendCommand returns it: the first
// and last lines are the reply's own words), each trimmed.
QStringList featureLines(const QString& featReply);

// Whether the server lists for machines (its features name MLST), so that MLSD may replace
// LIST.
bool listsForMachines(const QStringList& features);

}  // namespace albryn::upload

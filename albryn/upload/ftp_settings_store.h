#pragma once
// The advanced FTP settings of the upload control kept across runs, in the settings section
// "ftp": "FtpPort", "FtpPassive" and the time limits in seconds ("FtpConnectSeconds",
// "FtpReplySeconds", "FtpStallSeconds"). An absent or unreadable value keeps its default.
#include "ftp_settings.h"
#include "settings_store.h"

namespace albryn::upload {

// The saved advanced settings over defaults; simultaneous transfers start at kDefaultConnections.
FtpSettings LoadFtpSettings(const SettingsStore& store, FtpSettings defaults);
void SaveFtpSettings(SettingsStore& store, const FtpSettings& settings);

}  // namespace albryn::upload

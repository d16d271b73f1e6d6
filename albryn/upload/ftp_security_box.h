#pragma once
// The small drop-down beside a site's host that chooses its encryption (see ftp_security.h),
// shared by the upload panel and the FTP Explorer.
#include <QComboBox>

#include "ftp_security.h"

namespace albryn::upload {

// A drop-down named "cmbFtpSecurity" with the three choices, the default chosen.
QComboBox* newFtpSecurityBox(QWidget* parent);
FtpSecurity chosenFtpSecurity(const QComboBox& box);
void showFtpSecurity(QComboBox& box, FtpSecurity security);

}  // namespace albryn::upload

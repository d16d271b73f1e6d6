#include "ftp_security_box.h"

namespace albryn::upload {

QComboBox* newFtpSecurityBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName("cmbFtpSecurity");
  for (FtpSecurity security : kFtpSecurityChoices) box->addItem(ftpSecurityCaption(security), int(security));
  box->setToolTip(ftpSecurityToolTip());
  showFtpSecurity(*box, kDefaultFtpSecurity);
  return box;
}

FtpSecurity chosenFtpSecurity(const QComboBox& box) {
  const QVariant chosen = box.currentData();
  return chosen.isValid() ? FtpSecurity(chosen.toInt()) : kDefaultFtpSecurity;
}

void showFtpSecurity(QComboBox& box, FtpSecurity security) {
  box.setCurrentIndex(box.findData(int(security)));
}

}  // namespace albryn::upload

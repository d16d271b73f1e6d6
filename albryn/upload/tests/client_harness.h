#pragma once
// An FTP client control that a test drives one step at a time: each call waits, within a time
// limit, for the operation it starts.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "ftp_client.h"

namespace albryn::upload::testing {

struct ClientHarness {
  static constexpr int kWaitMs = 20000;
  FtpClient client;

  // Waits until the running operation ends; false when it did not end in time.
  bool settle() {
    QDeadlineTimer deadline(kWaitMs);
    while (client.Busy() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !client.Busy();
  }
  bool connectTo(const QString& host, const QString& user, const QString& password) {
    client.setHost(host);
    client.setUserName(user);
    client.setPassword(password);
    client.Connect();
    return settle() && client.Connected();
  }
  // Runs one call and waits for its end; returns whether it succeeded.
  template <class Call>
  bool run(Call call) {
    call();
    return settle() && client.LastOperationOk();
  }
};

}  // namespace albryn::upload::testing

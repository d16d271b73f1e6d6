// Lists a large remote folder with the explorer, as the window does, and prints how long the
// listing took from its arrival to the filled details view, and the longest time the event
// loop waited meanwhile (the window's responsiveness). The listing text is saved for the peer.
//
// usage: explorer_listing_bench <host:port> <user> <password> <listing out>
//        (ALBRYN_CLASS_REGISTRY names a registry to write to)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QTreeView>
#include <iostream>

#include "automation/activation.h"
#include "ftp_client.h"
#include "ftp_explorer.h"
#include "listing_table.h"
#include "scripted_dialog_services.h"

using namespace albryn;

namespace {

void registerLibrary(const char* path) {
  automation::ServerLibrary lib;
  std::string problem;
  if (automation::failed(automation::loadServerLibrary(path, lib, problem)) || automation::failed(lib.registerServer()))
    throw std::runtime_error("cannot register " + std::string(path) + ": " + problem);
}

// Processor time (user and system) of the process so far, which a busy machine does not
// stretch as it stretches the time on the clock.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 5) {
    std::cerr << "usage: explorer_listing_bench <host:port> <user> <password> <listing out>\n";
    return 2;
  }
  try {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY}) registerLibrary(library);
    upload::FtpClient client;
    QElapsedTimer sinceListing;
    double processorAtListing = 0;
    QString listing;
    // Connected before the explorer's own handler, so the clock starts as the listing arrives.
    QObject::connect(&client, &upload::FtpClient::OnDirList, [&](const QString& text, bool complete, const QString&) {
      if (!complete || text.size() < 1000) return;
      listing = text;
      sinceListing.start();
      processorAtListing = processorSeconds();
    });
    ui::ScriptedDialogServices dialogs;
    explorer::FtpExplorer explorer(client, dialogs);
    explorer::ListingTable table;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&table);
    view.resize(700, 500);
    view.show();
    double listSeconds = 0, listProcessorSeconds = 0;
    std::size_t rows = 0;
    QObject::connect(&explorer, &explorer::FtpExplorer::listChanged, [&] {
      table.setListing(explorer.listing());
      if (!sinceListing.isValid() || table.rowCount() < 1000) return;
      view.viewport()->repaint();
      listSeconds = sinceListing.nsecsElapsed() / 1e9;
      listProcessorSeconds = processorSeconds() - processorAtListing;
      rows = table.rowCount();
    });
    // The event loop's longest wait between two turns while the listing is handled.
    QElapsedTimer sinceTurn;
    qint64 longestPauseMs = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
      if (sinceListing.isValid() && rows == 0) longestPauseMs = std::max(longestPauseMs, sinceTurn.elapsed());
      sinceTurn.restart();
    });
    sinceTurn.start();
    turns.start(5);

    explorer.setViewStyle(explorer::kDetailsView);
    explorer.connectClicked(argv[1], argv[2], argv[3]);
    if (rows == 0) throw std::runtime_error("no listing was shown: " + explorer.status().toStdString());
    QFile out(argv[4]);
    if (!out.open(QIODevice::WriteOnly) || out.write(listing.toUtf8()) != listing.toUtf8().size())
      throw std::runtime_error("cannot write the listing");
    std::cout << "entries " << rows << "\nseconds " << listSeconds << "\nprocessor-seconds " << listProcessorSeconds
              << "\nlongest-pause-ms " << longestPauseMs << "\n";
    explorer.unload();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "explorer_listing_bench: " << e.what() << "\n";
    return 1;
  }
}

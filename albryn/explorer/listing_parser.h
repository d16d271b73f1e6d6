#pragma once
// One listing parser (CPlover, made by class identity) for one listing: it fills the model and
// reports through the handlers; the object is released with this one.
#include <QString>
#include <functional>

#include "automation/connection.h"
#include "interfaces/plover.h"

namespace albryn::explorer {

class RemoteModel;

class ListingParser {
 public:
  struct Handlers {
    std::function<void(bool status)> complete;                             // ParseCompleteEvent
    std::function<void(const QString& prompt, const QString& title)> error;  // a failure to show
    std::function<void()> line;                                            // once per listing line
  };

  // Creates the CPlover and connects to its events; throws the activation error.
  explicit ListingParser(Handlers handlers);
  ~ListingParser();
  ListingParser(const ListingParser&) = delete;
  ListingParser& operator=(const ListingParser&) = delete;

  // Parses listing into model; throws the parser's error.
  void parse(RemoteModel& model, const QString& listing);
  // Stops a running parse (from a handler of the events it lets run).
  void cancel();

 private:
  class Sink;
  automation::ComPtr<plover::IPlover> parser_;
  automation::ComPtr<Sink> sink_;
  automation::ComPtr<automation::IConnectionPoint> events_;
  std::uint32_t cookie_ = 0;
};

}  // namespace albryn::explorer

/*
 * Wraps one CPlover parser for one listing. The constructor creates the parser, connects a sink to
 * its event connection point and installs the same sink as its yield hook, so completion, error
 * messages and each parsed line reach the Handlers. parse() hands the parser a model and the
 * listing text, and the events fire during that call. cancel(), called from inside a handler,
 * stops the parse. The destructor detaches the hook and the events.
 */
#include "listing_parser.h"

#include "automation/activation.h"
#include "automation/client.h"
#include "automation/event_sink.h"
#include "remote_model.h"

namespace albryn::explorer {

using namespace automation;

class ListingParser::Sink final : public EventSink<Sink, IDispatch, plover::IParseYieldHook> {
 public:
  explicit Sink(Handlers handlers) : handlers_(std::move(handlers)) {}

  // Events arrive through Invoke, so the sink answers as IDispatch for the parser's event
  // interface too. Any other interface gets null.
  void* castTo(const Guid& iid) {
    if (iid == IUnknown::IID || iid == IDispatch::IID || iid == plover::IID_CPloverEvents)
      return static_cast<IDispatch*>(this);
    if (iid == plover::IParseYieldHook::IID) return static_cast<plover::IParseYieldHook*>(this);
    return nullptr;
  }
  HRESULT Invoke(DispId id, const Guid&, std::uint32_t, std::uint16_t, DispParams* params, Variant*, ExcepInfo*,
                 std::uint32_t*) override {
    // An argument that is missing or is not a string reads as an empty QString.
    const auto text = [&](std::size_t i) {
      const WString* s = i < params->args.size() ? params->args[i].getString() : nullptr;
      return s ? QString::fromStdU16String(s->str()) : QString();
    };
    // A completion event without arguments is dropped. A status that does not convert to bool
    // reads as false.
    if (id == plover::DISPID_ParseCompleteEvent && handlers_.complete && !params->args.empty())
      handlers_.complete(params->args[0].toBool().value_or(false));
    if (id == plover::DISPID_ErrorMessage && handlers_.error) handlers_.error(text(0), text(1));
    return S_OK;
  }
  void OnLine() override {
    if (handlers_.line) handlers_.line();
  }

 private:
  Handlers handlers_;
};

ListingParser::ListingParser(Handlers handlers)
    : parser_(createObject<plover::IPlover>(plover::CLSID_CPlover.toString())),
      sink_(makeObject<Sink>(std::move(handlers))) {
  auto container = parser_.query<IConnectionPointContainer>();
  if (!container || failed(container->FindConnectionPoint(plover::IID_CPloverEvents, events_.put())) ||
      failed(events_->Advise(static_cast<IDispatch*>(sink_.get()), &cookie_)))
    throw AutomationError(E_NOINTERFACE, WString(u"The listing parser offers no events."));
  // With the sink as yield hook, OnLine runs the line handler during a parse.
  parser_->putref_YieldHook(sink_.get());
}

ListingParser::~ListingParser() {
  // Detaches the parser from the sink both ways: first the yield hook, then the subscription made
  // by Advise.
  parser_->putref_YieldHook(nullptr);
  if (events_) events_->Unadvise(cookie_);
}

void ListingParser::parse(RemoteModel& model, const QString& listing) {
  LateBound parser{ComPtr<IDispatch>(parser_.get())};
  // The model is handed over by reference through late binding, so the parse fills it in place.
  parser.putRef(plover::DISPID_Plover_Kestrel, Variant::object(ComPtr<IDispatch>(model.object())));
  // Read where it is: a copy of a large listing would cost more than its parse.
  ExcepInfo error;
  const HRESULT status = parser_->ParseDirListText(
      std::u16string_view(reinterpret_cast<const char16_t*>(listing.utf16()), static_cast<std::size_t>(listing.size())),
      &error);
  if (failed(status)) throw AutomationError::fromExcepInfo(status, error);
}

void ListingParser::cancel() { parser_->Cancel(); }

}  // namespace albryn::explorer

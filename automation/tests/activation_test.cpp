// The component runtime through the door a client uses: registry, loading, class factory,
// dispatch, errors, events and module lifetime.
#include <gtest/gtest.h>

#include <fstream>

#include "automation/activation.h"
#include "automation/client.h"
#include "automation/event_sink.h"
#include "automation/registry.h"
#include "calc.h"
#include "sandbox.h"

using namespace automation;

namespace {

// Every test shares the sandbox's one registry, so registering the calc library before each test
// restores the class after a test that unregisters it or appends a damaged line.
class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override { albryn::testing::registerComponentLibrary(CALC_LIBRARY); }
  // Loads the calc library anew. gtest's ASSERT cannot be used in a function that returns a value,
  // so a failed load is only recorded with its problem text, and the test goes on with whatever
  // lib holds.
  ServerLibrary library() {
    ServerLibrary lib;
    std::string problem;
    EXPECT_EQ(loadServerLibrary(CALC_LIBRARY, lib, problem), S_OK) << problem;
    return lib;
  }
};

// An event sink that records what it is told, or fails, or asks to cancel.
class Sink final : public EventSink<Sink, IDispatch> {
 public:
  // Record logs each call, Fail answers E_FAIL, Throw throws from inside Invoke, and Cancel logs
  // and then answers true through the second argument.
  enum class Mode { Record, Fail, Throw, Cancel };
  Sink(std::vector<std::string>& log, std::string name, Mode mode) : log_(log), name_(std::move(name)), mode_(mode) {}
  // Answers the three interfaces a source may ask for with the same IDispatch pointer, and any
  // other with nullptr.
  void* castTo(const Guid& iid) {
    return iid == IUnknown::IID || iid == IDispatch::IID || iid == calc::IID_CalcEvents ? static_cast<IDispatch*>(this) : nullptr;
  }
  // Reads the first argument as a 32-bit integer, so an event must pass one there. For event 1
  // with value 4, the sink named first logs "first:1:4".
  HRESULT Invoke(DispId id, const Guid&, std::uint32_t, std::uint16_t, DispParams* params, Variant*, ExcepInfo*,
                 std::uint32_t*) override {
    if (mode_ == Mode::Throw) throw std::runtime_error("sink failure");
    if (mode_ == Mode::Fail) return E_FAIL;
    log_.push_back(name_ + ":" + std::to_string(id) + ":" + std::to_string(*params->args[0].getI4()));
    if (mode_ == Mode::Cancel) params->args[1].assignThrough(Variant::boolean(true));
    return S_OK;
  }

 private:
  // A reference: the test's vector must outlive every call into the sink.
  std::vector<std::string>& log_;
  std::string name_;
  Mode mode_;
};

// Finds the calc events connection point. Failures are recorded with EXPECT rather than ASSERT,
// since this helper returns a value.
ComPtr<IConnectionPoint> eventsOf(const ComPtr<IDispatch>& object) {
  auto container = object.query<IConnectionPointContainer>();
  EXPECT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(calc::IID_CalcEvents, point.put()), S_OK);
  return point;
}

}  // namespace

TEST_F(ActivationTest, CreatesByClassIdAndByProgrammaticId) {
  auto byId = createObject(calc::CLSID_Calc.toString());
  auto byProgId = createObject("automationtest.calc");  // programmatic ids ignore case
  ASSERT_TRUE(byId);
  ASSERT_TRUE(byProgId);
  // Each creation gives its own instance, and the instance does not answer for its class factory.
  EXPECT_NE(byId.get(), byProgId.get());
  EXPECT_TRUE(byId.query<calc::ICalc>());
  EXPECT_FALSE(byId.query<IClassFactory>());
}

TEST_F(ActivationTest, DispatchByIdAndThroughTheDualInterface) {
  LateBound calc(createObject(calc::PROGID_Calc));
  // Names resolve to ids without regard to case; an unknown name throws.
  EXPECT_EQ(calc.idOf(u"ADD"), calc::DISPID_Add);
  EXPECT_THROW(calc.idOf(u"Subtract"), AutomationError);

  // The total goes 10, 15, 20, 26, and Add returns the new total. The last call converts the
  // string "2" and the short 3, giving 20 + 2 × 3.
  calc.put(calc::DISPID_Total, Variant::i4(10));
  EXPECT_EQ(calc.get(calc::DISPID_Total).getI4(), 10);
  EXPECT_EQ(calc.call(calc::DISPID_Add, {Variant::i4(5)}).getI4(), 15);                     // optional left out
  EXPECT_EQ(calc.call(calc::DISPID_Add, {Variant::i4(5), Variant::missing()}).getI4(), 20);  // marked missing
  EXPECT_EQ(calc.call(calc::DISPID_Add, {Variant::string(u"2"), Variant::i2(3)}).getI4(), 26);

  // The same object through its dual interface's own slots.
  auto dual = ComPtr<IDispatch>(calc.object()).query<calc::ICalc>();
  std::int32_t total = 0;
  // The dual interface reads the state the late-bound calls left, 26.
  ASSERT_EQ(dual->get_Total(&total), S_OK);
  EXPECT_EQ(total, 26);

  WString text(u"ab");
  // Twice doubles a string in place through a reference, whether to a WString or to a Variant that
  // holds one.
  calc.call(calc::DISPID_Twice, {Variant::refString(&text)});
  EXPECT_EQ(text, WString(u"abab"));
  Variant holder = Variant::string(u"xy");
  calc.call(calc::DISPID_Twice, {Variant::refVariant(&holder)});
  EXPECT_EQ(*holder.getString(), WString(u"xyxy"));
}

TEST_F(ActivationTest, BadCallsFailWithStatuses) {
  LateBound calc(createObject(calc::PROGID_Calc));
  // Add takes one required and one optional argument, so none and three are both the wrong count;
  // "x" cannot become a number, unlike "2" above.
  std::vector<Variant> none, tooMany{Variant::i4(1), Variant::i4(1), Variant::i4(1)}, wrongType{Variant::string(u"x")};
  std::vector<Variant> missingRequired{Variant::missing()};
  Variant result;
  ExcepInfo excep;
  EXPECT_EQ(calc.invoke(calc::DISPID_Add, DISPATCH_METHOD, none, &result, &excep), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(calc.invoke(calc::DISPID_Add, DISPATCH_METHOD, tooMany, &result, &excep), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(calc.invoke(calc::DISPID_Add, DISPATCH_METHOD, wrongType, &result, &excep), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(calc.invoke(calc::DISPID_Add, DISPATCH_METHOD, missingRequired, &result, &excep), DISP_E_PARAMNOTOPTIONAL);
  // Id 99 names no member, and Fail exists but not as a property that can be put.
  EXPECT_EQ(calc.invoke(99, DISPATCH_METHOD, none, &result, &excep), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(calc.invoke(calc::DISPID_Fail, DISPATCH_PROPERTYPUT, none, &result, &excep), DISP_E_MEMBERNOTFOUND);

  // A put on a read-only property raises an AutomationError whose status holds the number 382, and
  // basicErrorNumber recovers that number.
  try {
    calc.put(calc::DISPID_Counter, Variant::i4(1));
    FAIL() << "writing a read-only property succeeded";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.status(), basicError(382));
    EXPECT_EQ(basicErrorNumber(e.status()), 382);
  }
}

TEST_F(ActivationTest, ErrorsArriveWithNumberSourceAndDescription) {
  LateBound calc(createObject(calc::PROGID_Calc));
  try {
    // The component's failure reaches the caller as DISP_E_EXCEPTION, with its number, source and
    // description carried in the AutomationError.
    calc.call(calc::DISPID_Fail);
    FAIL() << "no error raised";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.status(), DISP_E_EXCEPTION);
    EXPECT_EQ(e.number(), calc::kFailNumber);
    EXPECT_EQ(e.source(), WString(calc::kFailSource));
    EXPECT_EQ(e.description(), WString(calc::kFailText));
  }
}

TEST_F(ActivationTest, EventsReachSinksInConnectionOrderAndFailingSinksAreSkipped) {
  auto object = createObject(calc::PROGID_Calc);
  auto point = eventsOf(object);
  std::vector<std::string> log;
  auto first = makeObject<Sink>(log, "first", Sink::Mode::Record);
  auto failing = makeObject<Sink>(log, "failing", Sink::Mode::Fail);
  auto throwing = makeObject<Sink>(log, "throwing", Sink::Mode::Throw);
  auto second = makeObject<Sink>(log, "second", Sink::Mode::Record);
  // Cookies from Advise; each one names a single connection for Unadvise.
  std::uint32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  ASSERT_EQ(point->Advise(first.get(), &c1), S_OK);
  ASSERT_EQ(point->Advise(failing.get(), &c2), S_OK);
  ASSERT_EQ(point->Advise(throwing.get(), &c3), S_OK);
  ASSERT_EQ(point->Advise(second.get(), &c4), S_OK);

  LateBound calc(object);
  calc.call(calc::DISPID_Add, {Variant::i4(4)});
  // Adding 4 fires event 1 with the total 4. The failing and throwing sinks log nothing and do not
  // keep the second sink from hearing it.
  EXPECT_EQ(log, (std::vector<std::string>{"first:1:4", "second:1:4"}));

  ASSERT_EQ(point->Unadvise(c1), S_OK);
  // Unadvising the same cookie again is refused as no connection.
  EXPECT_EQ(point->Unadvise(c1), CONNECT_E_NOCONNECTION);
  log.clear();
  calc.call(calc::DISPID_Add, {Variant::i4(1)});
  // Only second remains, and the total is now 5.
  EXPECT_EQ(log, (std::vector<std::string>{"second:1:5"}));

  // A by-reference event argument carries the sink's answer back to the source.
  std::uint32_t c5 = 0;
  auto canceller = makeObject<Sink>(log, "cancel", Sink::Mode::Cancel);
  ASSERT_EQ(point->Advise(canceller.get(), &c5), S_OK);
  // The canceller answers true through the by-reference argument, and the Add that would take the
  // total from 5 to 6 returns 0.
  EXPECT_EQ(calc.call(calc::DISPID_Add, {Variant::i4(1)}).getI4(), 0);
}

TEST_F(ActivationTest, ModuleUnloadsOnlyWithoutObjectsAndLocks) {
  ServerLibrary lib = library();
  // With no object alive and no lock held, the module reports it may unload.
  EXPECT_EQ(lib.canUnloadNow(), S_OK);
  {
    auto object = createObject(calc::PROGID_Calc);
    // A living object keeps the module loaded; leaving the block releases it.
    EXPECT_EQ(lib.canUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(lib.canUnloadNow(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(lib.getClassObject(&calc::CLSID_Calc, &IClassFactory::IID, factory.putVoid()), S_OK);
  // A lock counts like an object: while it is held, the module stays.
  ASSERT_EQ(factory->LockServer(true), S_OK);
  EXPECT_EQ(lib.canUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(lib.canUnloadNow(), S_OK);

  // Passing an outer object asks for aggregation, which the calc class refuses.
  ComPtr<IUnknown> outer(factory.get());
  void* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer.get(), IDispatch::IID, &object), CLASS_E_NOAGGREGATION);
  const Guid unknownClass = Guid::fromString("{00000000-1111-2222-3333-444444444444}");
  // An unknown class id gets no factory.
  EXPECT_EQ(lib.getClassObject(&unknownClass, &IClassFactory::IID, factory.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ActivationTest, UnregisteringRemovesTheClass) {
  ServerLibrary lib = library();
  ASSERT_EQ(lib.unregisterServer(), S_OK);
  void* object = nullptr;
  std::string problem;
  // Once unregistered, the program id is unknown: the status is REGDB_E_CLASSNOTREG, the out
  // pointer stays null and problem says why.
  EXPECT_EQ(createInstance(calc::PROGID_Calc, IDispatch::IID, &object, problem), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_NE(problem.find("not registered"), std::string::npos) << problem;
  EXPECT_EQ(lib.unregisterServer(), S_OK);  // unregistering twice is harmless
}

TEST_F(ActivationTest, BadRegistrationsGiveClearErrors) {
  const auto folder = albryn::testing::sandbox().newFolder();
  ClassRegistry registry;
  std::string problem;
  const Guid gone = Guid::fromString("{11111111-0000-0000-0000-000000000001}");
  const Guid notComponent = Guid::fromString("{11111111-0000-0000-0000-000000000002}");
  // One class points at a library file that does not exist in a fresh folder, the other at
  // NOT_A_COMPONENT_LIBRARY.
  ASSERT_EQ(registry.add({gone, "Test.Gone", (folder / "libGone.so").string()}, problem), S_OK);
  ASSERT_EQ(registry.add({notComponent, "Test.NotComponent", NOT_A_COMPONENT_LIBRARY}, problem), S_OK);

  struct Case {
    std::string name;
    HRESULT status;
    std::string says;
  } cases[] = {
      {"Test.Nobody", REGDB_E_CLASSNOTREG, "not registered"},
      {"Test.Gone", CO_E_DLLNOTFOUND, "libGone.so"},
      {"Test.NotComponent", CO_E_ERRORINDLL, "entry point"},
  };
  for (const auto& c : cases) {
    // Starts non-null, so the check below shows that createInstance clears the out pointer on
    // failure.
    void* object = reinterpret_cast<void*>(1);
    problem.clear();
    EXPECT_EQ(createInstance(c.name, IDispatch::IID, &object, problem), c.status) << c.name;
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
  // createObject reports the same failure by throwing.
  try {
    createObject("Test.Gone");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.status(), CO_E_DLLNOTFOUND);
  }
}

// The braces close the stream, so the appended line is on disk before the registry is read.
// Registration then writes the registry again, and creation works.
TEST_F(ActivationTest, DamagedRegistryIsReportedAndRepairedByRegistration) {
  const auto file = ClassRegistry::defaultLocation();
  { std::ofstream(file, std::ios::app) << "this line is not a registration\n"; }
  void* object = nullptr;
  std::string problem;
  EXPECT_EQ(createInstance(calc::PROGID_Calc, IDispatch::IID, &object, problem), REGDB_E_INVALIDVALUE);
  EXPECT_NE(problem.find("damaged at line"), std::string::npos) << problem;

  ASSERT_EQ(library().registerServer(), S_OK);
  EXPECT_TRUE(createObject(calc::PROGID_Calc));
}

// The registry path lies under /proc, where no file can be created. EXPECT_EQ does not return
// early, so the sandbox path is set back afterwards.
TEST_F(ActivationTest, RegistrationFailureIsReported) {
  ::setenv("ALBRYN_CLASS_REGISTRY", "/proc/albryn-cannot-write-here/classes.reg", 1);
  EXPECT_EQ(library().registerServer(), SELFREG_E_CLASS);
  ::setenv("ALBRYN_CLASS_REGISTRY", (albryn::testing::sandbox().root() / "classes.reg").c_str(), 1);
}

TEST_F(ActivationTest, RegistryBesideItsLibrariesMovesWithThem) {
  namespace fs = std::filesystem;
  const auto staged = albryn::testing::sandbox().newFolder("staged");
  const fs::path copy = staged / fs::path(CALC_LIBRARY).filename();
  fs::copy_file(CALC_LIBRARY, copy);
  ::setenv("ALBRYN_CLASS_REGISTRY", (staged / "classes.reg").c_str(), 1);
  ServerLibrary lib;
  std::string problem;
  ASSERT_EQ(loadServerLibrary(copy.string(), lib, problem), S_OK) << problem;
  ASSERT_EQ(lib.registerServer(), S_OK);
  std::ifstream in(staged / "classes.reg");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A library beside its registry is recorded by its bare file name after a tab, and the staged
  // folder appears nowhere in the file.
  EXPECT_NE(text.find("\t" + copy.filename().string() + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(staged.string()), std::string::npos) << text;

  const fs::path moved = staged.string() + "-moved";
  fs::rename(staged, moved);
  ::setenv("ALBRYN_CLASS_REGISTRY", (moved / "classes.reg").c_str(), 1);
  ClassRegistration found;
  ASSERT_EQ(ClassRegistry().find(calc::PROGID_Calc, found, problem), S_OK) << problem;
  // After the folder is renamed, the file name resolves against the registry's new folder.
  EXPECT_EQ(found.libraryPath, (moved / copy.filename()).string());
  EXPECT_TRUE(createObject(calc::PROGID_Calc));
  ::setenv("ALBRYN_CLASS_REGISTRY", (albryn::testing::sandbox().root() / "classes.reg").c_str(), 1);
}

TEST_F(ActivationTest, UserRegistrationsWinOverInstalledOnes) {
  const auto folder = albryn::testing::sandbox().newFolder("registries");
  const ClassRegistry registries[] = {ClassRegistry(folder / "user.reg"), ClassRegistry(folder / "installed.reg")};
  const Guid shared = Guid::fromString("{22222222-0000-0000-0000-000000000001}");
  const Guid installedOnly = Guid::fromString("{22222222-0000-0000-0000-000000000002}");
  std::string problem;
  // registries is const, so the additions go through copies that name the same files.
  ClassRegistry user = registries[0], installed = registries[1];
  ASSERT_EQ(installed.add({shared, "Test.Shared", "/opt/installed/libShared.so"}, problem), S_OK);
  ASSERT_EQ(installed.add({installedOnly, "Test.InstalledOnly", "/opt/installed/libOnly.so"}, problem), S_OK);
  ASSERT_EQ(user.add({shared, "Test.Shared", "/home/ann/libShared.so"}, problem), S_OK);

  struct Case {
    std::string name;
    HRESULT status;
    std::string library;
  } cases[] = {
      {"Test.Shared", S_OK, "/home/ann/libShared.so"},
      {shared.toString(), S_OK, "/home/ann/libShared.so"},
      {"test.installedonly", S_OK, "/opt/installed/libOnly.so"},
      {"Test.Nobody", REGDB_E_CLASSNOTREG, ""},
  };
  for (const auto& c : cases) {
    ClassRegistration found;
    problem.clear();
    // findClass tries the registries in array order, so Test.Shared comes from the user file. The
    // class id string and the lower-case program id also resolve, and an unknown name fails.
    EXPECT_EQ(findClass(registries, c.name, found, problem), c.status) << c.name;
    if (c.status == S_OK) {
      EXPECT_EQ(found.libraryPath, c.library) << c.name;
    }
  }
  // problem is cleared each round, so this reads the message of the last case, Test.Nobody, which
  // names both files searched.
  EXPECT_NE(problem.find("user.reg nor in " + (folder / "installed.reg").string()), std::string::npos) << problem;

  // A damaged user registry is reported, not passed over.
  { std::ofstream(folder / "user.reg", std::ios::app) << "not a registration\n"; }
  ClassRegistration found;
  // The installed registry holds Test.InstalledOnly, yet the damage in the user registry stops the
  // search.
  EXPECT_EQ(findClass(registries, "Test.InstalledOnly", found, problem), REGDB_E_INVALIDVALUE);
}

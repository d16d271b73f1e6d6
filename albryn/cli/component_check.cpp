#include "component_check.h"

#include "automation/activation.h"
#include "interfaces/kestrel.h"
#include "interfaces/plover.h"
#include "interfaces/tessel.h"

namespace albryn::cli {

namespace {

struct Component {
  const char* library;
  automation::Guid clsid;
};

// Creates the object and tells where it came from; problem says why when it cannot.
bool Check(const Component& component, std::string& libraryPath, std::string& problem) {
  const std::string clsid = component.clsid.toString();
  automation::ClassRegistration registration;
  if (automation::failed(automation::findRegisteredClass(clsid, registration, problem))) return false;
  automation::ComPtr<automation::IUnknown> object;
  if (automation::failed(automation::createInstance(clsid, automation::IUnknown::IID, object.putVoid(), problem)))
    return false;
  libraryPath = registration.libraryPath;
  return true;
}

}  // namespace

int ReportComponents(std::FILE* out, std::FILE* errors) {
  const Component components[] = {
      {"TesselDLL", tessel::CLSID_CTesselDLL},
      {"KestrelDLL", kestrel::CLSID_CKestrel},
      {"Plover", plover::CLSID_CPlover},
  };
  int status = 0;
  for (const Component& component : components) {
    std::string libraryPath, problem;
    if (Check(component, libraryPath, problem)) {
      std::fprintf(out, "%s %s %s\n", component.library, component.clsid.toString().c_str(), libraryPath.c_str());
    } else {
      std::fprintf(errors, "albryn: %s: %s\n", component.library, problem.c_str());
      status = 1;
    }
  }
  std::fflush(out);
  return status;
}

}  // namespace albryn::cli

#include "dct_coefficients.h"

#include <turbojpeg.h>

#include "test_pictures.h"

namespace albryn::testing {
namespace {

using Components = std::vector<std::vector<short>>;

// Collects each region of coefficients libjpeg-turbo hands over; regions come in order, whole
// rows of blocks at a time.
int Collect(short* coefficients, tjregion region, tjregion, int component, int, tjtransform* transform) {
  auto& components = *static_cast<Components*>(transform->data);
  if (components.size() <= std::size_t(component)) components.resize(std::size_t(component) + 1);
  components[std::size_t(component)].insert(components[std::size_t(component)].end(), coefficients,
                                            coefficients + region.w * region.h);
  return 0;
}

}  // namespace

std::vector<std::vector<short>> DctCoefficients(const QString& path) {
  const std::string bytes = ReadBytes(path.toStdString());
  Components components;
  tjhandle handle = tjInitTransform();
  tjtransform transform{};
  transform.op = TJXOP_NONE;
  transform.options = TJXOPT_NOOUTPUT;
  transform.data = &components;
  transform.customFilter = Collect;
  unsigned char* none = nullptr;
  unsigned long noneSize = 0;
  const int result = tjTransform(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1,
                                 &none, &noneSize, &transform, 0);
  tjFree(none);
  tjDestroy(handle);
  return result == 0 ? components : Components{};
}

}  // namespace albryn::testing

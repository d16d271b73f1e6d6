#include "string_library.h"

#include "automation/activation.h"
#include "interfaces/tessel.h"

namespace albryn::explorer {

using automation::Variant;
using automation::WString;

namespace {

WString wide(const QString& text) { return WString(text.toStdU16String()); }
Variant text(const QString& value) { return Variant::string(wide(value)); }

QString textOf(const Variant& result) {
  const WString* s = result.getString();
  return s ? QString::fromStdU16String(s->str()) : QString();
}

}  // namespace

StringLibrary::StringLibrary() : tessel_(automation::createObject(tessel::PROGID_CTesselDLL)) {}

std::optional<QStringList> StringLibrary::tokens(const QString& value, const QString& separators) const {
  Variant holder = Variant::array(automation::SafeArray::vector(automation::VT_BSTR, 0, 0));
  const Variant ok = tessel_.call(tessel::DISPID_StrTokl, {text(value), Variant::refVariant(&holder), text(separators)});
  const automation::SafeArray* array = holder.getArray();
  if (!ok.toBool().value_or(false) || !array) return std::nullopt;
  QStringList out;
  Variant element;
  for (std::int32_t i = array->lowerBound(); i <= array->upperBound(); ++i) {
    if (automation::failed(array->get(i, element))) break;
    out << textOf(element);
  }
  return out;
}

QString StringLibrary::delimitedField(const QString& value, const QString& lead, const QString& trail, int n) const {
  return textOf(tessel_.call(tessel::DISPID_GetDelimField, {text(value), text(lead), text(trail), Variant::i4(n)}));
}

QString StringLibrary::field(const QString& value, int n, const QString& separator) const {
  return textOf(tessel_.call(tessel::DISPID_GetField, {text(value), Variant::i4(n), text(separator)}));
}

int StringLibrary::lastPosition(const QString& value, const QString& find, int start) const {
  const Variant at = tessel_.call(tessel::DISPID_InStrR,
                                  {Variant::i4(start), text(value), text(find), Variant::i4(tessel::TesselTextCompare)});
  return at.toI4().value_or(-1);
}

QString StringLibrary::folderOf(const QString& path, const QString& separator) const {
  return textOf(tessel_.call(tessel::DISPID_PathFromFPath, {text(path), text(separator)}));
}

std::optional<std::pair<QString, QString>> StringLibrary::splitPath(const QString& fullPath,
                                                                    const QString& separator) const {
  WString full = wide(fullPath), file(u""), folder(u"");
  const Variant ok = tessel_.call(tessel::DISPID_FilePath, {Variant::refString(&full), Variant::refString(&file),
                                                           Variant::refString(&folder), text(separator)});
  if (!ok.toBool().value_or(false)) return std::nullopt;
  return std::pair{QString::fromStdU16String(folder.str()), QString::fromStdU16String(file.str())};
}

}  // namespace albryn::explorer

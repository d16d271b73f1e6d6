#pragma once
// ParseFile: reads a text file in chunks, cuts it into records and the records into fields,
// and hands each record to the caller; memory stays bounded whatever the file's size.
#include <cstdint>
#include <functional>
#include <string_view>

#include "automation/variant.h"

namespace tessel {

// The largest chunk read at once, in bytes; also the longest record delivered whole.
inline constexpr std::uint32_t kMaxChunkSize = 524280;

struct ParseFileRequest {
  automation::WString fileName;
  std::uint32_t chunkSize = 0;  // 0: the file's length; above kMaxChunkSize: kMaxChunkSize
  std::u16string_view recordSeparators;
  std::u16string_view fieldSeparators;
};

// Called for every record (recNo from 1, false) and once at the end (0, true); the record's
// fields are then in the string array that the caller's fields variant holds (empty at the
// end). The handler may move the array out or replace it; the next record then gets a fresh one.
using ParseEventFn = std::function<void(std::int32_t recNo, bool completed)>;

// Parses the file; numRecs counts the records delivered and cancel (set by the caller's event
// handler) stops after the current record. File errors raise the file error's cause number with
// its text.
void parseFile(const ParseFileRequest& request, std::int32_t& numRecs, const automation::VariantBool& cancel,
               automation::Variant& fields, const ParseEventFn& fire);

}  // namespace tessel

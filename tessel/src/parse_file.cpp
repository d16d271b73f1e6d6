#include "parse_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "char_set.h"
#include "errors.h"
#include "file_errors.h"

namespace tessel {

using automation::SafeArray;
using automation::Variant;
using automation::WString;

namespace {

class InputFile {
 public:
  explicit InputFile(const WString& name) : name_(name), fd_(::open(name.toUtf8().c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) raiseFileError(errno, name_);
  }
  ~InputFile() { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::uint64_t length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) raiseFileError(errno, name_);
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Reads up to n bytes; fewer only at the end of the file.
  std::size_t read(char* into, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::read(fd_, into + got, n - got);
      if (r == 0) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        raiseFileError(errno, name_);
      }
      got += static_cast<std::size_t>(r);
    }
    return got;
  }

 private:
  WString name_;
  int fd_;
};

// The field array in fields, made afresh when an event handler left something else there.
SafeArray& fieldArrayIn(Variant& fields) {
  const SafeArray* a = fields.getArray();
  if (!a || fields.isByRef() || a->elementType() != automation::VT_BSTR || a->dimensions() != 1) {
    fields = Variant::array(SafeArray::vector(automation::VT_BSTR, 0, 0));
  }
  // The variant holds the array by value, so the array is as writable as the variant.
  return const_cast<SafeArray&>(*fields.getArray());
}

// Each byte of the file is one character of the same code. The string's buffer is reused
// while it is at most twice the field (or small), so that the strings of an array that is
// filled record after record never hold much more than the longest record.
void widenInto(WString& into, std::string_view bytes) {
  constexpr std::size_t kAlwaysKept = 64;
  std::u16string& out = into.str();
  if (out.capacity() > kAlwaysKept && out.capacity() / 2 > bytes.size()) out = std::u16string();
  out.resize(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(), [](char b) { return static_cast<unsigned char>(b); });
}

// Cuts text into records at record separators and records into fields at field separators,
// in one pass over the bytes. A byte in both sets separates records.
class RecordParser {
 public:
  RecordParser(const ParseFileRequest& request, std::int32_t& numRecs, const automation::VariantBool& cancel,
               Variant& fields, const ParseEventFn& fire)
      : numRecs_(numRecs), cancel_(cancel), fieldArray_(fields), fire_(fire) {
    const CharSet recordSeparators(request.recordSeparators), fieldSeparators(request.fieldSeparators);
    for (unsigned b = 0; b < kind_.size(); ++b) {
      kind_[b] = recordSeparators.containsByte(static_cast<unsigned char>(b))  ? kRecordSeparator
                 : fieldSeparators.containsByte(static_cast<unsigned char>(b)) ? kFieldSeparator
                                                                      : kText;
    }
  }

  // Delivers the records of text and returns where the unfinished record at its end begins
  // (text.size() when there is none). At the end of the file every record is finished; an
  // unfinished record as long as the largest chunk is delivered as it is, the rest of it then
  // follows as the next record.
  std::size_t deliverRecords(std::string_view text, bool atEnd) {
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (!cancel_) {
      while (pos < n && kindOf(text[pos]) == kRecordSeparator) ++pos;
      if (pos == n) return n;
      const std::size_t begin = pos;
      fields_.clear();
      while (pos < n && kindOf(text[pos]) != kRecordSeparator) {
        if (kindOf(text[pos]) == kFieldSeparator) {
          ++pos;
          continue;
        }
        const std::size_t field = pos;
        while (pos < n && kindOf(text[pos]) == kText) ++pos;
        fields_.push_back(text.substr(field, pos - field));
      }
      if (pos == n && !atEnd && pos - begin < kMaxChunkSize) return begin;
      // A record without fields is its own one field.
      if (fields_.empty()) fields_.push_back(text.substr(begin, pos - begin));
      deliver();
    }
    return pos;
  }

  void finish() {
    SafeArray& array = fieldArrayIn(fieldArray_);
    if (automation::failed(array.redim(0))) fieldArray_ = Variant::array(SafeArray::vector(automation::VT_BSTR, 0, 0));
    fire_(0, true);
  }

 private:
  enum Kind : unsigned char { kText, kFieldSeparator, kRecordSeparator };
  Kind kindOf(char c) const { return kind_[static_cast<unsigned char>(c)]; }

  // Fills the field array in place: its strings keep their buffers from record to record.
  void deliver() {
    SafeArray& array = fieldArrayIn(fieldArray_);
    if (array.elementCount() != fields_.size() &&
        automation::failed(array.redim(static_cast<std::uint32_t>(fields_.size())))) {
      raise(IDS_ERR_PARSEFILE);
    }
    std::int32_t index = array.lowerBound();
    for (std::string_view field : fields_) widenInto(*array.stringAt(index++), field);
    numRecs_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(numRecs_) + 1);
    fire_(numRecs_, false);
  }

  std::array<Kind, 256> kind_{};
  std::int32_t& numRecs_;
  const automation::VariantBool& cancel_;
  Variant& fieldArray_;
  const ParseEventFn& fire_;
  std::vector<std::string_view> fields_;
};

}  // namespace

void parseFile(const ParseFileRequest& request, std::int32_t& numRecs, const automation::VariantBool& cancel,
               Variant& fields, const ParseEventFn& fire) {
  InputFile file(request.fileName);
  const std::uint64_t wanted = request.chunkSize == 0 ? file.length() : request.chunkSize;
  const std::size_t chunk = static_cast<std::size_t>(std::clamp<std::uint64_t>(wanted, 1, kMaxChunkSize));
  RecordParser parser(request, numRecs, cancel, fields, fire);
  // The unfinished record carried over from the last chunk (shorter than the largest chunk),
  // then the bytes read after it. A read is at least as long as what is carried, so a record
  // longer than a small chunk is rescanned only a few times.
  std::string buffer;
  while (!cancel) {
    const std::size_t carried = buffer.size();
    const std::size_t want = std::max(chunk, carried);
    buffer.resize(carried + want);
    const std::size_t got = file.read(buffer.data() + carried, want);
    buffer.resize(carried + got);
    const bool atEnd = got < want;
    if (buffer.empty()) break;
    buffer.erase(0, parser.deliverRecords(buffer, atEnd));
    if (atEnd) break;
  }
  file.close();
  parser.finish();
}

}  // namespace tessel

// The earlier edition's stored documents: a history, favourite or usage
// document is read or refused with a message; a record read from a document
// and written back over it gives a document the readers accept again.
#include <cstddef>
#include <cstdint>

#include "core/earlier_edition/document_time.h"
#include "core/earlier_edition/read_document.h"
#include "core/earlier_edition/write_document.h"
#include "core/json/json_reader.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "fuzz/fuzz_check.h"

namespace {

const vantrell::DocumentTimeZone& zone() {
  // A fixed zone keeps a run independent of the machine's.
  static const vantrell::DocumentTimeZone z =
      vantrell::DocumentTimeZone::named("America/New_York").value_or(vantrell::DocumentTimeZone{});
  return z;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  if (size == 0) return 0;
  auto document = json::json_from_slice(fuzz::as_text(data + 1, size - 1));
  if (!document) return 0;
  switch (data[0] % 4) {
    case 0: {
      auto record = read_clip_document("1", *document, zone());
      if (!record) return 0;
      auto written = write_document("clip_item", clip_record_to_value(*record), &*document, zone());
      if (written) FUZZ_CHECK(read_clip_document("1", json::Value(std::move(*written)), zone()).has_value());
      return 0;
    }
    case 1: {
      auto record = read_favor_document("1", *document, zone());
      if (!record) return 0;
      auto written = write_document("favor_item", favor_record_to_value(*record), &*document, zone());
      if (written) FUZZ_CHECK(read_favor_document("1", json::Value(std::move(*written)), zone()).has_value());
      return 0;
    }
    case 2:
      (void)read_favor_document_strict("1", *document, zone());
      (void)read_usage_document("1", *document, zone());
      return 0;
    default:
      (void)parse_document_time(*document, zone());
      if (const json::Object* item = document->as_object()) (void)document_image_location(*item);
      return 0;
  }
}

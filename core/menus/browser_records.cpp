#include "core/menus/browser_records.h"

namespace vantrell {

using json::defaulted_field;
using json::optional_field;
using json::required_field;

const json::RecordCodec<BrowserCapacity>& json_record_codec(std::type_identity<BrowserCapacity>) {
  static const json::RecordCodec<BrowserCapacity> codec("BrowserCapacity", {
      required_field("freeBytes", &BrowserCapacity::free_bytes),
      required_field("totalBytes", &BrowserCapacity::total_bytes),
  });
  return codec;
}

const json::RecordCodec<BrowserPlace>& json_record_codec(std::type_identity<BrowserPlace>) {
  static const json::RecordCodec<BrowserPlace> codec("BrowserPlace", {
      required_field("name", &BrowserPlace::name),
      required_field("path", &BrowserPlace::path),
      required_field("kind", &BrowserPlace::kind),
  });
  return codec;
}

const json::RecordCodec<BrowserDrive>& json_record_codec(std::type_identity<BrowserDrive>) {
  static const json::RecordCodec<BrowserDrive> codec("BrowserDrive", {
      required_field("name", &BrowserDrive::name),
      required_field("path", &BrowserDrive::path),
      required_field("kind", &BrowserDrive::kind),
      required_field("system", &BrowserDrive::system),
      optional_field("capacity", &BrowserDrive::capacity),
  });
  return codec;
}

const json::RecordCodec<BrowserHome>& json_record_codec(std::type_identity<BrowserHome>) {
  static const json::RecordCodec<BrowserHome> codec("BrowserHome", {
      required_field("places", &BrowserHome::places),
      required_field("drives", &BrowserHome::drives),
  });
  return codec;
}

const json::RecordCodec<BrowserEntry>& json_record_codec(std::type_identity<BrowserEntry>) {
  static const json::RecordCodec<BrowserEntry> codec("BrowserEntry", {
      required_field("name", &BrowserEntry::name),
      required_field("path", &BrowserEntry::path),
      required_field("kind", &BrowserEntry::kind),
      required_field("isDir", &BrowserEntry::is_dir),
      optional_field("sizeBytes", &BrowserEntry::size_bytes),
      optional_field("modifiedUnixMs", &BrowserEntry::modified_unix_ms),
  });
  return codec;
}

const json::RecordCodec<BrowserListing>& json_record_codec(std::type_identity<BrowserListing>) {
  static const json::RecordCodec<BrowserListing> codec("BrowserListing", {
      required_field("path", &BrowserListing::path),
      required_field("entries", &BrowserListing::entries),
      defaulted_field("truncated", &BrowserListing::truncated),
  });
  return codec;
}

}  // namespace vantrell

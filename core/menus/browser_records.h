#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json/json_record.h"

// What the folder browser shows: the home view (places and drives) and the
// entries of one folder, as records with their JSON form (the file browser's
// fixtures carry them with exactly these keys).
namespace vantrell {

struct BrowserCapacity {
  std::uint64_t free_bytes = 0;   // "freeBytes": available to the calling user
  std::uint64_t total_bytes = 0;  // "totalBytes"

  friend bool operator==(const BrowserCapacity&, const BrowserCapacity&) = default;
};

struct BrowserPlace {
  std::string name;  // label in the UI language
  std::string path;  // normalised folder
  std::string kind;  // "desktop", "downloads", "documents", "pictures"

  friend bool operator==(const BrowserPlace&, const BrowserPlace&) = default;
};

struct BrowserDrive {
  std::string name;  // "C:" in the list; the volume name after the details
  std::string path;  // "C:\"
  std::string kind;  // "removable", "fixed", "network", "cdrom", "ramdisk", "unknown"
  bool system = false;
  std::optional<BrowserCapacity> capacity;

  friend bool operator==(const BrowserDrive&, const BrowserDrive&) = default;
};

struct BrowserHome {
  std::vector<BrowserPlace> places;
  std::vector<BrowserDrive> drives;

  friend bool operator==(const BrowserHome&, const BrowserHome&) = default;
};

struct BrowserEntry {
  std::string name;
  std::string path;
  std::string kind;  // "link", "folder", "image", "video", "audio", "archive", "pdf", "code", "file"
  bool is_dir = false;
  std::optional<std::uint64_t> size_bytes;       // files only
  std::optional<std::int64_t> modified_unix_ms;  // always present in a listing

  friend bool operator==(const BrowserEntry&, const BrowserEntry&) = default;
};

struct BrowserListing {
  std::string path;
  std::vector<BrowserEntry> entries;
  // The folder held more entries than a listing keeps; `entries` are the
  // first ones read, sorted.
  bool truncated = false;

  friend bool operator==(const BrowserListing&, const BrowserListing&) = default;
};

const json::RecordCodec<BrowserCapacity>& json_record_codec(std::type_identity<BrowserCapacity>);
const json::RecordCodec<BrowserPlace>& json_record_codec(std::type_identity<BrowserPlace>);
const json::RecordCodec<BrowserDrive>& json_record_codec(std::type_identity<BrowserDrive>);
const json::RecordCodec<BrowserHome>& json_record_codec(std::type_identity<BrowserHome>);
const json::RecordCodec<BrowserEntry>& json_record_codec(std::type_identity<BrowserEntry>);
const json::RecordCodec<BrowserListing>& json_record_codec(std::type_identity<BrowserListing>);

}  // namespace vantrell

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The name of one list row's rendering: which content, drawn how.
namespace vantrell::ui {

enum class RowContentStyle : std::uint8_t { Standard = 0, Minimal = 1 };

std::string_view row_content_style_name(RowContentStyle style);

// One part of mixed content: a run of text or a named image.
struct ContentKeyPart {
  enum class Kind : std::uint8_t { Text, Image };
  Kind kind = Kind::Text;
  std::string text;
  friend bool operator==(const ContentKeyPart&, const ContentKeyPart&) = default;
};

// The files a file row shows.
struct FileListProjection {
  std::vector<std::string> entries;
  std::uint64_t total_entries = 0;
  std::string fallback;
  std::uint8_t mode = 0;
  friend bool operator==(const FileListProjection&, const FileListProjection&) = default;
};

struct ListContentKey {
  enum class Kind : std::uint8_t { Text, Mixed, Steps, Files, LocalPath };
  Kind kind = Kind::Text;
  std::string text;                   // Text, LocalPath
  std::vector<ContentKeyPart> parts;  // Mixed
  std::vector<std::string> steps;     // Steps: one text per step
  FileListProjection files;           // Files

  friend bool operator==(const ListContentKey&, const ListContentKey&) = default;
};

bool content_key_eq(const ListContentKey& a, const ListContentKey& b);
ListContentKey clone_content_key(const ListContentKey& key);

// A text that names the variant and every field; two different keys never
// give the same text.
std::string content_key_text(const ListContentKey& key);

// Bytes the key owns on the heap: its texts, and per list entry 48 bytes
// (64 per file entry, 104 per step).
std::uint64_t content_key_heap_bytes(const ListContentKey& key);

}  // namespace vantrell::ui

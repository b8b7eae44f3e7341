#include "core/model/content_hash.h"

#include "core/base/blake3.h"
#include "core/base/hex.h"

namespace vantrell {

std::string content_hash_text(std::string_view text) {
  Blake3Hasher hasher;
  hasher.update(std::string_view("text:"));
  hasher.update(text);
  return to_hex(hasher.finalize());
}

std::string content_hash_files(std::span<const std::string> paths) {
  Blake3Hasher hasher;
  hasher.update(std::string_view("files:"));
  for (const auto& path : paths) {
    hasher.update(path);
    hasher.update(std::string_view("\0", 1));
  }
  return to_hex(hasher.finalize());
}

}  // namespace vantrell

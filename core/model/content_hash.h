#pragma once

#include <span>
#include <string>
#include <string_view>

// Content hashes of history items: BLAKE3 over a kind prefix and the content,
// as 64 lower-case hexadecimal digits. Inputs are hashed as given, never
// normalised.
namespace vantrell {

// BLAKE3 of "text:" followed by the text's bytes.
std::string content_hash_text(std::string_view text);

// BLAKE3 of "files:" followed by each path's bytes and a zero byte, in list
// order.
std::string content_hash_files(std::span<const std::string> paths);

}  // namespace vantrell

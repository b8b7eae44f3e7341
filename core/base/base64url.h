#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 with the URL- and file-safe alphabet ("-" and "_"), written without
// "=" padding. Decoding is strict: padding, characters outside the alphabet
// and a final group with non-zero leftover bits are refused, so every text
// has at most one decoding.
namespace vantrell {

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace vantrell

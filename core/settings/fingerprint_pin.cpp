#include "core/settings/fingerprint_pin.h"

#include <cstdio>

namespace vantrell {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
          out += escaped;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string fingerprint_pin_debug(const FingerprintPin& pin, bool multi_line) {
  if (multi_line) return "FingerprintPin(\n    " + quoted(pin.fingerprint) + ",\n)";
  return "FingerprintPin(" + quoted(pin.fingerprint) + ")";
}

}  // namespace vantrell

#pragma once

#include <string>

// The LAN link client's check of a peer's server certificate: the
// fingerprint the certificate must have.
namespace vantrell {

struct FingerprintPin {
  std::string fingerprint;

  friend bool operator==(const FingerprintPin&, const FingerprintPin&) = default;
};

// `FingerprintPin("<fingerprint>")`, the fingerprint quoted and escaped; the
// multi-line form puts it on its own indented line followed by a comma.
std::string fingerprint_pin_debug(const FingerprintPin& pin, bool multi_line = false);

}  // namespace vantrell

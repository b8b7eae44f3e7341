#pragma once

#include <string>
#include <string_view>

#include "http/api_types.h"

// Which local clients the API answers: programs that talk to the loopback
// address directly, the front-end pages of the earlier web-view edition (two
// fixed origins), and browser tabs whose request the browser marks as made by
// the user or by the same origin. A pure function of the request head.
namespace vantrell::http {

#ifndef VANTRELL_ACCEPTED_ORIGIN_HOST
#define VANTRELL_ACCEPTED_ORIGIN_HOST "vantrell-lisker.local"
#endif

// The fixed host name under which the earlier web-view edition served its
// pages; the accepted origins are "http://" and "https://" followed by it.
inline constexpr std::string_view accepted_origin_host = VANTRELL_ACCEPTED_ORIGIN_HOST;

struct LoopbackVerdict {
  enum Kind { Allow, AllowWithOrigin, Refuse };
  Kind kind = Refuse;
  std::string origin;  // AllowWithOrigin: the Origin value exactly as received

  friend bool operator==(const LoopbackVerdict&, const LoopbackVerdict&) = default;
};

// The method, the authority of an absolute-form target and the headers of
// `request` decide; its body is not looked at. Every header is read through
// single_header_value, and a repeated one refuses.
LoopbackVerdict check_loopback_access(const ApiRequest& request);

// "localhost" (any ASCII case), "127.0.0.1" or "[::1]", optionally followed
// by ":" and a port from 1 to 65535 (leading zeros allowed); nothing else.
bool is_loopback_authority(std::string_view text);

// An absolute URI whose origin (scheme, "://", authority as written; http and
// https folded to lower case) is one of the two accepted origins.
bool is_accepted_referer(std::string_view text);

bool is_accepted_origin(std::string_view origin);

}  // namespace vantrell::http

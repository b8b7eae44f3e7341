#include "ui/content/native_content_icons.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

#include "core/base/text.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxAddressBytes = 16'384;
constexpr std::size_t kMaxHeaderBytes = 65'536;
constexpr int kMaxRedirects = 4;
constexpr auto kDeadline = 15s;
constexpr long kPhaseTimeoutMs = 4'000;
constexpr std::string_view kInvalidUrl = "Invalid remote icon URL";
constexpr std::string_view kDeadlineText = "Remote icon download deadline exceeded";
constexpr std::string_view kTooLarge = "Remote icon exceeds 8 MiB";

std::unexpected<std::string> failure(std::string_view text) { return std::unexpected(std::string(text)); }

bool is_style_word(std::string_view word) {
  for (std::string_view style : {"regular", "brands", "solid", "light"}) {
    if (text::equals_ascii_ci(word, style)) return true;
  }
  return false;
}

bool is_vector_name(std::string_view name) {
  std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos || underscore + 1 >= name.size()) return false;
  if (!is_style_word(name.substr(0, underscore))) return false;
  std::string_view rest = name.substr(underscore + 1);
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool has_scheme(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(text[0])) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [&](char c) {
    return alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

bool v4_public(const std::uint8_t* a) {
  if (a[0] == 0 || a[0] == 10 || a[0] == 127) return false;          // this network, private, loopback
  if (a[0] == 100 && (a[1] & 0xC0) == 64) return false;              // shared address space
  if (a[0] == 169 && a[1] == 254) return false;                      // link-local
  if (a[0] == 172 && (a[1] & 0xF0) == 16) return false;              // private
  if (a[0] == 192 && a[1] == 168) return false;                      // private
  if (a[0] == 192 && a[1] == 0 && (a[2] == 0 || a[2] == 2)) return false;  // protocol assignments, documentation
  if (a[0] == 198 && (a[1] & 0xFE) == 18) return false;              // benchmarking
  if (a[0] >= 224) return false;                                     // multicast, reserved, broadcast
  return true;
}

std::string remaining_text(const std::string& host, std::uint16_t port) { return fmt::format("{}:{}", host, port); }

struct Transfer {
  std::vector<std::uint8_t> body;
  std::optional<std::string> location;
  std::size_t header_bytes = 0;
  std::optional<std::string> error;
  const RemoteIconOptions* options = nullptr;
};

// The value of a header line named `name` (any letter case), trimmed.
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
  if (!text::equals_ascii_ci(line.substr(0, name.size()), name)) return std::nullopt;
  return text::trim(line.substr(name.size() + 1));
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  transfer.header_bytes += bytes;
  if (transfer.header_bytes > kMaxHeaderBytes) {
    transfer.error = "Remote icon response header exceeds limit";
    return 0;
  }
  std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {  // a new response: forget the previous one's headers
    transfer.location.reset();
    transfer.header_bytes = bytes;
    return bytes;
  }
  if (auto value = header_value(line, "Location")) transfer.location = std::string(*value);
  if (auto value = header_value(line, "Content-Length")) {
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t length = 0;
    bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (char c : digits) {
      if (!valid) break;
      if (length > (UINT64_MAX - static_cast<std::uint64_t>(c - '0')) / 10) valid = false;
      length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!valid) {
      transfer.error = "Invalid remote icon Content-Length";
      return 0;
    }
    if (length > kRemoteIconMaxBytes) {
      transfer.error = std::string(kTooLarge);
      return 0;
    }
  }
  return bytes;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > kRemoteIconMaxBytes) {
    transfer.error = std::string(kTooLarge);
    return 0;
  }
  transfer.body.insert(transfer.body.end(), data, data + bytes);
  return bytes;
}

std::optional<IpAddress> ip_of(const sockaddr* address) {
  IpAddress ip;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(ip.bytes.data(), &v4->sin_addr, 4);
    return ip;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    ip.v6 = true;
    std::memcpy(ip.bytes.data(), &v6->sin6_addr, 16);
    return ip;
  }
  return std::nullopt;
}

// The last line of defence: curl opens sockets only to allowed addresses,
// whatever it resolved or was told.
curl_socket_t open_checked_socket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& transfer = *static_cast<Transfer*>(user);
  auto ip = ip_of(&address->addr);
  if (!ip || !transfer.options->address_allowed(*ip)) {
    transfer.error = "Remote icon address refused";
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype, address->protocol);
}

// Resolves the host once; every address must be allowed. The text curl
// pins the host to ("host:port:address"); empty for an address literal.
IconResult<std::string> resolve_pinned(const url::WebUrl& target, std::uint16_t port, const RemoteIconOptions& options) {
  std::string host = target.host;
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return failure("Remote icon connect: the host name could not be resolved");
  }
  std::string first;
  bool refused = false;
  for (addrinfo* it = found; it != nullptr; it = it->ai_next) {
    auto ip = ip_of(it->ai_addr);
    if (!ip) continue;
    if (!options.address_allowed(*ip)) refused = true;
    if (first.empty()) {
      char buffer[INET6_ADDRSTRLEN] = {};
      ::inet_ntop(ip->v6 ? AF_INET6 : AF_INET, ip->bytes.data(), buffer, sizeof(buffer));
      first = ip->v6 ? std::string("[").append(buffer).append("]") : std::string(buffer);
    }
  }
  ::freeaddrinfo(found);
  if (refused || first.empty()) return failure("Remote icon address refused");
  if (target.host_kind != url::HostKind::Domain) return std::string();
  return remaining_text(target.host, port) + ":" + first;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

IconSpec classify_icon_spec(std::string_view spec) {
  std::string_view trimmed = text::trim(spec);
  if (trimmed.empty()) return VectorIconName{"fa:Light_ListOl"};
  bool fa = text::starts_with_ascii_ci(trimmed, "fa:");
  std::string_view body = fa ? trimmed.substr(3) : trimmed;
  std::optional<std::string_view> name;
  std::size_t colon = body.find(':');
  if (colon == std::string_view::npos) {
    name = body;
  } else if (body.find(':', colon + 1) == std::string_view::npos && colon + 1 < body.size()) {
    name = body.substr(0, colon);
  }
  if (name && is_vector_name(*name)) return VectorIconName{fa ? std::string(trimmed) : "fa:" + std::string(trimmed)};
  std::string_view target = trimmed;
  if (text::starts_with_ascii_ci(trimmed, "url:")) target = text::trim(trimmed.substr(4));
  if (target.starts_with("http://") || target.starts_with("https://")) return RemoteIconAddress{std::string(target)};
  if (target.starts_with("//")) return RemoteIconAddress{"https:" + std::string(target)};
  if (text::starts_with_ascii_ci(trimmed, "icon:")) return LocalIconSource{std::string(text::trim(trimmed.substr(5)))};
  return LocalIconSource{std::string(trimmed)};
}

IconResult<url::WebUrl> validate_remote_icon_url(std::string_view address) {
  std::string_view trimmed = text::trim(address);
  if (trimmed.size() > kMaxAddressBytes || trimmed.find('\0') != std::string_view::npos) return failure(kInvalidUrl);
  std::string text(trimmed);
  if (text.starts_with("//")) text = "https:" + text;
  if (!has_scheme(text)) return failure(kInvalidUrl);
  std::string scheme = text::ascii_lower(text.substr(0, text.find(':')));
  if (scheme != "http" && scheme != "https") return failure("Remote icons require an HTTP or HTTPS URL");
  auto parsed = url::parse_web_url(text);
  if (!parsed) return failure(kInvalidUrl);
  if (parsed->host.empty()) return failure("Remote icons require an HTTP or HTTPS URL");
  if (!parsed->username.empty() || !parsed->password.empty()) return failure("Remote icon URL credentials are unsupported");
  parsed->fragment.reset();
  return *parsed;
}

bool public_icon_address(const IpAddress& address) {
  const auto& b = address.bytes;
  if (!address.v6) return v4_public(b.data());
  static constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(b.data(), kMappedPrefix, 12) == 0) return v4_public(b.data() + 12);
  bool zero_prefix = std::all_of(b.begin(), b.begin() + 15, [](std::uint8_t v) { return v == 0; });
  if (zero_prefix && (b[15] == 0 || b[15] == 1)) return false;  // unspecified, loopback
  if ((b[0] & 0xFE) == 0xFC) return false;                      // unique local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;      // link-local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;      // site-local
  if (b[0] == 0xFF) return false;                               // multicast
  return true;
}

IconResult<void> check_icon_redirect(const url::WebUrl& from, const url::WebUrl& to) {
  if (from.scheme == "https" && to.scheme == "http") return failure("Remote icon redirect from HTTPS to HTTP refused");
  return {};
}

IconResult<url::WebUrl> resolve_icon_redirect(const url::WebUrl& base, std::string_view location) {
  std::string_view trimmed = text::trim(location);
  if (location.size() > kMaxAddressBytes || trimmed.empty() || location.find('\0') != std::string_view::npos) {
    return failure("Invalid remote icon redirect");
  }
  std::string absolute;
  std::string origin = base.scheme + "://" + base.host;
  if (base.port) origin.append(":").append(std::to_string(*base.port));
  if (has_scheme(trimmed)) {
    absolute = std::string(trimmed);
  } else if (trimmed.starts_with("//")) {
    absolute = base.scheme + ":" + std::string(trimmed);
  } else if (trimmed.starts_with('/')) {
    absolute = origin + std::string(trimmed);
  } else if (trimmed.starts_with('?')) {
    absolute = origin + base.path + std::string(trimmed);
  } else {
    std::string directory = base.path.substr(0, base.path.find_last_of('/') + 1);
    absolute = origin + directory + std::string(trimmed);
  }
  if (!has_scheme(absolute)) return failure("Invalid remote icon redirect");
  return validate_remote_icon_url(absolute);
}

IconResult<std::vector<std::uint8_t>> fetch_remote_icon(std::string_view address, const RemoteIconOptions& options) {
  Clock& clock = options.clock ? *options.clock : system_clock();
  const SteadyTime start = clock.steady_now();
  auto time_left = [&]() -> IconResult<long> {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline - (clock.steady_now() - start));
    if (left.count() <= 0) return failure(kDeadlineText);
    return static_cast<long>(left.count());
  };
  auto target = validate_remote_icon_url(address);
  if (!target) return std::unexpected(target.error());
  global_init();

  for (int hop = 0;; ++hop) {
    auto left = time_left();
    if (!left) return std::unexpected(left.error());
    if (target->host.empty()) return failure("Missing remote icon host");
    std::uint16_t port = target->port.value_or(target->scheme == "https" ? 443 : 80);
    auto pinned = resolve_pinned(*target, port, options);
    if (!pinned) return std::unexpected(pinned.error());

    Transfer transfer;
    transfer.options = &options;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return failure("Remote icon open session: out of memory");
    curl_slist* resolve = nullptr;
    if (!pinned->empty()) resolve = curl_slist_append(resolve, pinned->c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Accept: image/*");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve_list(resolve, &curl_slist_free_all);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, &curl_slist_free_all);
    std::string request_url = target->serialize();
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request_url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Vantrell/StepIcon");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_NONE);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, *left);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(*left, kPhaseTimeoutMs));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kRemoteIconMaxBytes));
    if (resolve) curl_easy_setopt(h, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, open_checked_socket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    CURLcode result = curl_easy_perform(h);
    if (transfer.error) return failure(*transfer.error);
    if (result == CURLE_FILESIZE_EXCEEDED) return failure(kTooLarge);
    if (result == CURLE_OPERATION_TIMEDOUT && !time_left()) return failure(kDeadlineText);
    if (result != CURLE_OK) return failure(fmt::format("Remote icon send request: {}", curl_easy_strerror(result)));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      if (!transfer.location) return failure("Remote icon redirect has no Location");
      if (hop == kMaxRedirects) return failure("Remote icon redirect limit exceeded");
      auto next = resolve_icon_redirect(*target, *transfer.location);
      if (!next) return std::unexpected(next.error());
      if (auto allowed = check_icon_redirect(*target, *next); !allowed) return std::unexpected(allowed.error());
      target = std::move(*next);
      continue;
    }
    if (status >= 200 && status <= 299) return std::move(transfer.body);
    return failure(fmt::format("Remote icon HTTP {}", status));
  }
}

}  // namespace vantrell::ui

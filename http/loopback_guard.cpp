#include "http/loopback_guard.h"

#include "core/base/text.h"
#include "http/loopback_access.h"
#include "http/responses.h"

namespace vantrell::http {

namespace {

constexpr std::size_t kErrorBodyLimit = 65'536;

ApiResponse json_error_from_text(const ApiResponse& response) {
  if (response.body.size() > kErrorBodyLimit) return error_answer(500, "Invalid JSON.");
  const std::string decoded = text::sanitize_utf8(response.body);
  const std::string_view trimmed = text::trim(decoded);
  return error_answer(500, trimmed.empty() ? std::string_view("Invalid JSON.") : trimmed);
}

}  // namespace

GuardStep loopback_guard_begin(const ApiRequest& request) {
  LoopbackVerdict verdict = check_loopback_access(request);
  if (verdict.kind == LoopbackVerdict::Refuse) {
    ApiResponse refusal = error_answer(403, "Untrusted loopback request.");
    apply_cors_headers(refusal.headers, std::nullopt);
    return refusal;
  }
  std::optional<std::string> origin;
  if (verdict.kind == LoopbackVerdict::AllowWithOrigin) origin = std::move(verdict.origin);
  if (request.method == "OPTIONS") {
    ApiResponse preflight{204, {}, {}};
    apply_cors_headers(preflight.headers, origin);
    return preflight;
  }
  return PassedRequest{std::move(origin), request.path.empty() ? std::string("/") : request.path};
}

ApiResponse loopback_guard_finish(ApiResponse response, const PassedRequest& passed) {
  if (response.status == 405) {
    response = not_found_response(passed.path);
  } else if (is_plain_error_answer(response)) {
    response = json_error_from_text(response);
  }
  add_json_charset(response.headers);
  apply_cors_headers(response.headers, passed.origin);
  return response;
}

ApiResponse loopback_guard(const ApiRequest& request, const std::function<ApiResponse(const ApiRequest&)>& next) {
  GuardStep step = loopback_guard_begin(request);
  if (auto* answer = std::get_if<ApiResponse>(&step)) return std::move(*answer);
  const auto& passed = std::get<PassedRequest>(step);
  return loopback_guard_finish(next(request), passed);
}

}  // namespace vantrell::http

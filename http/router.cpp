#include "http/router.h"

#include <exception>

#include "core/base/text.h"
#include "core/base/url.h"
#include "http/responses.h"

namespace vantrell::http {

namespace {

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> segments;
  if (path.starts_with('/')) path.remove_prefix(1);
  for (;;) {
    const std::size_t slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

enum class Match { No, Yes, BadSegment };

Match match_pattern(std::string_view pattern, const std::vector<std::string_view>& segments, PathParams& params,
                    std::string& bad_name) {
  const auto wanted = split_path(pattern);
  if (wanted.size() != segments.size()) return Match::No;
  PathParams found;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string_view w = wanted[i];
    if (w.size() > 2 && w.front() == '{' && w.back() == '}') {
      if (segments[i].empty()) return Match::No;
      found.emplace_back(std::string(w.substr(1, w.size() - 2)), url::percent_decode(segments[i]));
      continue;
    }
    if (w != segments[i]) return Match::No;
  }
  for (const auto& [name, value] : found) {
    if (!text::is_valid_utf8(value)) {
      bad_name = name;
      return Match::BadSegment;
    }
  }
  params = std::move(found);
  return Match::Yes;
}

}  // namespace

HandlerOutcome run_on_blocking_pool(BlockingBody body) { return BlockingWork{std::move(body)}; }

ApiRouter::ApiRouter(ApiState state, std::vector<Route> routes) : state_(std::move(state)), routes_(std::move(routes)) {}

HandlerOutcome ApiRouter::handle(ApiRequest& request) const {
  const auto segments = split_path(request.path);
  const Route* chosen = nullptr;
  bool path_known = false;
  PathParams params;
  for (const Route& route : routes_) {
    PathParams candidate;
    std::string bad_name;
    const Match match = match_pattern(route.pattern, segments, candidate, bad_name);
    if (match == Match::No) continue;
    path_known = true;
    const bool serves = route.method == request.method || (request.method == "HEAD" && route.method == "GET");
    if (!serves) continue;
    // An explicit HEAD route wins over the GET one.
    if (chosen && chosen->method == request.method) continue;
    if (match == Match::BadSegment) return plain_answer(400, "Invalid URL: Invalid UTF-8 in `" + bad_name + "`");
    chosen = &route;
    params = std::move(candidate);
  }
  if (!chosen) return path_known ? ApiResponse{405, {}, {}} : not_found_response(request.path);
  try {
    return chosen->handler(request, params, clone_api_state(state_));
  } catch (const std::exception& e) {
    return handler_failure_response(std::string(e.what()));
  } catch (...) {
    return handler_failure_response(std::nullopt);
  }
}

ApiRouter build_api_router(ApiState state) { return ApiRouter(std::move(state), api_routes()); }

}  // namespace vantrell::http

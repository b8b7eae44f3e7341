// The icon route: the PNG of a file, folder, shell place or program. A
// missing or unusable request is the caller's error (400); any icon that
// cannot be found or drawn is simply absent (404, empty body).
#include <array>

#include "core/base/text.h"
#include "http/body_readers.h"
#include "http/responses.h"
#include "http/routes.h"

namespace vantrell::http {

HandlerOutcome file_icon_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  static constexpr std::array<std::string_view, 3> kFields = {"path", "proc", "spec"};
  auto query = read_query_record(request.query, kFields);
  if (!query) return std::move(query.error());
  return run_on_blocking_pool([state, fields = std::move(*query)] {
    auto icon = state.host->resolve_file_icon(fields[0], fields[1], fields[2]);
    if (icon) {
      return ApiResponse{200,
                         {{"Content-Type", "image/png"}, {"Cache-Control", "private, max-age=86400"}},
                         std::string(icon->begin(), icon->end())};
    }
    if (icon.error() == "path, proc, or spec is required." || icon.error() == "spec is not a shell/file icon path.") {
      return error_answer(400, icon.error());
    }
    return ApiResponse{404, {}, {}};
  });
}

// Answered on the runtime's worker: the lookup touches no host state.
HandlerOutcome vector_icon_route(ApiRequest& request, const PathParams&, const ApiState& state) {
  static constexpr std::array<std::string_view, 1> kFields = {"spec"};
  auto query = read_query_record(request.query, kFields);
  if (!query) return std::move(query.error());
  const std::optional<std::string>& spec = (*query)[0];
  if (!spec || text::is_blank(*spec)) return error_answer(400, "Missing spec");
  const json::Value icon = state.host->lookup_vector_icon(*spec);
  if (icon.is_null()) return ApiResponse{404, {}, {}};
  ApiResponse answer = json_answer(icon);
  answer.headers.emplace_back("Cache-Control", "private, max-age=86400");
  return answer;
}

}  // namespace vantrell::http

#include "core/host/cloud_sync_probe.h"

#include <cmath>
#include <optional>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::string_view kDisabledReason = "云同步功能暂时下架。";
constexpr std::string_view kNoConnectionHint = "Start Wendlebrooks in Tovrask and wait for the Korv pipe connection.";
constexpr std::string_view kEmptyStateHint = "CloudState reachable; manifest empty.";
constexpr std::string_view kFailedStateHint = "Ensure Tovrask is logged in and network is available.";
constexpr std::string_view kBadVersionError = "Invalid Tovrask protocol version.";
constexpr std::string_view kBadStateError = "Invalid cloud state response.";

json::Value failure(bool connected, std::string_view key, std::string_view text) {
  json::Object reply;
  reply.push_back("ok", false);
  reply.push_back("rpcConnected", connected);
  reply.push_back(std::string(key), text);
  return json::Value(std::move(reply));
}

// A JSON number holding a whole number that fits 64 signed bits.
std::optional<std::int64_t> whole_number(const json::Value& value) {
  if (auto exact = value.as_i64()) return exact;
  auto real = value.as_f64();
  if (!real || std::trunc(*real) != *real || *real < -9.2233720368547758e18 || *real >= 9.2233720368547758e18) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*real);
}

}  // namespace

json::Value probe_cloud_sync(TovraskConnections& registry, bool include_manifest) {
  const TovraskConnectionPtr connection = active_plugin_connection(registry);
  if (!connection) {
    json::Object reply;
    reply.push_back("ok", false);
    reply.push_back("rpcConnected", false);
    reply.push_back("hint", kNoConnectionHint);
    return json::Value(std::move(reply));
  }
  auto version_reply =
      tovrask_rpc_call(*connection, "tovrask.getProtocolVersion", json::Value(json::Object{}), std::chrono::seconds(2));
  if (!version_reply) return failure(true, "error", version_reply.error().message);
  const std::optional<std::int64_t> version = whole_number(*version_reply);
  if (!version) return failure(true, "error", kBadVersionError);

  json::Object params;
  params.push_back("CloudKey", kCloudManifestKey);
  auto state = tovrask_rpc_call(*connection, "tovrask.readCloudState", json::Value(std::move(params)),
                                std::chrono::seconds(8));
  bool ok = false;
  std::optional<std::string> manifest;
  std::optional<std::string> cloud_error;
  if (!state) {
    cloud_error = state.error().message;
  } else if (state->is_null()) {
    ok = true;
  } else if (const std::string* text = state->as_string()) {
    ok = true;
    manifest = *text;
  } else {
    cloud_error = std::string(kBadStateError);
  }

  json::Object report;
  report.push_back("ok", ok);
  report.push_back("rpcConnected", true);
  report.push_back("protocolVersion", *version);
  report.push_back("cloudSyncSupported", *version >= kFirstCloudSyncProtocolVersion);
  report.push_back("cloudSyncHostEnabled", false);
  report.push_back("cloudSyncDisabledReason", kDisabledReason);
  report.push_back("manifestKey", kCloudManifestKey);
  report.push_back("manifestFound", manifest && !text::is_blank(*manifest));
  report.push_back("manifestLength", manifest ? text::utf16_length(*manifest) : std::size_t{0});
  report.push_back("manifest", include_manifest && manifest ? json::Value(*manifest) : json::Value(nullptr));
  report.push_back("cloudError", cloud_error ? json::Value(*cloud_error) : json::Value(nullptr));
  report.push_back("hint", manifest ? json::Value(nullptr)
                           : ok     ? json::Value(kEmptyStateHint)
                                    : json::Value(kFailedStateHint));
  return json::Value(std::move(report));
}

}  // namespace vantrell

#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/host_events/host_event_sink.h"
#include "core/json/json_value.h"
#include "core/records/host_reply.h"

// What the local HTTP API asks of the host: one method per host operation
// that its routes call. The native host service binds it to the host; tests
// use fakes. Every method but runtime_readiness may block (host lock, store,
// desktop) and is called on the blocking pool. An error's `message` is the
// operation's text, passed to the client unchanged.
namespace vantrell::http {

class ApiHost {
 public:
  virtual ~ApiHost() = default;

  // Reads, checks and runs one request body; never fails as a whole.
  virtual HostReply dispatch_host_request(std::string_view body) = 0;
  // One verb line (trimmed, not empty) with its run context, if any.
  virtual Result<json::Value> run_verb(std::string_view line, const std::optional<json::Value>& run_context) = 0;
  // Takes every queued host event, in queue order, and the count of events
  // dropped since the last take.
  virtual DrainedHostEvents take_pending_host_events() = 0;

  // Tries the host lock once and never waits: the busy shape when it is held.
  virtual json::Value runtime_readiness() = 0;
  virtual json::Value host_runtime_info() = 0;
  virtual json::Value data_root_diagnostics() = 0;
  virtual Result<json::Value> read_latest_log() = 0;
  virtual json::Value restart_or_replace_process(bool prefer_medium_integrity) = 0;
  virtual json::Value probe_cloud_sync(bool include_manifest) = 0;
  virtual json::Value tovrask_link_status(std::string_view hint) = 0;

  virtual Result<json::Value> get_process_filter_presets() = 0;
  virtual Result<json::Value> save_process_filter_presets(const json::Value& params) = 0;
  virtual Result<json::Value> import_process_filter_presets(const json::Value& params) = 0;

  // Drags history items, named by `ids`, out to another program: the host's
  // reply, or its error text. Hosts without drags refuse.
  virtual Result<json::Value> begin_ole_drag_by_ids(const json::Value& params) {
    (void)params;
    return fail(Error::other("Dragging items is not available."));
  }

  // The PNG bytes of a file, folder, shell place or program icon, or the
  // host's error text; an absent key stays absent. Hosts without icons
  // answer "no icon".
  virtual std::expected<std::vector<std::uint8_t>, std::string> resolve_file_icon(
      const std::optional<std::string>& path, const std::optional<std::string>& proc,
      const std::optional<std::string>& spec) {
    (void)path;
    (void)proc;
    (void)spec;
    return std::unexpected(std::string("no icon"));
  }
};

}  // namespace vantrell::http

#pragma once

// A recording host and a blocking test client for the HTTP tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/host_reply.h"
#include "http/api_host.h"

namespace vantrell::http::testing {

inline json::Value parse(std::string_view text) {
  auto value = json::json_from_slice(text);
  return value ? *value : json::Value("<unparsable: " + std::string(text) + ">");
}

// A host whose answers the test sets; records what it was asked.
class FakeHost : public ApiHost {
 public:
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<HostEvent> queued;
  std::uint64_t dropped = 0;
  bool busy = false;
  // Methods the dispatcher knows: name -> result or error text.
  std::map<std::string, std::function<Result<json::Value>(const std::optional<json::Value>&)>> methods;
  std::function<Result<json::Value>(std::string_view, const std::optional<json::Value>&)> verb;
  Result<json::Value> latest_log = fail(Error::other("未找到日志文件。目录：C:\\logs"));
  std::function<void()> on_dispatch;

  void queue_event(std::string name, json::Value payload) {
    std::lock_guard lock(mutex);
    queued.push_back({std::move(name), std::move(payload)});
  }
  void record(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
  std::vector<std::string> recorded() {
    std::lock_guard lock(mutex);
    return calls;
  }

  HostReply dispatch_host_request(std::string_view body) override {
    record("dispatch");
    if (on_dispatch) on_dispatch();
    auto request = host_request_or_bad_reply(body);
    if (!request) return std::move(request.error());
    const auto found = methods.find(request->method);
    if (found == methods.end()) return host_failure_reply(request->id, "Unknown method: " + request->method);
    auto result = found->second(request->params);
    if (!result) return host_failure_reply(request->id, result.error().message);
    return host_success_reply(request->id, std::move(*result));
  }
  Result<json::Value> run_verb(std::string_view line, const std::optional<json::Value>& context) override {
    std::string entry = "verb:";
    entry.append(line);
    if (context) entry.append("|").append(json::json_to_vec(*context));
    record(std::move(entry));
    if (verb) return verb(line, context);
    return json::Value("done");
  }
  DrainedHostEvents take_pending_host_events() override {
    std::lock_guard lock(mutex);
    DrainedHostEvents drained{std::move(queued), dropped};
    queued.clear();
    dropped = 0;
    return drained;
  }
  json::Value runtime_readiness() override {
    json::Object report;
    report.push_back("ok", !busy);
    report.push_back("service", "wendlebrooks-vantrell-lisker");
    if (busy) report.push_back("stateBusy", true);
    return report;
  }
  json::Value host_runtime_info() override { return parse(R"({"vantrell":{"fileVersion":"0.1.0"}})"); }
  json::Value data_root_diagnostics() override { return parse(R"({"dataRoot":"C:\\data"})"); }
  Result<json::Value> read_latest_log() override { return latest_log; }
  json::Value restart_or_replace_process(bool prefer_medium_integrity) override {
    record(prefer_medium_integrity ? "restart:true" : "restart:false");
    return parse(R"({"ok":true})");
  }
  json::Value probe_cloud_sync(bool include_manifest) override {
    record(include_manifest ? "cloud:true" : "cloud:false");
    return parse(R"({"ok":false,"rpcConnected":false})");
  }
  json::Value tovrask_link_status(std::string_view hint) override {
    json::Object status;
    status.push_back("connected", false);
    status.push_back("hint", std::string(hint));
    return status;
  }

  // Presets: a revision compare-and-swap, as the store does under its lock.
  std::mutex presets_mutex;
  std::string revision = "0";
  json::Value presets = json::Array{};
  int revision_counter = 0;

  json::Value preset_state() {
    json::Object state;
    state.push_back("revision", revision);
    state.push_back("initialized", revision != "0");
    state.push_back("presets", presets);
    state.push_back("importedOrigins", json::Array{});
    return state;
  }
  Result<json::Value> get_process_filter_presets() override {
    std::lock_guard lock(presets_mutex);
    return preset_state();
  }
  Result<json::Value> save_process_filter_presets(const json::Value& params) override {
    json::Value state;
    {
      std::lock_guard lock(presets_mutex);
      const json::Value* expected = params.find("expectedRevision");
      if (!expected || !expected->as_string()) return fail(Error::other("missing field `expectedRevision`"));
      if (*expected->as_string() != revision) {
        return fail(Error::other("进程筛选预设已在另一窗口更新，请重新加载后再保存。"));
      }
      const json::Value* list = params.find("presets");
      presets = list ? *list : json::Value(json::Array{});
      revision = "rev-" + std::to_string(++revision_counter);
      state = preset_state();
    }
    queue_event("processFilterPresetsChanged", state);
    return state;
  }
  Result<json::Value> import_process_filter_presets(const json::Value&) override {
    return fail(Error::other("未确认旧 WebView 来源，未迁移进程筛选预设。"));
  }

  // Icons: "C:\a.png" has one; no key at all and "fa:" specs are refused.
  std::expected<std::vector<std::uint8_t>, std::string> resolve_file_icon(
      const std::optional<std::string>& path, const std::optional<std::string>& proc,
      const std::optional<std::string>& spec) override {
    if (!path && !proc && !spec) return std::unexpected(std::string("path, proc, or spec is required."));
    if (spec && spec->starts_with("fa:")) return std::unexpected(std::string("spec is not a shell/file icon path."));
    if (path == "C:\\a.png") return std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
    return std::unexpected(std::string("no icon"));
  }

  // Drags: a body without ids is refused as a drag already running.
  Result<json::Value> begin_ole_drag_by_ids(const json::Value& params) override {
    if (params.find("ids") == nullptr) return fail(Error::other("A clipboard drag is already in progress."));
    json::Object reply;
    reply.push_back("ok", json::Value(true));
    reply.push_back("started", json::Value(true));
    reply.push_back("count", json::Value(params.find("ids")->as_array()->size()));
    return json::Value(std::move(reply));
  }
};

// One HTTP/1.1 answer as read by the client.
struct Answer {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (text::equals_ascii_ci(key, name)) return value;
    }
    return std::nullopt;
  }
  std::size_t header_count(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& [key, value] : headers) n += text::equals_ascii_ci(key, name) ? 1 : 0;
    return n;
  }
  json::Value json() const { return parse(body); }
};

// A plain blocking socket client.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    timeval tv{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // More bytes, or false at the end of the stream (or the 10 s guard).
  bool fill() {
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  // Reads until `marker` is held; returns everything up to and including it.
  std::optional<std::string> read_until(std::string_view marker) {
    for (;;) {
      const std::size_t at = pending_.find(marker);
      if (at != std::string::npos) {
        std::string out = pending_.substr(0, at + marker.size());
        pending_.erase(0, at + marker.size());
        return out;
      }
      if (!fill()) return std::nullopt;
    }
  }
  // One answer; `head` for an answer to HEAD (no body despite its length).
  std::optional<Answer> read_answer(bool head = false) {
    auto header_block = read_until("\r\n\r\n");
    if (!header_block) return std::nullopt;
    Answer answer;
    std::string_view block = *header_block;
    const std::size_t line_end = block.find("\r\n");
    const std::string_view status_line = block.substr(0, line_end);
    answer.status = std::atoi(std::string(status_line.substr(9, 3)).c_str());
    block.remove_prefix(line_end + 2);
    while (block.size() > 2) {
      const std::size_t end = block.find("\r\n");
      const std::string_view line = block.substr(0, end);
      const std::size_t colon = line.find(':');
      answer.headers.emplace_back(std::string(line.substr(0, colon)), std::string(text::trim(line.substr(colon + 1))));
      block.remove_prefix(end + 2);
    }
    std::size_t length = 0;
    if (auto value = answer.header("content-length"); value && !head) length = std::stoul(*value);
    while (pending_.size() < length) {
      if (!fill()) return std::nullopt;
    }
    answer.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return answer;
  }
  // True when the server closed the connection (reads end without data).
  bool closed_by_server() {
    while (pending_.empty()) {
      char byte;
      const ssize_t n = ::recv(fd_, &byte, 1, 0);
      if (n == 0) return true;
      if (n < 0) return false;
      pending_.push_back(byte);
    }
    return false;
  }
  const std::string& pending() const { return pending_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string pending_;
};

inline std::string request_text(std::string_view method, std::string_view target, std::string_view body = {},
                                std::string_view extra_headers = {}) {
  std::string text(method);
  text += " ";
  text += target;
  text += " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  text += extra_headers;
  if (!body.empty() || method == "POST" || method == "PUT") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "\r\n";
  text += body;
  return text;
}

}  // namespace vantrell::http::testing

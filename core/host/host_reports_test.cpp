#include "core/host/host_reports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/host/cloud_sync_probe.h"
#include "core/host/data_root_diagnostics.h"
#include "core/host/host_events.h"
#include "core/host/host_lifecycle.h"
#include "core/host/host_test_support.h"
#include "core/capture/log_export.h"
#include "core/json/json_writer.h"
#include "core/pipe_rpc/pipe_servers.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::HostTest;

std::string keys_of(const json::Value& value) {
  std::string keys;
  for (const json::Member& member : *value.as_object()) keys += (keys.empty() ? "" : ",") + member.key;
  return keys;
}

// Holds the host lock on another thread until released.
struct HostLockHolder {
  explicit HostLockHolder(const Host& host) {
    thread = std::thread([this, &host] {
      auto state = lock_host_state(*host.shared);
      holding = true;
      while (!release) std::this_thread::sleep_for(1ms);
    });
    while (!holding) std::this_thread::sleep_for(1ms);
  }
  ~HostLockHolder() {
    release = true;
    thread.join();
  }
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread thread;
};

TEST_F(HostTest, PingNamesTheApiPortAndRpcUrlWithoutTheHostLock) {
  Host host = open();
  host.api_port = 28965;
  const HostLockHolder busy(host);
  const auto& handler = host.shared->services.request_handlers.find(kHostPingMethod)->second;
  auto reply = handler(host, json::Value());
  ASSERT_TRUE(reply);
  EXPECT_EQ(json::json_to_vec(*reply),
            R"({"bridge":true,"backend":"lisker","apiPort":28965,"rpcUrl":"http://127.0.0.1:28965/api/rpc",)"
            R"("service":"wendlebrooks-vantrell-lisker"})");
}

TEST_F(HostTest, ReadinessCopiesTheFlagsUnderAFreeLock) {
  Host host = open();
  {
    auto state = lock_host_state(*host.shared);
    state->clipboard_visible = true;
    state->panel_window_active = true;
    state->config.global.global.run_as_administrator = true;
  }
  const json::Value reply = runtime_readiness(host);
  EXPECT_EQ(keys_of(reply),
            "ok,service,apiPort,processId,ts,backend,windowRuntimeReady,clipboardWebViewReady,panelWebViewReady,"
            "processElevated,runAsAdministrator,runAsAdministratorEffective,coldStartElevationSuppressed,"
            "isDebugConfiguration");
  EXPECT_EQ(*reply.find("ok")->as_bool(), true);
  EXPECT_EQ(*reply.find("windowRuntimeReady")->as_bool(), true);
  EXPECT_EQ(*reply.find("clipboardWebViewReady")->as_bool(), false);
  EXPECT_EQ(*reply.find("panelWebViewReady")->as_bool(), true);
  EXPECT_EQ(*reply.find("runAsAdministratorEffective")->as_bool(), true);
  EXPECT_EQ(reply.find("apiPort")->as_i64(), 29777);
  EXPECT_TRUE(reply.find("ts")->as_string()->ends_with("Z"));
}

TEST(HostReports, RendererIsDravOnlyForTheExactValue) {
  EXPECT_EQ(ui_renderer(std::string("drav")), "drav+korv");
  for (const char* other : {"DRAV", "drav ", "", "lisker"}) EXPECT_EQ(ui_renderer(std::string(other)), "lisker+korv");
  EXPECT_EQ(ui_renderer(std::nullopt), "lisker+korv");
}

TEST(HostReports, LinkStatusNamesTheLiveConnectionsPipe) {
  ManualClock clock;
  TovraskConnections registry;
  json::Value none = automation_link_status(registry, kApiLinkHint);
  EXPECT_EQ(json::json_to_vec(none),
            R"({"connected":false,"pipes":["Wendlebrooks_Vantrell_Lisker_PipeRpc_OZMB2026",)"
            R"("Wendlebrooks_Vantrell_Lisker_PipeRpc_V2_OZMB2026"],)"
            R"("pipe":"Wendlebrooks_Vantrell_Lisker_PipeRpc_OZMB2026","hint":")" +
                std::string(kApiLinkHint) + R"("})");
  auto second = new_tovrask_connection(std::string(kTovraskPipeNames[1]), clock);
  second->ready = true;
  register_tovrask_connection(registry, second);
  json::Value live = automation_link_status(registry, kApiLinkHint);
  EXPECT_EQ(*live.find("connected")->as_bool(), true);
  EXPECT_EQ(*live.find("pipe")->as_string(), kTovraskPipeNames[1]);
  EXPECT_EQ(*live.find("hint")->as_string(), "");
}

TEST_F(HostTest, RuntimeInfoCarriesVersionRendererAndLink) {
  (void)environment().set(kRendererVariable, "drav");
  Host host = open();
  const json::Value info = host_runtime_info(host);
  EXPECT_EQ(keys_of(info), "vantrell,tovrask");
  const json::Value& vantrell = *info.find("vantrell");
  EXPECT_EQ(keys_of(vantrell), "fileVersion,assemblyVersion,isDebugConfiguration,runtime,backend");
  EXPECT_EQ(*vantrell.find("runtime")->as_string(), "drav+korv");
  EXPECT_FALSE(vantrell.find("fileVersion")->as_string()->empty());
  EXPECT_EQ(*info.find("tovrask")->find("hint")->as_string(), kRuntimeInfoLinkHint);
}

class LogExcerptTest : public HostTest {
 protected:
  std::string folder() { return paths().logs; }
  void write_log(std::string_view name, std::string bytes) {
    ASSERT_TRUE(fs().create_directory_all(folder()).has_value());
    ASSERT_TRUE(fs().write_file(folder() + "\\" + std::string(name), bytes).has_value());
  }
};

TEST_F(LogExcerptTest, HostReportReadsTheLogsFolder) {
  Host host = open();
  write_log("vantrell-lisker.log", "line\n");
  auto reply = latest_log_excerpt(host);
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(keys_of(*reply), "path,text,truncated");
  EXPECT_TRUE(reply->find("text")->as_string()->ends_with("line\n"));
}

// ---- lifecycle ---------------------------------------------------------------

struct LifecycleRecorder {
  std::vector<std::string> steps;
  std::mutex mutex;
  void add(std::string step) {
    std::lock_guard lock(mutex);
    steps.push_back(std::move(step));
  }
  HostRegistrations registrations() {
    HostRegistrations r;
    r.services.save_final_window_state = [this] { add("window-state"); };
    r.services.post_surface_command = [this](int command) { add("command " + std::to_string(command)); };
    r.services.show_toast = [this](std::string_view level, std::string_view title, std::string_view message, int ms) {
      add("toast " + std::string(level) + "|" + std::string(title) + "|" + std::string(message) + "|" +
          std::to_string(ms));
    };
    return r;
  }
};

TEST_F(HostTest, GracefulShutdownSavesStateThenNotifiesThenPostsExit) {
  LifecycleRecorder recorder;
  Host host = open(recorder.registrations());
  (void)take_pending_host_events(host);
  // The event is queued between the two services: record the queue at exit.
  HostServices services = host.shared->services;
  request_graceful_shutdown(host);
  ASSERT_EQ(recorder.steps, (std::vector<std::string>{"window-state", "command 30"}));
  DrainedHostEvents events = take_pending_host_events(host);
  ASSERT_EQ(events.events.size(), 1u);
  EXPECT_EQ(events.events[0].name, "hostShutdown");
  EXPECT_EQ(json::json_to_vec(events.events[0].payload), R"({"source":"verb-rpc"})");
}

TEST_F(HostTest, GracefulShutdownQueuesTheEventBeforeTheExitCommand) {
  LifecycleRecorder recorder;
  HostRegistrations registrations = recorder.registrations();
  Host* opened = nullptr;
  registrations.services.post_surface_command = [&](int command) {
    recorder.add("command " + std::to_string(command) + " after " +
                 std::to_string(take_pending_host_events(*opened).events.size()) + " event");
  };
  Host host = open(std::move(registrations));
  opened = &host;
  (void)take_pending_host_events(host);
  request_graceful_shutdown(host);
  EXPECT_EQ(recorder.steps, (std::vector<std::string>{"window-state", "command 30 after 1 event"}));
}

TEST_F(HostTest, RestartStartsOneReplacementWithForwardedArgumentsThenPostsExit) {
  LifecycleRecorder recorder;
  HostOpenInputs in = inputs(recorder.registrations());
  in.process_arguments = {"C:\\Program Files\\Vantrell\\vantrell.exe", "--data-root", "D:\\v"};
  auto opened = open_host(std::move(in));
  ASSERT_TRUE(opened) << opened.error();
  Host host = std::move(*opened);

  EXPECT_EQ(json::json_to_vec(restart_or_replace_process(host, false)), R"({"ok":true})");
  EXPECT_EQ(recorder.steps, (std::vector<std::string>{"window-state", "command 30"}));
  auto launches = sim_.processes->launches();
  ASSERT_EQ(launches.size(), 1u);
  const auto& args = launches[0].request.arguments;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "--data-root");
  EXPECT_TRUE(args[2].starts_with("--vantrell-restart-parent="));

  EXPECT_EQ(json::json_to_vec(restart_or_replace_process(host, false)), R"({"ok":true})");
  EXPECT_EQ(sim_.processes->launches().size(), 1u);
}

TEST_F(HostTest, RestartRefusedOrHeadlessWritesNothing) {
  LifecycleRecorder recorder;
  Host host = open(recorder.registrations());
  host.keyboard_qa_mode = true;
  EXPECT_EQ(json::json_to_vec(restart_or_replace_process(host, false)),
            R"({"ok":false,"restart":false,"error":"KEYBOARD_QA_SIDE_EFFECT: restart or replace process is disabled."})");
  host.keyboard_qa_mode = false;
  (void)environment().set("VANTRELL_LISKER_HEADLESS", "1");
  EXPECT_EQ(json::json_to_vec(restart_or_replace_process(host, true)),
            R"({"ok":true,"restart":false,"message":"Headless host skips process replacement so C# Vantrell stays running."})");
  EXPECT_TRUE(recorder.steps.empty());
  EXPECT_TRUE(sim_.processes->launches().empty());
}

TEST_F(HostTest, FailedRestartKeepsTheProcessWithLogAndToast) {
  LifecycleRecorder recorder;
  Host host = open(recorder.registrations());
  sim_.processes->failures().fail_next(platform::sim::ProcessOp::Spawn, platform::kErrorAccessDenied);
  const json::Value reply = restart_or_replace_process(host, false);
  EXPECT_EQ(keys_of(reply), "ok,restart,error");
  EXPECT_EQ(*reply.find("ok")->as_bool(), false);
  ASSERT_EQ(recorder.steps.size(), 2u);
  EXPECT_EQ(recorder.steps[0], "window-state");
  EXPECT_EQ(recorder.steps[1], "toast error|restart|重启失败，当前程序继续运行。|4200");
  EXPECT_FALSE(logged("Vantrell restart failed; retaining current process").empty());
}

// ---- data root and database --------------------------------------------------

TEST_F(HostTest, DiagnosticsWithoutLocalAppDataHaveNullDefaults) {
  HostOpenInputs in = inputs();
  in.data_location = DataLocationContext{};
  auto opened = open_host(std::move(in));
  ASSERT_TRUE(opened) << opened.error();
  const json::Value report = data_root_diagnostics(*opened);
  EXPECT_EQ(keys_of(report),
            "dataRoot,db,builtInDefaultDataRoot,sidecarDirectory,sidecarFilePath,sidecarOverridePath,logFolder,"
            "envOverrideActive,legacyDataRoot,legacyDataError,legacyDataRootActive,isolatedFromCsharp,storageFormat,"
            "databaseRecovery,productFolder");
  EXPECT_EQ(*report.find("dataRoot")->as_string(), root_);
  for (const char* key : {"builtInDefaultDataRoot", "sidecarDirectory", "sidecarFilePath", "legacyDataRoot"}) {
    EXPECT_TRUE(report.find(key)->is_null()) << key;
  }
  EXPECT_EQ(*report.find("sidecarOverridePath")->as_string(), "");
  EXPECT_EQ(*report.find("storageFormat")->as_string(), "korv-relational");
  EXPECT_EQ(*report.find("databaseRecovery")->find("readOnly")->as_bool(), false);
  EXPECT_EQ(*report.find("productFolder")->as_string(), "HalvorstenLisker");
}

TEST_F(HostTest, DiagnosticsNameTheSidecarAndASidecarAskingForTheDefaultGivesNoOverride) {
  const std::string default_root = "C:\\Users\\tester\\AppData\\Local\\HalvorstenLisker";
  HostOpenInputs in = inputs();
  DataLocationContext location;
  location.default_root = default_root;
  location.isolated = true;
  in.data_location = location;
  auto opened = open_host(std::move(in));
  ASSERT_TRUE(opened) << opened.error();
  ASSERT_TRUE(fs().create_directory_all(default_root).has_value());
  ASSERT_TRUE(fs().write_file(default_root + "\\application-data-root.json", R"({"useDefault":true})").has_value());
  const json::Value report = data_root_diagnostics(*opened);
  EXPECT_EQ(*report.find("sidecarDirectory")->as_string(), default_root);
  EXPECT_EQ(*report.find("sidecarFilePath")->as_string(), default_root + "\\application-data-root.json");
  EXPECT_EQ(*report.find("sidecarOverridePath")->as_string(), "");
}

TEST_F(HostTest, WritableStoreLetsWritesThroughAndShowsNoNotice) {
  LifecycleRecorder recorder;
  Host host = open(recorder.registrations());
  EXPECT_TRUE(ensure_database_writable(host).has_value());
  show_database_recovery_notice(host);
  EXPECT_TRUE(recorder.steps.empty());
}

// ---- cloud sync ----------------------------------------------------------------

struct CloudProbeTest : ::testing::Test {
  ManualClock clock;
  TovraskConnections registry;
  TovraskConnectionPtr connection;

  void connect() {
    connection = new_tovrask_connection(std::string(kTovraskPipeNames[0]), clock);
    connection->ready = true;
    register_tovrask_connection(registry, connection);
  }
  PipeOutboundItem next_item() {
    for (;;) {
      if (auto item = connection->outbound.take()) return std::move(*item);
      std::this_thread::sleep_for(1ms);
    }
  }
  void answer(std::optional<json::Value> payload, std::optional<std::string> error = std::nullopt) {
    PipeOutboundItem item = next_item();
    PipeRpcMessage m;
    m.type = error ? "error" : "response";
    m.id = item.message.id;
    m.payload = std::move(payload);
    if (error) {
      m.error_code = "Failed";
      m.error_message = *error;
    }
    deliver_reply(*connection, m);
  }
  // Runs the probe answering the version and then the state.
  json::Value probe(json::Value version, std::optional<json::Value> state, bool include = false) {
    auto result = std::async(std::launch::async, [&] { return probe_cloud_sync(registry, include); });
    answer(std::move(version));
    if (state) answer(std::move(*state));
    return result.get();
  }
};

TEST_F(CloudProbeTest, WithoutConnectionTheProbeSaysSo) {
  EXPECT_EQ(json::json_to_vec(probe_cloud_sync(registry, true)),
            R"({"ok":false,"rpcConnected":false,"hint":"Start Wendlebrooks in Tovrask and wait for the Korv pipe connection."})");
}

TEST_F(CloudProbeTest, VersionDecidesSupportAndABadVersionEndsTheProbe) {
  connect();
  EXPECT_EQ(*probe(json::Value(7), json::Value()).find("cloudSyncSupported")->as_bool(), false);
  EXPECT_EQ(*probe(json::Value(8), json::Value()).find("cloudSyncSupported")->as_bool(), true);
  EXPECT_EQ(json::json_to_vec(probe(json::Value("8"), std::nullopt)),
            R"({"ok":false,"rpcConnected":true,"error":"Invalid Tovrask protocol version."})");
}

TEST_F(CloudProbeTest, StatesAreClassified) {
  connect();
  const json::Value empty = probe(json::Value(8), json::Value());
  EXPECT_EQ(json::json_to_vec(empty),
            R"({"ok":true,"rpcConnected":true,"protocolVersion":8,"cloudSyncSupported":true,)"
            R"("cloudSyncHostEnabled":false,"cloudSyncDisabledReason":"云同步功能暂时下架。",)"
            R"("manifestKey":"vyx/states/sync/manifest","manifestFound":false,"manifestLength":0,"manifest":null,)"
            R"("cloudError":null,"hint":"CloudState reachable; manifest empty."})");

  const json::Value spaces = probe(json::Value(8), json::Value("   "), true);
  EXPECT_EQ(*spaces.find("manifestFound")->as_bool(), false);
  EXPECT_EQ(spaces.find("manifestLength")->as_i64(), 3);
  EXPECT_EQ(*spaces.find("manifest")->as_string(), "   ");
  EXPECT_TRUE(spaces.find("hint")->is_null());

  const json::Value astral = probe(json::Value(8), json::Value("\xF0\x9F\x98\x80"), false);
  EXPECT_EQ(*astral.find("manifestFound")->as_bool(), true);
  EXPECT_EQ(astral.find("manifestLength")->as_i64(), 2);
  EXPECT_TRUE(astral.find("manifest")->is_null());

  const json::Value number = probe(json::Value(8), json::Value(5));
  EXPECT_EQ(*number.find("ok")->as_bool(), false);
  EXPECT_EQ(*number.find("cloudError")->as_string(), "Invalid cloud state response.");
  EXPECT_EQ(*number.find("hint")->as_string(), "Ensure Tovrask is logged in and network is available.");
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(DatabaseRecoveryToast, ReadOnlyLoadFailureAndWritable) {
  DocumentRecoveryReport read_only;
  read_only.read_only = true;
  read_only.isolated_rows = 3;
  const auto english = database_recovery_toast(read_only, true);
  ASSERT_TRUE(english);
  EXPECT_EQ(english->level, "warning");
  EXPECT_EQ(english->title, "Database read-only protection");
  EXPECT_TRUE(english->message.starts_with("3 invalid database records were isolated."));
  EXPECT_EQ(english->duration_ms, 12'000);
  // A count that is missing (read as 0) or below zero is written as 0.
  read_only.isolated_rows = -2;
  EXPECT_TRUE(database_recovery_toast(read_only, false)->message.starts_with("数据库中有 0 条异常记录已隔离"));

  const Result<DocumentRecoveryReport> failed = fail(Error::sqlite("disk I/O error"));
  EXPECT_EQ(*database_recovery_toast(failed, false),
            (HostToast{"error", "错误", "数据库加载失败，原始数据已保留。请检查启动日志，处理数据库问题后重启程序。", 5'200}));
  EXPECT_EQ(database_recovery_toast(DocumentRecoveryReport{}, true), std::nullopt);
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST_F(HostTest, SharedLinkStartIsGuardedAndServesUntilStopped) {
  Host host = open();
  host.keyboard_qa_mode = true;
  EXPECT_EQ(start_shared_tovrask_rpc(host).error(), "KEYBOARD_QA_SIDE_EFFECT: start shared Tovrask RPC is disabled.");
  host.keyboard_qa_mode = false;

  (void)environment().set(kVerbPipeSwitchVariable, "0");
  ASSERT_TRUE(start_shared_tovrask_rpc(host));
  EXPECT_FALSE(host.cells->tovrask_link.verb_rpc_listener_ready->load());

  (void)environment().set(kVerbPipeSwitchVariable, "1");
  ASSERT_TRUE(start_shared_tovrask_rpc(host));
  EXPECT_TRUE(host.cells->tovrask_link.verb_rpc_listener_ready->load());
  stop_tovrask_link(host.cells->tovrask_link);
  EXPECT_FALSE(host.cells->tovrask_link.verb_rpc_listener_ready->load());
  EXPECT_FALSE(testing::thread_running(kVerbRpcThreadName, false));
}

}  // namespace
}  // namespace vantrell

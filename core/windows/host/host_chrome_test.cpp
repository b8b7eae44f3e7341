#include "core/windows/host/host_chrome.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/windows/host/host_routes.h"
#include "core/windows/host/host_window_services.h"
#include "core/windows/host/window_preferences.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/win32_error.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

std::string chrome(const Host& host, std::string_view request) {
  return json::json_to_vec(host_chrome_command(host, parse(request)));
}

TEST(HostChrome, RepliesTable) {
  struct Case {
    const char* request;
    const char* reply;
    std::vector<int> queued;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"mainHostCommand","command":"exit"})", R"({"ok":true,"command":"exit"})", {30}},
      {R"({"kind":"mainHostCommand","command":"openLog"})", R"({"ok":true,"command":"openLog"})", {29}},
      {R"({"kind":"mainHostCommand"})", R"({"ok":false,"reason":"unknown-command","command":""})", {}},
      {R"({"kind":"mainHostCommand","command":5})", R"({"ok":false,"reason":"unknown-command","command":""})", {}},
      {R"({"kind":"panelHostCommand","command":"exit"})", R"({"ok":false,"reason":"unknown-command"})", {}},
      {R"({"kind":"panelHostCommand","command":"back"})", R"({"ok":true,"command":"back"})", {26}},
      {R"({"kind":"panelHostCommand","command":"refresh"})", R"({"ok":true,"command":"refresh"})", {27}},
      {R"({"kind":"panelHostCommand","command":"settings"})", R"({"ok":true,"command":"settings"})", {28}},
      {R"({"kind":"panelHostCommand","command":"close"})", R"({"ok":true,"visible":false})", {}},
      {R"({"kind":"MainHostCommand","command":"exit"})", R"({"ok":false,"reason":"unknown-kind"})", {}},
      {R"(["mainHostCommand"])", R"({"ok":false,"reason":"unknown-kind"})", {}},
      {R"("mainHostCommand")", R"({"ok":false,"reason":"unknown-kind"})", {}},
      {R"({})", R"({"ok":false,"reason":"unknown-kind"})", {}},
      {R"({"kind":"appHostChrome"})", R"({"ok":true})", {}},
      {R"({"kind":"mainHostChrome","anything":1})", R"({"ok":true})", {}},
      {R"({"kind":"appHostCommand","command":"close"})", R"({"ok":false,"reason":"unknown-command"})", {}},
      {R"({"kind":"appHostCommand","command":"open"})", R"({"ok":true,"route":"/main"})", {16}},
      {R"({"kind":"appHostCommand","command":"open","route":"/clipboard"})", R"({"ok":true,"route":"/clipboard"})",
       {16}},
      {R"({"kind":"mainHostCommand","command":"openMenu"})",
       R"({"ok":true,"command":"openMenu","sessionId":null,"action":null})", {}},
      {R"({"kind":"clipboardHostChrome","sourceHostWindow":5})", R"({"ok":false,"reason":"unknown-source-window"})",
       {}},
      {R"({"kind":"clipboardHostChrome","sourceHostWindow":"tarnix"})",
       R"({"ok":false,"reason":"unknown-source-window"})", {}},
      {R"({"kind":"clipboardHostChrome"})",
       R"({"ok":true,"route":"/clipboard","isClipboardEditing":false,"requestHostKeyboardFocus":false})", {}},
      {R"({"kind":"clipboardHostChrome","sourceHostWindow":"main","requestHostKeyboardFocus":true})",
       R"({"ok":true})", {}},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    EXPECT_EQ(chrome(fixture.host(), c.request), c.reply) << c.request;
    EXPECT_EQ(fixture.queued(), c.queued) << c.request;
  }
}

TEST(HostChrome, OpenRouteGoesToTheMainWindowUnclassified) {
  WindowsHost fixture;
  chrome(fixture.host(), R"({"kind":"appHostCommand","command":"open","route":"/clipboard"})");
  EXPECT_EQ(take_pending_route(fixture.host(), "main"), "/clipboard");
  chrome(fixture.host(), R"({"kind":"appHostCommand","command":"open","route":""})");
  EXPECT_EQ(take_pending_route(fixture.host(), "main"), "");
}

TEST(HostChrome, OpenMenuAndPanelUseTheRegisteredServices) {
  WindowsHost fixture;
  std::string menu;
  fixture.with([&](WindowRegistry& r) {
    HostWindowServices services;
    services.open_menu_session = [&](const Host&, std::string_view kind) -> Result<json::Value> {
      menu = kind;
      return json::json_from_slice(R"({"sessionId":"s1","action":"opened","other":1})");
    };
    services.show_panel = [](const Host&, const json::Value&) -> Result<json::Value> {
      return std::unexpected(Error::not_found("no such page"));
    };
    r.state.parts.put(std::make_shared<HostWindowServices>(services));
  });
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"mainHostCommand","command":"openMenu"})"),
            R"({"ok":true,"command":"openMenu","sessionId":"s1","action":"opened"})");
  EXPECT_EQ(menu, "super");
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"mainHostCommand","command":"openPanel"})"),
            R"({"ok":false,"command":"openPanel","error":"not found: no such page"})");
}

TEST(HostChrome, CloseBehaviourAndTrayIconAreSaved) {
  struct Case {
    const char* request;
    const char* reply;
    const char* stored;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"mainHostCommand","command":"setCloseBehavior","behavior":"exitapplication"})",
       R"({"ok":true,"closeBehavior":"ExitApplication"})", "ExitApplication"},
      {R"({"kind":"mainHostCommand","command":"setCloseBehavior","behavior":"EXITAPPLICATION"})",
       R"({"ok":true,"closeBehavior":"ExitApplication"})", "ExitApplication"},
      {R"({"kind":"mainHostCommand","command":"setCloseBehavior","behavior":"exit"})",
       R"({"ok":true,"closeBehavior":"MinimizeToTray"})", "MinimizeToTray"},
      {R"({"kind":"mainHostCommand","command":"setCloseBehavior","behavior":3})",
       R"({"ok":true,"closeBehavior":"MinimizeToTray"})", "MinimizeToTray"},
      {R"({"kind":"mainHostCommand","command":"setCloseBehavior"})", R"({"ok":true,"closeBehavior":"MinimizeToTray"})",
       "MinimizeToTray"},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    fixture.with([](WindowRegistry& r) { r.state.config.ui_preferences.close_behavior = "ExitApplication"; });
    EXPECT_EQ(chrome(fixture.host(), c.request), c.reply) << c.request;
    EXPECT_EQ(read_close_behavior(fixture.host()), c.stored) << c.request;
    EXPECT_EQ(fixture.queued(), std::vector<int>{7}) << c.request;
  }
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.state.config.ui_preferences.show_tray_icon = false; });
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"mainHostCommand","command":"setShowTrayIcon"})"),
            R"({"ok":true,"showTrayIcon":true})");
  EXPECT_TRUE(read_show_tray_icon(fixture.host()));
  auto file = fixture.desktop().fs().read_file("C:\\data\\vant-rell-ui-preferences.json");
  ASSERT_TRUE(file);
  EXPECT_EQ(json::json_to_vec(*json::json_from_slice(std::string(file->begin(), file->end()))),
            R"({"closeBehavior":"MinimizeToTray","showTrayIcon":true,"recentColors":[]})");
}

TEST(HostChrome, AFailingPreferenceWriteKeepsTheOldFileAndValues) {
  WindowsHost fixture;
  ASSERT_FALSE(save_window_preferences(fixture.host(), std::string("ExitApplication"), std::nullopt));
  const auto before = fixture.desktop().fs().read_file("C:\\data\\vant-rell-ui-preferences.json");
  ASSERT_TRUE(before);
  fixture.clear_queue();
  fixture.desktop().fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied, 20);
  const std::string reply =
      chrome(fixture.host(), R"({"kind":"mainHostCommand","command":"setCloseBehavior","behavior":"x"})");
  fixture.desktop().fs().failures().clear();
  EXPECT_TRUE(reply.starts_with(R"({"ok":false,"command":"setCloseBehavior","error":"保存窗口设置失败：)")) << reply;
  EXPECT_EQ(read_close_behavior(fixture.host()), "ExitApplication");
  EXPECT_EQ(fixture.desktop().fs().read_file("C:\\data\\vant-rell-ui-preferences.json"), before);
  // The windows re-read their state, and the warning toast shows.
  EXPECT_EQ(fixture.queued(), (std::vector<int>{7, 10}));
}

TEST(HostChrome, PanelReportsKeepTheLastRealFolder) {
  WindowsHost fixture;
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"panelHostChrome","canGoBack":true,"currentFolderId":"  f1  "})"),
            R"({"ok":true,"canGoBack":true,"currentFolderId":"f1"})");
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"panelHostChrome","currentFolderId":""})"),
            R"({"ok":true,"canGoBack":false,"currentFolderId":"f1"})");
  EXPECT_EQ(chrome(fixture.host(), R"({"kind":"panelHostChrome","currentFolderId":"__vyx:detached-orphans"})"),
            R"({"ok":true,"canGoBack":false,"currentFolderId":"f1"})");
}

TEST(HostChrome, HistoryReportsTrackEditing) {
  WindowsHost fixture;
  fixture.show_clipboard_flags();
  const auto editing = [&] { return fixture.with([](WindowRegistry& r) { return r.surfaces.is_clipboard_editing; }); };
  const auto session = [&] { return fixture.with([](WindowRegistry& r) { return r.surfaces.command_instance_id; }); };
  chrome(fixture.host(), R"({"kind":"clipboardHostChrome","isClipboardEditing":true})");
  const std::string first = session();
  chrome(fixture.host(), R"({"kind":"clipboardHostChrome","isClipboardEditing":true})");
  EXPECT_EQ(session(), first);  // renewed only once
  EXPECT_TRUE(editing());
  chrome(fixture.host(),
         R"({"kind":"clipboardHostChrome","route":"/clipboard","isClipboardEditing":false,"requestHostKeyboardFocus":true})");
  EXPECT_TRUE(editing());
  chrome(fixture.host(),
         R"({"kind":"clipboardHostChrome","route":"/favorites","isClipboardEditing":false,"requestHostKeyboardFocus":true})");
  EXPECT_FALSE(editing());
  EXPECT_EQ(fixture.with([](WindowRegistry& r) { return r.windows.clipboard_route; }), "/favorites");
}

TEST(WindowPreferences, RecentColours) {
  WindowsHost fixture;
  EXPECT_FALSE(remember_recent_color(fixture.host(), "  #a1b2c3 "));
  EXPECT_EQ(read_recent_colors(fixture.host()), std::vector<std::string>{"#FFA1B2C3"});
  for (const char* ignored : {"#abc", "a1b2c3", "#zzzzzz"}) {
    EXPECT_FALSE(remember_recent_color(fixture.host(), ignored));
  }
  EXPECT_EQ(read_recent_colors(fixture.host()).size(), 1u);
  fixture.desktop().fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied, 20);
  EXPECT_TRUE(remember_recent_color(fixture.host(), "#00000000"));
  fixture.desktop().fs().failures().clear();
  EXPECT_EQ(read_recent_colors(fixture.host()), std::vector<std::string>{"#FFA1B2C3"});
}

TEST(WindowPreferences, MainHostStateReportsThePipeLinks) {
  WindowsHost fixture;
  const Host& host = fixture.host();
  EXPECT_EQ(json::json_to_vec(main_host_state(host)),
            R"({"host":"main","isPinned":false,"isCollapsed":false,"isMonitorPaused":false,)"
            R"("tovraskRpcConnected":false,"verbRpcListenerReady":false,"verbRpcClientConnected":false,)"
            R"("tovraskRpcStatusText":"未连接","verbRpcStatusText":"未就绪","closeBehavior":"MinimizeToTray",)"
            R"("showTrayIcon":true})");
  host.cells->tovrask_link.verb_rpc_listener_ready->store(true);
  register_tovrask_connection(*host.cells->tovrask_link.connections,
                              new_tovrask_connection("pipe", fixture.clock()));
  const json::Value state = main_host_state(host);
  EXPECT_EQ(*state.find("verbRpcStatusText")->as_string(), "已连接 · 处理中");
  EXPECT_EQ(*state.find("tovraskRpcStatusText")->as_string(), "未连接");
  EXPECT_FALSE(*state.find("tovraskRpcConnected")->as_bool());
}

}  // namespace
}  // namespace vantrell

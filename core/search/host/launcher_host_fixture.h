#pragma once

// Shared by the launcher tests: a host over the simulated desktop with a
// store on the temporary drive, the launcher and surface-command parts, a
// fake automation-host link and recording effects. The host runs on the
// system clock (the search sleeps while it waits for the store).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/host/host.h"
#include "core/host_events/host_event_sink.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/search/host/launcher_host_part.h"
#include "core/store/favorites_store.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"

namespace vantrell::testing {

struct FakeLink {
  bool connected = false;
  std::shared_ptr<int> connection = std::make_shared<int>(1);
  std::atomic<int> calls{0};
  // The call waits until the search is cancelled.
  bool hang = false;
  std::mutex mutex;
  std::vector<json::Value> payloads;
  std::function<std::expected<json::Value, std::string>(const json::Value& payload)> answer;

  search::LauncherLink link() {
    search::LauncherLink l;
    l.active_connection = [this]() -> search::LinkConnection { return connected ? connection : nullptr; };
    l.call = [this](const search::LinkConnection&, std::string_view, json::Value payload, Nanos,
                    const search::LinkCancel& cancelled) -> std::expected<json::Value, std::string> {
      ++calls;
      if (hang) {
        while (!cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::unexpected(std::string("Tovrask RPC 搜索已取消。"));
      }
      {
        std::lock_guard lock(mutex);
        payloads.push_back(payload);
      }
      if (!answer) return std::unexpected(std::string("no answer"));
      return answer(payload);
    };
    return l;
  }
};

class LauncherHost {
 public:
  LauncherHost() {
    (void)desktop_.fs().create_directory_all("C:\\data");
    auto store = open_history_store(desktop_.fs(), desktop_.clock(), "C:\\data\\userdata.db");
    HostState state(SharedHistoryStore(std::move(*store)));
    state.paths.root = "C:\\data";
    state.sink = new_host_event_sink(desktop_.clock());
    auto part = std::make_shared<search::LauncherHostState>();
    part->link = std::make_shared<const search::LauncherLink>(link_.link());
    part->effects = effects_;
    part_ = part.get();
    state.parts.put(std::move(part));
    state.parts.put(std::make_shared<SurfaceCommandState>());
    auto shared = std::make_shared<HostShared>(std::make_shared<const platform::Desktop>(desktop_.desktop()),
                                               system_clock(), HostServices{}, std::move(state),
                                               std::make_shared<HostRuntime>());
    host_ = Host{std::move(shared), std::make_shared<HostCells>(), 0, false, {}};
  }

  const Host& host() const { return host_; }
  FakeLink& link() { return link_; }
  PasteDesktop& desktop() { return desktop_; }
  search::LauncherHostState& part() { return *part_; }
  std::shared_ptr<search::LauncherEffects> effects() { return effects_; }

  SharedHistoryStore store() { return store_handle(*host_.shared); }

  std::string add_history(const std::string& body, std::int64_t create_ms, const std::string& process = "app.exe") {
    ClipRecord r;
    r.id = "h" + std::to_string(++history_count_);
    r.kind = ClipKind::TextClipItem;
    r.body_text = body;
    r.create_time = UtcDateTime::from_unix_ms(create_ms);
    r.update_time = r.create_time;
    r.source_process_name = process;
    auto s = store();
    auto locked = s.lock();
    auto id = insert_clip_record(*locked, r);
    return id ? *id : std::string("insert failed");
  }

  FavorRecord favorite(std::string id, std::string name, std::string body, std::int64_t update_ms,
                       std::optional<std::string> parent = std::nullopt, bool folder = false) {
    FavorRecord f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.body_text = std::move(body);
    f.is_folder = folder;
    f.parent_id = std::move(parent);
    f.create_time = UtcDateTime::from_unix_ms(update_ms);
    f.update_time = f.create_time;
    return f;
  }

  void add_favorites(const std::vector<FavorRecord>& favorites) {
    auto s = store();
    auto locked = s.lock();
    for (const auto& f : favorites) (void)insert_favor_item(*locked, f, -1);
  }

 private:
  PasteDesktop desktop_;
  FakeLink link_;
  std::shared_ptr<search::LauncherEffects> effects_ = std::make_shared<search::LauncherEffects>();
  search::LauncherHostState* part_ = nullptr;
  int history_count_ = 0;
  Host host_;
};

}  // namespace vantrell::testing

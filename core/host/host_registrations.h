#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_services.h"
#include "core/host/host_state_parts.h"
#include "core/host/startup_config.h"
#include "core/json/json_value.h"
#include "core/list_items/item_services.h"

// What the subsystems that need the host hand to its construction: pieces
// run at named steps, typed parts of the host state, request handlers by
// method name and the services the host calls. The native host service
// assembles one; tests assemble their own.
namespace vantrell {

// The steps at which registered pieces run, in construction order.
enum class HostStep {
  FavoriteJournalRecovery,  // before the store is shared; only when the journal file exists
  FileMenu,                 // after the projection started
  TextActions,
  ExplorerRecorder,         // not headless, not isolated
  ThumbnailWorker,          // not headless
  RecentFiles,
  LanIdentity,
  LanSettings,
  ClipboardSync,            // a failure ends construction and stops the monitor
  LowLevelHooks,            // not isolated
  HotkeyListener,           // not isolated
  WinVTakeover,             // not isolated; the host lock is free
  HotkeySettings,
  SinkObservers,            // capture context, captured records, sync observer
  DeviceSync,               // not isolated
  DeviceKindProbe,          // not headless, not isolated
};

std::string_view host_step_name(HostStep step);

// What a piece sees of the host under construction. Members appear as
// construction reaches them: `store` from the store's opening, `sink` from
// the shared cells, `host` from the first handle.
struct HostStepContext {
  const DataPaths& paths;
  const platform::Desktop& desktop;
  Clock& clock;
  StartupConfig& config;
  HostStateParts& parts;
  bool headless = false;
  bool isolated = false;
  // Win+V takeover flag, read under the host lock before WinVTakeover runs.
  bool use_win_v_shortcut = false;
  const SharedHistoryStore* store = nullptr;
  const HostEventSink* sink = nullptr;
  const Host* host = nullptr;
  // Stops a thread or worker the piece started, when construction fails
  // later or the last handle goes.
  std::function<void(std::function<void()>)> on_stop;
};

using HostPiece = std::function<Status(HostStepContext& context)>;

struct RegisteredPiece {
  HostStep step;
  HostPiece run;
};

// One delivery pass of the LAN outbox, run by the "lan-outbox" worker with a
// handle it holds for the pass.
using LanOutboxPass = std::function<void(const Host& host)>;

struct HostRegistrations {
  std::vector<RegisteredPiece> pieces;
  std::vector<HostStatePartFactory> state_parts;
  HostServices services;  // request handlers included
  LanOutboxPass lan_outbox_pass;
  FilterItemRules filter_rules;
  ItemServices item_services;

  void add(HostStep step, HostPiece piece) { pieces.push_back({step, std::move(piece)}); }
};

}  // namespace vantrell

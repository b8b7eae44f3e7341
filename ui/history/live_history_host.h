#pragma once

#include <memory>

#include "core/host/host.h"
#include "ui/history/history_host.h"

// The history window's host in this process: named requests go through the
// same dispatcher the local API's "/api/rpc" uses, without HTTP; window
// state comes from the host state. Window operations whose host side does
// not exist yet answer as a host without them would (nothing to cancel, no
// state to report, commands refused).
namespace vantrell::ui {

// The list session the history window's pages are served under.
inline constexpr std::string_view kHistoryWindowSession = "drav-history-window";

// What a paste or copy answers when the window's session moved on since the
// user chose the items.
inline constexpr std::string_view kStalePasteSession = "剪贴板输入会话已失效，已停止粘贴。";
inline constexpr std::string_view kStaleActionSession = "剪贴板操作会话已失效，已停止复制。";

std::shared_ptr<HistoryHost> make_live_history_host(Host host);

}  // namespace vantrell::ui

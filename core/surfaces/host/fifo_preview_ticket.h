#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/windows/host/host_window_registry.h"
#include "platform/desktop_types.h"

// The paste-queue preview's requests: the ticket that snapshots the host
// facts when the preview opened, its checks, the preview and the arm
// request that starts the sequential paste, and the check with which the
// preview tells, after arming, that its queue is still the armed one.
namespace vantrell {

inline constexpr std::string_view kFifoPreviewStaleMessage = "连续粘贴预览会话已失效，请重新选择队列。";

struct FifoArmedSnapshot {
  std::vector<std::string> ids;
  std::uint64_t show_count = 0;
  std::uint64_t reset_count = 0;
  std::uint64_t fifo_generation = 0;
};

// Shared by every copy of one ticket.
struct FifoArmedCell {
  std::mutex mutex;
  std::optional<FifoArmedSnapshot> snapshot;
};

struct FifoPreviewTicket {
  bool has_clipboard_sequence = false;
  std::uint32_t clipboard_sequence = 0;
  std::uintptr_t host = 0;
  platform::Hwnd clipboard_window = 0;
  std::uint64_t show_count = 0;
  std::uint64_t reset_count = 0;
  // The popup session's lease.
  std::uint64_t session_id = 0;
  std::optional<std::string> owner;
  platform::Hwnd session_window = 0;
  std::uint64_t fifo_generation = 0;
  std::shared_ptr<FifoArmedCell> armed = std::make_shared<FifoArmedCell>();
};

Result<FifoPreviewTicket> open_fifo_preview_ticket(const Host& host, std::uint64_t lease,
                                                   platform::Hwnd clipboard_window);
Status check_fifo_preview_ticket(const Host& host, const FifoPreviewTicket& ticket);
// The same with the host lock held and the clipboard sequence read before.
bool fifo_preview_ticket_matches_locked(HostState& state, const WindowRegistry& r, const FifoPreviewTicket& ticket,
                                        std::optional<std::uint32_t> clipboard_sequence, std::uintptr_t host);
bool fifo_preview_ticket_is_live(const Host& host, const FifoPreviewTicket& ticket);

// The clipboard sequence number as the tickets compare it: none headless.
std::optional<std::uint32_t> fifo_clipboard_sequence(const Host& host);

Result<json::Value> preview_fifo_queue(const Host& host, const FifoPreviewTicket& ticket, const json::Value& body);
Result<json::Value> arm_fifo_from_preview(const Host& host, const FifoPreviewTicket& ticket, const json::Value& body);
bool fifo_arm_reply_is_current(const Host& host, const FifoPreviewTicket& ticket, const json::Value& reply);

}  // namespace vantrell

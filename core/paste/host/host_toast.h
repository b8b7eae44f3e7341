#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"

// The host's notices to the user: one record stored as the pending toast,
// surface command ShowCopyToast for the UI and the "toast" event, all under
// one hold of the host lock.
namespace vantrell {

inline constexpr std::int32_t kWarningToastMs = 4200;
inline constexpr std::int32_t kErrorToastMs = 5200;

// "bottom-right", "top-right", else "bottom-center" ("-" and "_" and ASCII
// letter case ignored).
std::string normalize_toast_placement(std::string_view text);

// The toast record: kind, placement, then message, title, durationMs
// (clamped to 1200..15000) and clipItem when present.
std::optional<json::Value> build_toast_record(std::string_view message, std::string_view level,
                                              std::optional<std::string_view> title,
                                              std::optional<std::int32_t> duration_ms, std::string_view placement,
                                              const std::optional<json::Value>& clip_item);

// Publishes a toast; one with neither a message nor an item is dropped.
void publish_toast(const Host& host, std::string_view message, std::string_view level,
                   std::optional<std::string_view> title, std::optional<std::int32_t> duration_ms,
                   std::string_view placement, std::optional<json::Value> clip_item = std::nullopt);

// At the configured copy-toast placement, without an item.
void show_host_toast(const Host& host, std::string_view message, std::string_view level,
                     std::optional<std::string_view> title, std::optional<std::int32_t> duration_ms);
void show_warning_toast(const Host& host, std::string_view message);
void show_error_toast(const Host& host, std::string_view message);

// Copies the text and confirms it with a "success" toast; a clipboard error
// is returned unchanged and shows nothing.
Status copy_text_with_toast(const Host& host, std::string_view text);

}  // namespace vantrell

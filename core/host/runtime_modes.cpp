#include "core/host/runtime_modes.h"

#include <atomic>

#include "core/base/text.h"
#include "core/host/host_helpers.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

std::atomic<bool> g_headless_flag{false};

// A value that is not valid Unicode counts as absent.
std::optional<std::string> unicode_variable(const platform::Environment& environment, std::string_view name) {
  auto value = environment.get(name);
  if (!value || !text::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

const platform::Environment& host_environment(const Host& host) {
  return host.shared->desktop->system->environment();
}

}  // namespace

void set_headless_flag() { g_headless_flag.store(true); }
bool headless_flag() { return g_headless_flag.load(); }
void clear_headless_flag_for_tests() { g_headless_flag.store(false); }

bool is_headless_mode(const platform::Environment& environment) {
  if (headless_flag()) return true;
  auto value = unicode_variable(environment, kHeadlessVariable);
  if (!value) return false;
  return *value != "0" && *value != "false" && *value != "False";
}

bool dialogs_allowed(const platform::Environment& environment) {
  if (is_headless_mode(environment)) return false;
  return unicode_variable(environment, kAllowDialogsVariable) == std::optional<std::string>("1");
}

bool is_headless_mode(const Host& host) { return is_headless_mode(host_environment(host)); }
bool dialogs_allowed(const Host& host) { return dialogs_allowed(host_environment(host)); }

bool is_isolated_candidate(const SharedHistoryStore& store) {
  auto locked = store.lock();
  return locked->newer_layout != nullptr;
}

std::optional<std::string> ensure_side_effects_allowed(const Host& host, std::string_view label) {
  if (host.keyboard_qa_mode) return "KEYBOARD_QA_SIDE_EFFECT: " + std::string(label) + " is disabled.";
  if (is_isolated_candidate(store_handle(*host.shared))) {
    return "CORE_ISOLATED_SIDE_EFFECT: " + std::string(label) + " is disabled for the isolated candidate.";
  }
  return std::nullopt;
}

std::expected<std::string, std::string> resolve_accessible_path(const Host& host, std::string_view path) {
  SharedHistoryStore store = store_handle(*host.shared);
  if (!is_isolated_candidate(store)) return std::string(path);
  ClipRecord record;
  record.kind = ClipKind::FileClipItem;
  record.file_paths = {std::string(path)};
  auto prepared = store_lookup_record(*host.shared, record);
  if (!prepared) return std::unexpected(prepared.error());
  if (prepared->file_paths.empty()) return std::unexpected(std::string("隔离副本中没有可访问的文件引用。"));
  return prepared->file_paths.front();
}

}  // namespace vantrell

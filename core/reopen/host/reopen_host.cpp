#include "core/reopen/host/reopen_host.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/config/config_file.h"
#include "core/host/host_events.h"
#include "core/reopen/reopen_path_key.h"
#include "core/store/reopen_legacy_import.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"
#include "platform/system_facts.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::size_t kLongestRulePath = 32768;
constexpr std::string_view kUnsupportedAction = "不支持的重开历史操作。";
constexpr std::string_view kBadRulePath = "目录地址为空或过长。";
constexpr std::string_view kShellRuleChildren = "Shell 位置只支持排除此位置，不能推断子目录范围。";
constexpr std::string_view kMissingRevision = "排除规则缺少修订，请刷新后重试。";
constexpr std::string_view kStaleUndo = "这次撤销已失效，请查看最新记录。";
constexpr std::string_view kSettingsSavedRefreshFailed = "设置已保存，但重开历史刷新失败：";

const json::Value* member(const json::Value& request, std::string_view key) {
  const json::Object* object = request.as_object();
  return object == nullptr ? nullptr : object->find(key);
}

bool is_true(const json::Value* value) { return value != nullptr && value->is_bool() && *value->as_bool(); }

// The rule path of a request: trimmed text of 1 to 32768 bytes.
Result<std::string> rule_path(const json::Value& request) {
  const json::Value* value = member(request, "path");
  const std::string path = value != nullptr && value->is_string() ? std::string(text::trim(*value->as_string())) : "";
  if (path.empty() || path.size() > kLongestRulePath) return fail(Error::core_storage(std::string(kBadRulePath)));
  return path;
}

Status store_rules(HistoryStore& store, const std::vector<ReopenExclusion>& rules) {
  return kv_set(store, kReopenExclusionsKey, write_reopen_exclusion_list(rules));
}

Result<ReopenChangeResult> remove_action(HistoryStore& store, const json::Value& request) {
  VANTRELL_ASSIGN_OR_RETURN(const auto entries, read_reopen_entries(request));
  VANTRELL_ASSIGN_OR_RETURN(const auto removed, delete_explorer_records(store, entries));
  return finish_reopen_change(store, removed.size(), entries.size() - removed.size(), false, removed, std::nullopt);
}

Result<ReopenChangeResult> exclude_action(HistoryStore& store, const json::Value& request) {
  VANTRELL_ASSIGN_OR_RETURN(const std::string path, rule_path(request));
  const bool children = is_true(member(request, "includeChildren"));
  if (children && is_shell_namespace_key(path)) return fail(Error::core_storage(std::string(kShellRuleChildren)));
  VANTRELL_ASSIGN_OR_RETURN(auto rules, load_reopen_exclusions(store));
  const std::string key = reopen_path_key(path);
  std::optional<ReopenExclusion> before;
  for (const ReopenExclusion& rule : rules) {
    if (reopen_path_key(rule.path) == key) {
      before = rule;
      break;
    }
  }
  std::erase_if(rules, [&](const ReopenExclusion& rule) { return reopen_path_key(rule.path) == key; });
  ReopenExclusion after{path, children, new_uuid_v4_hyphenated()};
  rules.push_back(after);
  std::vector<ReopenHistoryEntry> candidates;
  if (is_true(member(request, "removeExisting"))) {
    VANTRELL_ASSIGN_OR_RETURN(const auto entries, read_reopen_entries(request));
    for (const ReopenHistoryEntry& entry : entries) {
      if (exclusion_matches_path(after, entry.path)) candidates.push_back(entry);
    }
  }
  VANTRELL_ASSIGN_OR_RETURN(const auto removed, delete_explorer_records(store, candidates));
  VANTRELL_TRY(store_rules(store, rules));
  return finish_reopen_change(store, removed.size(), candidates.size() - removed.size(), true, removed,
                              ReopenRuleUndo{std::move(after), std::move(before)});
}

Result<ReopenChangeResult> unexclude_action(HistoryStore& store, const json::Value& request) {
  VANTRELL_ASSIGN_OR_RETURN(const std::string path, rule_path(request));
  const json::Value* revision = member(request, "revision");
  if (revision == nullptr || !revision->is_string()) return fail(Error::core_storage(std::string(kMissingRevision)));
  VANTRELL_ASSIGN_OR_RETURN(auto rules, load_reopen_exclusions(store));
  const std::string key = reopen_path_key(path);
  const std::size_t removed = std::erase_if(rules, [&](const ReopenExclusion& rule) {
    return rule.revision == *revision->as_string() && reopen_path_key(rule.path) == key;
  });
  if (removed > 0) VANTRELL_TRY(store_rules(store, rules));
  return finish_reopen_change(store, removed, removed == 0 ? 1 : 0, removed > 0, {}, std::nullopt);
}

Result<ReopenChangeResult> restore_action(HistoryStore& store, const json::Value& request) {
  const json::Value* undo = member(request, "undo");
  VANTRELL_ASSIGN_OR_RETURN(const auto receipt, read_reopen_undo_receipt(undo != nullptr ? *undo : json::Value()));
  VANTRELL_ASSIGN_OR_RETURN(const auto stored, kv_get(store, kReopenUndoKey));
  if (!stored) return fail(Error::core_storage(std::string(kStaleUndo)));
  VANTRELL_ASSIGN_OR_RETURN(const auto record, read_reopen_undo_record(*stored));
  if (record.token != receipt.token) return fail(Error::core_storage(std::string(kStaleUndo)));
  VANTRELL_ASSIGN_OR_RETURN(auto rules, load_reopen_exclusions(store));
  bool rule_changed = false;
  if (record.rule) {
    const std::string key = reopen_path_key(record.rule->after.path);
    const bool current = std::ranges::any_of(rules, [&](const ReopenExclusion& rule) {
      return reopen_path_key(rule.path) == key && rule.revision == record.rule->after.revision;
    });
    // A rule changed or removed since stays as it is now.
    if (current) {
      std::erase_if(rules, [&](const ReopenExclusion& rule) { return reopen_path_key(rule.path) == key; });
      if (record.rule->before) rules.push_back(*record.rule->before);
      VANTRELL_TRY(store_rules(store, rules));
      rule_changed = true;
    }
  }
  VANTRELL_ASSIGN_OR_RETURN(const auto rows, list_explorer_records(store));
  std::unordered_set<std::string> keys;
  for (const ReopenHistoryEntry& row : rows) keys.insert(reopen_path_key(row.path));
  std::uint64_t inserted = 0;
  for (const ReopenHistoryEntry& entry : record.entries) {
    const std::string key = reopen_path_key(entry.path);
    if (keys.contains(key)) continue;
    if (std::ranges::any_of(rules, [&](const ReopenExclusion& rule) { return exclusion_matches_path(rule, entry.path); })) {
      continue;
    }
    VANTRELL_TRY(execute_in_writer_scope(store, "INSERT INTO explorer_record(path,update_time) VALUES(?1,?2)",
                                         {SqlParam(std::string_view(entry.path)), SqlParam(entry.recorded_at)}));
    keys.insert(key);
    ++inserted;
  }
  return finish_reopen_change(store, inserted, record.entries.size() - inserted, rule_changed, {}, std::nullopt);
}

using Action = Result<ReopenChangeResult> (*)(HistoryStore&, const json::Value&);

Result<ReopenChangeResult> invalidate_undo_action(HistoryStore& store, const json::Value&) {
  return finish_reopen_change(store, 0, 0, false, {}, std::nullopt);
}

struct Copied {
  ReopenSettings settings;
  SharedHistoryStore store;
};

Copied copy_settings_and_store(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return Copied{state->config.global.user, state->store};
}

std::optional<std::string> run_settings_update(const Host& host, const json::Value& request) {
  json::Object values;
  static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"recording", "SaveReOpenHistory"},
      {"historyLimit", "ReOpenHistoryLimit"},
      {"menuLimit", "ReOpenMenuLimit"},
      {"showMenu", "ReOpenShowMenu"},
  };
  for (const auto& [request_key, setting] : kKeys) {
    if (const json::Value* value = member(request, request_key)) values.push_back(std::string(setting), *value);
  }
  const auto handler = host.shared->services.request_handlers.find("settings.form.update");
  if (handler == host.shared->services.request_handlers.end()) return "settings.form.update is not available";
  json::Object params;
  params.push_back("configId", "user");
  params.push_back("values", std::move(values));
  if (auto done = handler->second(host, json::Value(std::move(params))); !done) return done.error().to_string();
  mirror_recorder_switches(host);
  return std::nullopt;
}

}  // namespace

void mirror_recorder_switches(const Host& host) {
  auto state = lock_host_state(*host.shared);
  if (auto* reopen = state->parts.find<ReopenHostState>()) {
    reopen->switches.recording->store(state->config.global.user.save_re_open_history);
    reopen->switches.history_limit->store(
        static_cast<std::uint64_t>(std::max(0, state->config.global.user.re_open_history_limit)));
  }
}

std::vector<ExplorerWindow> reopen_open_folders(const Host& host) {
  std::shared_ptr<ExplorerSnapshot> explorer;
  {
    auto state = lock_host_state(*host.shared);
    if (auto* reopen = state->parts.find<ReopenHostState>()) explorer = reopen->explorer;
  }
  if (!explorer) return {};
  return explorer->explorer_windows_with_paths();
}

std::expected<json::Value, std::string> get_reopen_state(const Host& host) {
  const auto opened = reopen_open_folders(host);
  Copied copied = copy_settings_and_store(host);
  auto loaded = [&]() -> Result<ReopenStoreSnapshot> {
    auto store = copied.store.lock();
    VANTRELL_TRY(import_legacy_reopen_history(*store));
    VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(*store));
    VANTRELL_ASSIGN_OR_RETURN(auto snapshot, load_reopen_snapshot(*store));
    VANTRELL_TRY(transaction.commit());
    return snapshot;
  }();
  if (!loaded) return std::unexpected(loaded.error().to_string());
  return build_reopen_snapshot(loaded->entries, opened, loaded->exclusions, copied.settings);
}

std::expected<json::Value, std::string> apply_reopen_action(const Host& host, const json::Value& request) {
  const json::Value* action_value = member(request, "action");
  const std::string action = action_value != nullptr && action_value->is_string() ? *action_value->as_string() : "";
  Action run = nullptr;
  if (action == "remove") run = remove_action;
  if (action == "exclude") run = exclude_action;
  if (action == "unexclude") run = unexclude_action;
  if (action == "restore") run = restore_action;
  if (action == "settings") run = invalidate_undo_action;
  if (run == nullptr) return std::unexpected(std::string(kUnsupportedAction));
  const bool settings = action == "settings";
  if (settings) {
    if (auto refused = run_settings_update(host, request)) return std::unexpected(std::move(*refused));
  }

  const auto opened = reopen_open_folders(host);
  Copied copied = copy_settings_and_store(host);
  auto changed = [&]() -> Result<ReopenChangeResult> {
    auto store = copied.store.lock();
    VANTRELL_TRY(import_legacy_reopen_history(*store));
    VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(*store));
    VANTRELL_ASSIGN_OR_RETURN(auto result, run(*store, request));
    VANTRELL_TRY(transaction.commit());
    return result;
  }();
  if (!changed) {
    std::string text = changed.error().to_string();
    if (settings) text = std::string(kSettingsSavedRefreshFailed) + text;
    return std::unexpected(std::move(text));
  }
  {
    auto state = lock_host_state(*host.shared);
    if (auto* reopen = state->parts.find<ReopenHostState>()) reopen->reopen_menu_undo.reset();
  }
  json::Object reply;
  reply.push_back("changed", changed->first_count);
  reply.push_back("skipped", changed->second_count);
  reply.push_back("ruleChanged", changed->flag);
  reply.push_back("undo", changed->undo_token ? reopen_undo_receipt_to_value({*changed->undo_token}) : json::Value());
  reply.push_back("snapshot", build_reopen_snapshot(changed->snapshot.entries, opened, changed->snapshot.exclusions,
                                                    copied.settings));
  json::Object event;
  event.push_back("action", action);
  event.push_back("changed", changed->first_count);
  event.push_back("skipped", changed->second_count);
  event.push_back("ruleChanged", changed->flag);
  notify_host_event(*host.shared, "reopenHistoryChanged", json::Value(std::move(event)));
  return json::Value(std::move(reply));
}

std::expected<void, std::string> apply_legacy_reopen_show_menu(const Host& host, bool show_menu) {
  std::unique_lock config_lock(config_write_lock());
  ReopenSettings settings;
  std::string path;
  {
    auto state = lock_host_state(*host.shared);
    if (state->config.global.user.re_open_legacy_preference_migrated) return {};
    settings = state->config.global.user;
    path = join_windows_path(state->paths.configs, "UserConfig.json");
  }
  settings.re_open_show_menu = show_menu;
  settings.re_open_legacy_preference_migrated = true;
  const ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  const ConfigFileEntry entry{path, user_settings_to_json(settings)};
  if (auto written = update_config_files(io, std::span(&entry, 1)); !written) {
    return std::unexpected(written.error().to_string());
  }
  {
    auto state = lock_host_state(*host.shared);
    state->config.global.user = settings;
  }
  config_lock.unlock();
  json::Object payload;
  payload.push_back("configId", "user");
  notify_host_event(*host.shared, "nativeSettingsChanged", json::Value(std::move(payload)));
  return {};
}

void register_reopen_host(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<ReopenHostState>());
  registrations.add(HostStep::ExplorerRecorder, [](HostStepContext& context) -> Status {
    if (context.isolated || context.store == nullptr || context.sink == nullptr) return {};
    ReopenHostState* part = context.parts.find<ReopenHostState>();
    if (part == nullptr) part = &context.parts.put(std::make_shared<ReopenHostState>());
    const UserSettings& user = context.config.global.user;
    part->switches.recording->store(user.save_re_open_history);
    part->switches.history_limit->store(static_cast<std::uint64_t>(std::max(0, user.re_open_history_limit)));
    ExplorerAccess access{&context.desktop, context.headless, {}};
    part->explorer = std::make_shared<ExplorerSnapshot>(access, context.clock);
    std::weak_ptr<ExplorerSnapshot> explorer = part->explorer;
    auto fs = context.desktop.fs;
    Clock* clock = &context.clock;
    ExplorerRecorderSetup setup{*context.store, *context.sink, part->switches,
                                [explorer] {
                                  auto shared = explorer.lock();
                                  return shared ? shared->explorer_windows_with_paths()
                                                : std::vector<ExplorerWindow>();
                                },
                                [fs, clock](std::string_view path) { return probe_path_present(fs, *clock, path); },
                                clock};
    auto started = start_explorer_recorder(std::move(setup));
    // A recorder that cannot start leaves the host without one.
    if (!started) return {};
    auto running = std::make_shared<ExplorerRecorderThread>(std::move(*started));
    context.on_stop([running] {
      running->stop->store(true);
      if (running->thread.joinable()) running->thread.join();
    });
    return {};
  });
  registrations.add(HostStep::RecentFiles, [](HostStepContext& context) -> Status {
    ReopenHostState* part = context.parts.find<ReopenHostState>();
    if (part == nullptr) part = &context.parts.put(std::make_shared<ReopenHostState>());
    std::optional<std::string> appdata;
    if (context.desktop.system) appdata = context.desktop.system->environment().get("APPDATA");
    part->recent_files = std::make_shared<RecentFilesSource>(context.desktop.fs, context.desktop.shell_links,
                                                             context.clock, recent_folder_path(appdata));
    part->recent_files->start();
    return {};
  });
}

}  // namespace vantrell

#include "core/search/host/action_search.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/base/date_time.h"
#include "core/base/log.h"
#include "core/base/text.h"
#include "core/search/launcher_result_rows.h"

namespace vantrell::search {

namespace {

constexpr std::string_view kLogTarget = "vantrell_core::host::native_tarnix::search";

// The member named `key` in either spelling; `duplicate` is set when the
// object holds it more than once.
const json::Value* member(const json::Object& object, std::string_view key, bool& duplicate) {
  std::string lower(key);
  lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  const std::size_t count = object.count(key) + (lower == key ? 0 : object.count(lower));
  if (count > 1) duplicate = true;
  const json::Value* value = object.find(key);
  return value ? value : object.find(lower);
}

std::optional<std::string> text_of(const json::Value* value, bool required) {
  if (!value) return required ? std::nullopt : std::optional<std::string>(std::string());
  if (const std::string* s = value->as_string()) return *s;
  return std::nullopt;
}

std::optional<ActionSearchItem> read_item(const json::Value& value) {
  const json::Value* fields[6] = {};
  static constexpr std::string_view kKeys[6] = {"Id", "Title", "Description", "Context", "Score", "LastEditTimeUtc"};
  if (const json::Array* array = value.as_array()) {
    if (array->size() != 6) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i) fields[i] = &(*array)[i];
  } else if (const json::Object* object = value.as_object()) {
    bool duplicate = false;
    for (std::size_t i = 0; i < 6; ++i) fields[i] = member(*object, kKeys[i], duplicate);
    if (duplicate) return std::nullopt;
  } else {
    return std::nullopt;
  }
  ActionSearchItem item;
  auto id = text_of(fields[0], true);
  auto title = text_of(fields[1], false);
  auto description = text_of(fields[2], false);
  auto context = text_of(fields[3], false);
  if (!id || !title || !description || !context) return std::nullopt;
  item.id = std::move(*id);
  item.title = std::move(*title);
  item.description = std::move(*description);
  item.context = std::move(*context);
  if (fields[4] && !fields[4]->is_null()) {
    auto score = fields[4]->as_u64();
    if (!score || *score > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    item.score = static_cast<std::uint32_t>(*score);
  }
  if (fields[5] && !fields[5]->is_null()) {
    const std::string* time = fields[5]->as_string();
    if (!time) return std::nullopt;
    item.last_edit_time_utc = *time;
  }
  return item;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool same_connection(const std::weak_ptr<const void>& held, const LinkConnection& connection) {
  const std::weak_ptr<const void> other = connection;
  return !held.owner_before(other) && !other.owner_before(held);
}

}  // namespace

std::optional<ActionSearchPage> read_action_search_page(const json::Value& value) {
  const json::Value* fields[3] = {};
  if (const json::Array* array = value.as_array()) {
    if (array->size() != 3) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) fields[i] = &(*array)[i];
  } else if (const json::Object* object = value.as_object()) {
    bool duplicate = false;
    fields[0] = member(*object, "Items", duplicate);
    fields[1] = member(*object, "Total", duplicate);
    fields[2] = member(*object, "HasMore", duplicate);
    if (duplicate) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!fields[0] || !fields[1] || !fields[2]) return std::nullopt;
  const json::Array* items = fields[0]->as_array();
  const auto total = fields[1]->as_u64();
  const bool* has_more = fields[2]->as_bool();
  if (!items || !total || !has_more) return std::nullopt;
  ActionSearchPage page;
  page.total = *total;
  page.has_more = *has_more;
  for (const json::Value& item : *items) {
    auto read = read_item(item);
    if (!read) return std::nullopt;
    page.items.push_back(std::move(*read));
  }
  return page;
}

ActionSearchOutcome search_tovrask_actions(const LauncherLink& link, Clock& clock, std::string_view query,
                                           std::uint64_t wanted, LauncherSearchCache& cache,
                                           const LinkCancel& cancelled) {
  const LinkConnection connection = link.active_connection ? link.active_connection() : nullptr;
  if (!connection) return ActionSearchFailed{"Tovrask is not connected."};

  std::vector<ActionSearchItem> held;
  std::optional<std::uint64_t> known_total;
  {
    std::lock_guard lock(cache.mutex);
    auto& pages = cache.contents.action_pages;
    const SteadyTime now = clock.steady_now();
    std::erase_if(pages, [&](const ActionPageEntry& entry) {
      return now - entry.stored_at >= kActionPageReuse || !same_connection(entry.connection, connection);
    });
    auto found = std::find_if(pages.begin(), pages.end(), [&](const auto& entry) { return entry.query == query; });
    if (found != pages.end()) {
      if (found->actions.size() >= wanted || found->actions.size() >= found->total) {
        ActionSearchFound answer;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, found->actions.size()));
        answer.actions.assign(found->actions.begin(), found->actions.begin() + static_cast<std::ptrdiff_t>(n));
        answer.total = found->total;
        return answer;
      }
      held = found->actions;
      known_total = found->total;
    }
  }

  const SteadyTime deadline = clock.steady_now() + kActionSearchBudget;
  std::set<std::string, std::less<>> seen;
  for (const auto& item : held) seen.insert(item.id);
  while (held.size() < wanted) {
    if (cancelled && cancelled()) return ActionSearchCancelled{};
    const SteadyTime now = clock.steady_now();
    if (now >= deadline) return ActionSearchFailed{"Tovrask action search timed out."};
    const std::uint64_t skip = held.size();
    const std::uint64_t take = std::min<std::uint64_t>(kActionPageMax, wanted - skip);
    json::Object payload;
    payload.push_back("Query", std::string(query));
    payload.push_back("Skip", static_cast<std::int64_t>(skip));
    payload.push_back("Take", static_cast<std::int64_t>(take));
    auto reply = link.call(connection, "tovrask.searchActions", json::Value(std::move(payload)), deadline - now,
                           cancelled);
    if (!reply) return ActionSearchFailed{reply.error()};
    if (cancelled && cancelled()) return ActionSearchCancelled{};
    auto page = read_action_search_page(*reply);
    if (!page) return ActionSearchFailed{"Invalid Tovrask action search response."};
    const std::uint64_t count = page->items.size();
    const bool bounds_ok =
        page->total <= 2'147'483'647 && count <= take && skip + count <= page->total &&
        (skip == 0 || (known_total && page->total == *known_total)) &&
        page->has_more == (skip + count < page->total) &&
        std::none_of(page->items.begin(), page->items.end(), [](const auto& i) { return i.score && *i.score > 1000; });
    if (!bounds_ok) return ActionSearchFailed{"Invalid Tovrask action search page bounds."};
    for (auto& item : page->items) {
      if (text::trim(item.id).empty() || !seen.insert(item.id).second) {
        return ActionSearchFailed{"Invalid Tovrask action search identifiers."};
      }
      held.push_back(std::move(item));
    }
    known_total = page->total;
    if (!page->has_more || held.size() >= page->total) break;
    if (count == 0) return ActionSearchFailed{"Tovrask action search did not advance."};
  }
  if (cancelled && cancelled()) return ActionSearchCancelled{};
  {
    std::lock_guard lock(cache.mutex);
    auto& pages = cache.contents.action_pages;
    std::erase_if(pages, [&](const ActionPageEntry& entry) {
      return entry.query == query && same_connection(entry.connection, connection);
    });
    pages.push_front(ActionPageEntry{std::string(query), held, clock.steady_now(), connection, known_total.value_or(0)});
    while (pages.size() > kMaxActionPages) pages.pop_back();
  }
  return ActionSearchFound{std::move(held), known_total.value_or(0)};
}

void run_action_search_worker(const LauncherLink& link, Clock& clock, std::string query, std::uint64_t wanted,
                              std::shared_ptr<LauncherSearchCache> cache, LinkCancel cancelled,
                              OneshotSender<ActionSearchOutcome> sender) {
  ActionSearchOutcome outcome = search_tovrask_actions(link, clock, query, wanted, *cache, cancelled);
  (void)sender.send(std::move(outcome));
}

LauncherResultRow action_result_row(const ActionSearchItem& item) {
  LauncherResultRow row;
  row.id = item.id;
  row.kind = "ActionClipItem";
  row.title = item.title;
  row.context = item.context;
  row.time = item.last_edit_time_utc.value_or("");
  row.target = {kSourceActions, item.id};
  row.source = kSourceActions;
  return row;
}

std::int64_t action_time_ms(const ActionSearchItem& item) {
  if (!item.last_edit_time_utc) return 0;
  auto parsed = parse_rfc3339(*item.last_edit_time_utc);
  return parsed ? parsed->unix_ms() : 0;
}

bool poll_action_source(ActionSource& source, std::string_view query) {
  if (source.finished()) return false;
  auto received = source.receiver->try_recv();
  if (!received && received.error() == RecvError::Empty) return false;
  source.receiver.reset();
  ActionSearchOutcome outcome =
      received ? std::move(*received) : ActionSearchOutcome(ActionSearchFailed{"Tovrask action worker stopped."});
  if (auto* found = std::get_if<ActionSearchFound>(&outcome)) {
    for (const ActionSearchItem& item : found->actions) {
      const std::uint32_t score =
          item.score ? *item.score
                     : std::max(launcher_text_score(item.title, query, true),
                                launcher_text_score(item.description, query, false));
      push_launcher_result(source.collector, action_result_row(item), static_cast<std::int32_t>(score),
                           action_time_ms(item));
    }
    const std::uint64_t received_count = found->actions.size();
    const std::uint64_t extra = found->total > received_count ? found->total - received_count : 0;
    source.collector.matched = saturating_add(source.collector.matched, extra);
    source.status = source_status(kSourceActions, std::nullopt);
  } else if (auto* failed = std::get_if<ActionSearchFailed>(&outcome)) {
    log::target(kLogTarget).debug("Tarnix action source unavailable error={}", failed->error);
    std::string message = "Tovrask 动作搜索暂不可用";
    if (failed->error.find("method_not_found") != std::string::npos) {
      message = "Tovrask 插件需要更新后搜索动作";
    } else if (failed->error == "Tovrask is not connected.") {
      message = "Tovrask 未连接";
    }
    source.status = source_status(kSourceActions, std::move(message));
  }
  return true;
}

std::vector<LauncherSourceStatus> action_source_statuses(const ActionSource& source,
                                                         std::vector<LauncherSourceStatus> statuses) {
  if (source.status) statuses.push_back(*source.status);
  return statuses;
}

}  // namespace vantrell::search

#include "ui/filters/category_tabs.h"

#include <algorithm>
#include <limits>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/clipboard_formats/clip_filter.h"
#include "core/records/clip_filter_item.h"

namespace vantrell::ui {

namespace {

constexpr BilingualText kPinned{"置顶", "Pinned"};

std::string_view pick(BilingualText text, std::uint8_t language) {
  if (language == 0) language = ui_language();
  return language == kUiLanguageEnglish ? text.english : text.chinese;
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

const json::Value* member(const json::Value& record, std::string_view key) {
  const json::Object* object = record.as_object();
  return object ? object->find(key) : nullptr;
}

std::string_view string_member(const json::Value& record, std::string_view key) {
  const json::Value* value = member(record, key);
  const std::string* s = value ? value->as_string() : nullptr;
  return s ? std::string_view(*s) : std::string_view();
}

bool is_string_member(const json::Value& record, std::string_view key) {
  const json::Value* value = member(record, key);
  return value && value->is_string();
}

std::optional<std::int64_t> integer_member(const json::Value& record, std::string_view key) {
  const json::Value* value = member(record, key);
  return value ? value->as_i64() : std::nullopt;
}

bool dropped_from_tabs(const json::Value& record) {
  if (integer_member(record, "starType") == 1) return true;
  return is_string_member(record, "type") && text::equals_ascii_ci(string_member(record, "type"), "star");
}

std::vector<json::Value> source_records(const json::Value& items) {
  std::vector<json::Value> records;
  if (const json::Array* array = items.as_array()) {
    for (const json::Value& element : *array) {
      if (!dropped_from_tabs(element)) records.push_back(element);
    }
  }
  if (!records.empty()) return records;
  for (ClipFilterItemDto item : default_clip_filter_items()) {
    item.id.clear();
    records.push_back(clip_filter_item_to_value(item));
  }
  return records;
}

json::Value with_member(json::Value record, std::string key, json::Value value) {
  if (json::Object* object = record.as_object()) object->insert_or_assign(std::move(key), std::move(value));
  return record;
}

json::Value pinned_filter() {
  json::Object filter;
  filter.push_back("id", "");
  filter.push_back("displayName", std::string(kPinned.chinese));
  filter.push_back("type", "star");
  filter.push_back("itemType", 1);
  filter.push_back("starType", 0);
  filter.push_back("icon", "");
  return json::Value(std::move(filter));
}

json::Value blank_is_null(std::string_view s) {
  const std::string_view t = text::trim(s);
  return t.empty() ? json::Value() : json::Value(std::string(t));
}

}  // namespace

const std::vector<CategoryKind>& category_kinds() {
  static const std::vector<CategoryKind> kinds{
      {"all", {"全部", "All"}, 1, {"默认", "Default"}},
      {"text", {"所有文本", "All text"}, 2, {"文本", "Text"}},
      {"plaintext", {"纯文本", "Plain text"}, 32, {"纯文本", "Plain text"}},
      {"richtext", {"富文本", "Rich text"}, 64, {"富文本", "Rich text"}},
      {"image", {"图片", "Images"}, 4, {"图片", "Images"}},
      {"file", {"文件", "Files"}, 8, {"文件", "Files"}},
      {"url", {"网址", "URLs"}, 128, {"网址", "URLs"}},
      {"other", {"步骤", "Steps"}, 16, {"步骤", "Steps"}},
  };
  return kinds;
}

std::size_t category_kind_index(std::string_view type, std::int64_t bits) {
  const std::string key = text::ascii_lower(text::trim(type));
  const auto& kinds = category_kinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].key == key) return i;
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].bits == bits) return i;
  }
  return 0;
}

const CategoryKind& resolve_category_kind(std::string_view type, std::int64_t bits) {
  return category_kinds()[category_kind_index(type, bits)];
}

std::string_view category_kind_label(std::string_view type, std::int64_t bits) {
  return pick(resolve_category_kind(type, bits).picker_label, 0);
}

std::string category_tab_label(std::size_t label_index, std::string_view custom, std::uint8_t language) {
  if (label_index < category_kinds().size()) return std::string(pick(category_kinds()[label_index].default_name, language));
  if (label_index == 8) return std::string(pick(kPinned, language));
  return std::string(custom);
}

std::string_view category_tab_icon(std::string_view type, std::int64_t bits) {
  if (type == "url") return "link";
  if (type == "other") return "list";
  if (type == "richtext") return "code";
  if (type == "plaintext") return "text";
  switch (bits) {
    case 2:
    case 32:
      return "text";
    case 4:
      return "image";
    case 8:
      return "file";
    case 16:
      return "list";
    case 64:
      return "code";
    case 128:
      return "link";
    default:
      return "all";
  }
}

std::string_view preview_fixture_type(std::string_view type) {
  if (type == "url") return "url";
  if (type == "star") return "top";
  if (type == "text" || type == "richtext" || type == "plaintext") return "text";
  if (type == "file") return "file";
  if (type == "image") return "image";
  return "all";
}

std::vector<CategoryTab> build_category_tabs(const json::Value& items, bool pinned_apart, std::uint8_t language) {
  std::vector<CategoryTab> tabs;
  for (const json::Value& record : source_records(items)) {
    std::string kind = is_string_member(record, "type") ? std::string(string_member(record, "type")) : "all";
    if (kind.empty() || kind == "star" || kind == "default") kind = "all";
    const auto bits = static_cast<std::int32_t>(integer_member(record, "itemType").value_or(1));
    const std::string own_id = trimmed(string_member(record, "id"));
    std::string id = own_id.empty() ? kind : "id:" + own_id;
    const bool taken = std::any_of(tabs.begin(), tabs.end(), [&](const CategoryTab& t) { return t.id == id; });
    if (taken) {
      if (!own_id.empty()) continue;
      id += "#" + std::to_string(tabs.size());
    }
    json::Value filter = with_member(record, "type", kind);
    filter = with_member(std::move(filter), "starType", pinned_apart ? 2 : 0);
    const std::string_view name = string_member(record, "displayName");
    std::string label = text::trim(name).empty() ? category_tab_label(category_kind_index(kind, bits), {}, language)
                                                 : std::string(name);
    const std::string_view icon = category_tab_icon(kind, bits);
    tabs.push_back(CategoryTab{std::move(id), std::move(label), std::move(kind), std::move(filter), icon});
  }
  if (pinned_apart) {
    auto all = std::find_if(tabs.begin(), tabs.end(), [](const CategoryTab& t) { return t.kind == "all"; });
    const std::size_t at = all != tabs.end() ? static_cast<std::size_t>(all - tabs.begin()) + 1 : std::min<std::size_t>(1, tabs.size());
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(at),
                CategoryTab{"top", category_tab_label(8, {}, language), "star", pinned_filter(), "pin-top"});
  }
  return tabs;
}

ClipListQuery history_query_for_tab(const CategoryTab& tab, const TimeFilterState& time) {
  return ClipListQuery{tab.kind, tab.filter, std::nullopt, time};
}

json::Value build_history_list_params(const ClipListQuery& query, std::string_view search_text, std::uint64_t skip,
                                      std::uint64_t take, std::string_view session_id) {
  constexpr std::uint64_t kMaxSkip = std::numeric_limits<std::int32_t>::max();
  json::Object params;
  params.push_back("type", query.type);
  params.push_back("filterItem", query.filter_item.value_or(json::Value()));
  params.push_back("processFilter", query.process_filter.value_or(json::Value()));
  params.push_back("query", std::string(search_text));
  params.push_back("skip", std::min(skip, kMaxSkip));
  params.push_back("take", take == 0 ? std::uint64_t{100} : std::min<std::uint64_t>(take, 500));
  params.push_back("sortType", query.time.sort_type);
  params.push_back("usageFilter", query.time.usage_filter);
  params.push_back("createTimeFilter", query.time.create_time_filter);
  params.push_back("createTimeFilterStart", blank_is_null(query.time.create_time_filter_start));
  params.push_back("createTimeFilterEnd", blank_is_null(query.time.create_time_filter_end));
  params.push_back("createTimeFilterDate", blank_is_null(query.time.create_time_filter_date));
  params.push_back("webSessionId", std::string(session_id));
  return json::Value(std::move(params));
}

}  // namespace vantrell::ui

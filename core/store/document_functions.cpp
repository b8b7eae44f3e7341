#include "core/store/document_functions.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <utility>

#include "core/base/text.h"
#include "core/earlier_edition/document_time.h"
#include "core/earlier_edition/document_values.h"
#include "core/earlier_edition/read_document.h"
#include "core/earlier_edition/write_document.h"
#include "core/store/document_decoder.h"
#include "core/store/document_json.h"
#include "core/store/document_timestamp.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr int kDeterministicUtf8 = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
static_assert(kDeterministicUtf8 == 0x801);
constexpr std::string_view kNoUsageTime = "0001-01-01T00:00:00";

// What a function was registered with.
struct FunctionContext {
  std::shared_ptr<std::atomic<bool>> loading;
  std::string image_folder;
};

const FunctionContext& context_of(sqlite3_context* context) {
  return *static_cast<const FunctionContext*>(sqlite3_user_data(context));
}

std::string_view type_name_of(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

Error invalid_parameter_type(sqlite3_value* value, int index) {
  return Error::sqlite(fmt::format("Invalid function parameter type {} at index {}", type_name_of(value), index));
}

// A text argument; NULL gives nothing when `nullable`.
Result<std::optional<std::string_view>> text_argument(sqlite3_value** argv, int index, bool nullable) {
  sqlite3_value* value = argv[index];
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL && nullable) return std::optional<std::string_view>();
  if (type != SQLITE_TEXT) return fail(invalid_parameter_type(value, index));
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::string_view text(bytes == nullptr ? "" : bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
  if (!text::is_valid_utf8(text)) {
    return fail(Error::sqlite(fmt::format("Conversion error from type Text at index: {}, invalid UTF-8", index)));
  }
  return std::optional<std::string_view>(text);
}

Result<std::string_view> required_text(sqlite3_value** argv, int index) {
  auto text = text_argument(argv, index, false);
  if (!text) return fail(text.error());
  return **text;
}

Result<std::optional<std::int64_t>> integer_argument(sqlite3_value** argv, int index, bool nullable) {
  sqlite3_value* value = argv[index];
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL && nullable) return std::optional<std::int64_t>();
  if (type != SQLITE_INTEGER) return fail(invalid_parameter_type(value, index));
  return std::optional<std::int64_t>(sqlite3_value_int64(value));
}

void result_text(sqlite3_context* context, const std::string& text) {
  sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void result_error(sqlite3_context* context, const Error& error) {
  sqlite3_result_error(context, error.message.c_str(), static_cast<int>(error.message.size()));
}

// Runs a function body; nothing it throws reaches SQLite.
template <class Body>
void guarded(sqlite3_context* context, Body body) {
  try {
    body();
  } catch (const std::exception& exception) {
    result_error(context, Error::sqlite(exception.what()));
  } catch (...) {
    result_error(context, Error::sqlite("unexpected failure in an SQL function"));
  }
}

void cache_loading_function(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_int(context, context_of(context).loading->load() ? 1 : 0);
}

void document_function(sqlite3_context* context, int, sqlite3_value** argv) {
  guarded(context, [&] {
    auto table = required_text(argv, 0);
    if (!table) return result_error(context, table.error());
    auto record = required_text(argv, 1);
    if (!record) return result_error(context, record.error());
    auto old = text_argument(argv, 2, true);
    if (!old) return result_error(context, old.error());
    auto document = build_store_document(*table, *record, *old, context_of(context).image_folder);
    if (!document) return result_error(context, document.error());
    result_text(context, *document);
  });
}

void usage_document_function(sqlite3_context* context, int, sqlite3_value** argv) {
  guarded(context, [&] {
    auto id = required_text(argv, 0);
    if (!id) return result_error(context, id.error());
    auto last_use = integer_argument(argv, 1, true);
    if (!last_use) return result_error(context, last_use.error());
    auto count = integer_argument(argv, 2, false);
    if (!count) return result_error(context, count.error());
    if (**count < std::numeric_limits<std::int32_t>::min() || **count > std::numeric_limits<std::int32_t>::max()) {
      return result_error(context, sql_integer_range_error(2, **count));
    }
    auto old = text_argument(argv, 3, true);
    if (!old) return result_error(context, old.error());
    auto document = build_usage_document(*id, *last_use, static_cast<std::int32_t>(**count), *old);
    if (!document) return result_error(context, document.error());
    result_text(context, *document);
  });
}

void read_document_function(sqlite3_context* context, int, sqlite3_value** argv) {
  guarded(context, [&] {
    auto table = required_text(argv, 0);
    if (!table) return result_error(context, table.error());
    auto id = required_text(argv, 1);
    if (!id) return result_error(context, id.error());
    auto data = required_text(argv, 2);
    if (!data) return result_error(context, data.error());
    auto form = read_document_form(*table, *id, *data, context_of(context).image_folder);
    if (!form) return result_error(context, form.error());
    result_text(context, *form);
  });
}

void timestamp_ms_function(sqlite3_context* context, int, sqlite3_value** argv) {
  guarded(context, [&] {
    auto text = text_argument(argv, 0, true);
    if (!text) return result_error(context, text.error());
    if (!*text) return sqlite3_result_null(context);
    auto millis = parse_timestamp_ms(**text);
    if (!millis) return result_error(context, millis.error());
    sqlite3_result_int64(context, *millis);
  });
}

void document_revision_function(sqlite3_context* context, int, sqlite3_value** argv) {
  guarded(context, [&] {
    auto data = required_text(argv, 0);
    if (!data) return result_error(context, data.error());
    auto token = text_argument(argv, 1, true);
    if (!token) return result_error(context, token.error());
    result_text(context, document_revision(*data, *token));
  });
}

using FunctionBody = void (*)(sqlite3_context*, int, sqlite3_value**);

struct FunctionEntry {
  const char* name;
  int arguments;
  int flags;
  FunctionBody body;
};

constexpr FunctionEntry kFunctions[] = {
    {"vantrell_cache_loading", 0, SQLITE_UTF8, cache_loading_function},
    {"vantrell_document", 3, kDeterministicUtf8, document_function},
    {"vantrell_usage_document", 4, kDeterministicUtf8, usage_document_function},
    {"vantrell_read_document", 3, kDeterministicUtf8, read_document_function},
    {"vantrell_timestamp_ms", 1, kDeterministicUtf8, timestamp_ms_function},
    {"vantrell_document_revision", 2, kDeterministicUtf8, document_revision_function},
};

void destroy_context(void* context) { delete static_cast<FunctionContext*>(context); }

// The image path of the stored document as the decoder reads it; a document
// that no longer reads is refused with the converter's message.
Result<std::optional<std::string>> stored_image_path(std::string_view table, std::string_view id,
                                                     const json::Value& old) {
  if (table == "clip_item") {
    auto record = read_clip_document(id, old);
    if (!record) return fail(Error::sqlite(record.error().message));
    return std::move(record->image_path);
  }
  auto favorite = read_favor_document(id, old);
  if (!favorite) return fail(Error::sqlite(favorite.error().message));
  return std::move(favorite->image_path);
}

// The cache carries image paths joined to the image folder; the earlier
// edition keeps them relative to it, and so does the document.
void keep_relative_image_path(json::Value& record, const std::string& relative, std::string_view image_folder) {
  json::Object* object = record.as_object();
  if (object == nullptr) return;
  const std::optional<std::string> joined = resolve_image_path(relative, image_folder);
  for (std::string_view key : {std::string_view("imagePath"), std::string_view("image_path")}) {
    json::Value* member = object->find(key);
    if (member == nullptr || !member->is_string()) continue;
    if (same_path_components(*member->as_string(), *joined)) *member = json::Value(relative);
  }
}

}  // namespace

Status register_document_functions(SqlConnection& connection, std::shared_ptr<std::atomic<bool>> loading,
                                   std::string image_folder) {
  for (const FunctionEntry& entry : kFunctions) {
    auto* context = new FunctionContext{loading, image_folder};
    // SQLite calls destroy_context on failure too, so the context never leaks.
    const int rc = sqlite3_create_function_v2(connection.raw(), entry.name, entry.arguments, entry.flags, context,
                                              entry.body, nullptr, nullptr, destroy_context);
    if (rc != SQLITE_OK) return fail(connection.last_error());
  }
  return {};
}

Result<std::string> build_store_document(std::string_view table, std::string_view record_text,
                                         std::optional<std::string_view> old_text, std::string_view image_folder) {
  auto record = parse_document_json(record_text);
  if (!record) return fail(record.error());
  std::optional<json::Value> old;
  if (old_text) {
    auto parsed = parse_document_json(*old_text);
    if (!parsed) return fail(parsed.error());
    old = std::move(*parsed);
  }
  std::string id;
  if (const json::Object* object = record->as_object()) {
    if (const json::Value* member = object->find("id"); member != nullptr && member->is_string()) {
      id = *member->as_string();
    }
  }
  if (old) {
    auto old_path = stored_image_path(table, id, *old);
    if (!old_path) return fail(old_path.error());
    if (*old_path && !platform::is_absolute_windows_path(**old_path)) {
      keep_relative_image_path(*record, **old_path, image_folder);
    }
  }
  auto document = write_document(table, *record, old ? &*old : nullptr);
  if (!document) return fail(Error::sqlite(document.error().message));
  return document_json_text(json::Value(std::move(*document)));
}

Result<std::string> build_usage_document(std::string_view id, std::optional<std::int64_t> last_use_ms,
                                         std::int32_t count, std::optional<std::string_view> old_text) {
  std::optional<UtcDateTime> last_use;
  if (last_use_ms && !(*last_use_ms == 0 && count == 0)) {
    const UtcDateTime instant = UtcDateTime::from_unix_ms(*last_use_ms);
    if (document_time_in_range(instant)) last_use = instant;
  }
  if (count < 0 || text::is_blank(id) || (count != 0 && !last_use)) {
    return fail(Error::sqlite(std::string(kInvalidUsageMessage)));
  }
  json::Object document;
  if (old_text) {
    auto old = parse_document_json(*old_text);
    if (!old) return fail(old.error());
    json::Object* object = old->as_object();
    if (object == nullptr) return fail(Error::sqlite(std::string(kUsageNotObjectMessage)));
    document = std::move(*object);
  }
  if (const json::Value* stored_id = find_document_key(document, "Id")) {
    if (const std::string* text = stored_id->as_string(); text != nullptr && *text != id) {
      return fail(Error::sqlite(std::string(kUsageOtherIdMessage)));
    }
  }
  set_key_keeping_spelling(document, "Id", json::Value(std::string(id)));
  set_key_keeping_spelling(document, "LastUseTime",
                           json::Value(last_use ? format_document_time(*last_use) : std::string(kNoUsageTime)));
  set_key_keeping_spelling(document, "UsageCount", json::Value(count));
  return document_json_text(json::Value(std::move(document)));
}

}  // namespace vantrell

#include "core/store/document_functions.h"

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

constexpr std::string_view kNoUsageTime = "0001-01-01T00:00:00";

// What the functions were registered with.
struct FunctionContext {
  std::shared_ptr<std::atomic<bool>> loading;
  std::string image_folder;
};

Result<SqlFunctionValue> cache_loading_function(const FunctionContext& context, const SqlArguments&) {
  return std::int64_t{context.loading->load() ? 1 : 0};
}

Result<SqlFunctionValue> document_function(const FunctionContext& context, const SqlArguments& arguments) {
  VANTRELL_ASSIGN_OR_RETURN(auto table, arguments.text(0));
  VANTRELL_ASSIGN_OR_RETURN(auto record, arguments.text(1));
  VANTRELL_ASSIGN_OR_RETURN(auto old, arguments.optional_text(2));
  return build_store_document(table, record, old, context.image_folder);
}

Result<SqlFunctionValue> usage_document_function(const FunctionContext&, const SqlArguments& arguments) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, arguments.text(0));
  VANTRELL_ASSIGN_OR_RETURN(auto last_use, arguments.optional_int64(1));
  VANTRELL_ASSIGN_OR_RETURN(auto count, arguments.int64(2));
  if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max()) {
    return fail(sql_integer_range_error(2, count));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto old, arguments.optional_text(3));
  return build_usage_document(id, last_use, static_cast<std::int32_t>(count), old);
}

Result<SqlFunctionValue> read_document_function(const FunctionContext& context, const SqlArguments& arguments) {
  VANTRELL_ASSIGN_OR_RETURN(auto table, arguments.text(0));
  VANTRELL_ASSIGN_OR_RETURN(auto id, arguments.text(1));
  VANTRELL_ASSIGN_OR_RETURN(auto data, arguments.text(2));
  return read_document_form(table, id, data, context.image_folder);
}

Result<SqlFunctionValue> timestamp_ms_function(const FunctionContext&, const SqlArguments& arguments) {
  VANTRELL_ASSIGN_OR_RETURN(auto text, arguments.optional_text(0));
  if (!text) return SqlNull{};
  return parse_timestamp_ms(*text);
}

Result<SqlFunctionValue> document_revision_function(const FunctionContext&, const SqlArguments& arguments) {
  VANTRELL_ASSIGN_OR_RETURN(auto data, arguments.text(0));
  VANTRELL_ASSIGN_OR_RETURN(auto token, arguments.optional_text(1));
  return document_revision(data, token);
}

using FunctionBody = Result<SqlFunctionValue> (*)(const FunctionContext&, const SqlArguments&);

struct FunctionEntry {
  const char* name;
  int arguments;
  SqlFunctionPurity purity;
  FunctionBody body;
};

constexpr FunctionEntry kFunctions[] = {
    {"vantrell_cache_loading", 0, SqlFunctionPurity::Varying, cache_loading_function},
    {"vantrell_document", 3, SqlFunctionPurity::Deterministic, document_function},
    {"vantrell_usage_document", 4, SqlFunctionPurity::Deterministic, usage_document_function},
    {"vantrell_read_document", 3, SqlFunctionPurity::Deterministic, read_document_function},
    {"vantrell_timestamp_ms", 1, SqlFunctionPurity::Deterministic, timestamp_ms_function},
    {"vantrell_document_revision", 2, SqlFunctionPurity::Deterministic, document_revision_function},
};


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
  const auto context = std::make_shared<const FunctionContext>(FunctionContext{std::move(loading), std::move(image_folder)});
  for (const FunctionEntry& entry : kFunctions) {
    VANTRELL_TRY(connection.create_function(
        entry.name, entry.arguments, entry.purity,
        [context, body = entry.body](const SqlArguments& arguments) { return body(*context, arguments); }));
  }
  return {};
}

Result<std::string> build_store_document(std::string_view table, std::string_view record_text,
                                         std::optional<std::string_view> old_text, std::string_view image_folder) {
  VANTRELL_ASSIGN_OR_RETURN(auto record, parse_document_json(record_text));
  std::optional<json::Value> old;
  if (old_text) {
    VANTRELL_ASSIGN_OR_RETURN(auto parsed, parse_document_json(*old_text));
    old = std::move(parsed);
  }
  std::string id;
  if (const json::Object* object = record.as_object()) {
    if (const json::Value* member = object->find("id"); member != nullptr && member->is_string()) {
      id = *member->as_string();
    }
  }
  if (old) {
    VANTRELL_ASSIGN_OR_RETURN(auto old_path, stored_image_path(table, id, *old));
    if (old_path && !platform::is_absolute_windows_path(*old_path)) {
      keep_relative_image_path(record, *old_path, image_folder);
    }
  }
  auto document = write_document(table, record, old ? &*old : nullptr);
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
    VANTRELL_ASSIGN_OR_RETURN(auto old, parse_document_json(*old_text));
    json::Object* object = old.as_object();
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

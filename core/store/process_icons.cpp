#include "core/store/process_icons.h"

#include "core/base/text.h"
#include "core/store/document_mode.h"
#include "core/clipboard_formats/process_name.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool is_existing_file(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, /*follow_links=*/true);
  return info && !info->is_directory();
}

Result<std::optional<std::string>> stored_exe_path(HistoryStore& store, const std::string& id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT exe_path FROM process_icon_meta WHERE id=?1"));
  VANTRELL_TRY(statement.bind({std::string_view(id)}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<std::string>();
  return statement.optional_text(0);
}

// The absolute form of an executable path, as the system's full-path
// function gives it; an extended-length path stays as it is.
std::string absolute_exe_path(platform::FileSystem& fs, std::string_view path) {
  if (path.starts_with("\\\\?\\")) return std::string(path);
  auto full = fs.full_path(path);
  return full ? text::sanitize_utf8(*full) : std::string(path);
}

}  // namespace

Result<std::optional<std::string>> process_icon_path(HistoryStore& store, std::string_view process_name) {
  const std::string id = normalize_process_exe_name(process_name);
  if (id.empty()) return std::optional<std::string>();
  auto stored = stored_exe_path(store, id);
  if (!stored) return fail(stored.error());
  if (!*stored || !is_existing_file(*store.fs, **stored)) return std::optional<std::string>();
  return stored;
}

Status remember_process_icon_path(HistoryStore& store, std::string_view process_name, std::string_view exe_path) {
  const std::string id = normalize_process_exe_name(process_name);
  const std::string_view trimmed = text::trim(exe_path);
  if (id.empty() || trimmed.empty() || !is_existing_file(*store.fs, trimmed)) return {};
  const std::string path = absolute_exe_path(*store.fs, trimmed);

  VANTRELL_ASSIGN_OR_RETURN(auto stored, stored_exe_path(store, id));
  const std::int64_t now_ms = store.clock->now_unix_ms();
  if (stored && text::equals_ascii_ci(*stored, path)) {
    VANTRELL_TRY(execute_in_writer_scope(store, "UPDATE process_icon_meta SET update_time=?2 WHERE id=?1",
                                         {std::string_view(id), now_ms}));
    return {};
  }
  VANTRELL_TRY(execute_in_writer_scope(store,
                                       "INSERT INTO process_icon_meta(id, exe_path, update_time) VALUES(?1,?2,?3)\n"
                                       "ON CONFLICT(id) DO UPDATE SET exe_path=excluded.exe_path, "
                                       "update_time=excluded.update_time",
                                       {std::string_view(id), std::string_view(path), now_ms}));
  return {};
}

}  // namespace vantrell

#include "core/store/favorites_store.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/json/json_codec.h"
#include "core/store/document_mode.h"
#include "core/store/favor_row.h"
#include "core/store/history_records.h"
#include "core/store/newer_layout_favorites.h"
#include "core/store/record_dispatch.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kInsertFavorSql =
    "INSERT INTO favor_item\n"
    "(id, parent_id, is_folder, name, kind, body_text, file_paths, image_path, children, create_time, update_time, "
    "source_clip_id, html_data, html_source_url, qq_rich_text, source_process, sub_index, icon, execute_param)\n"
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19)";

constexpr std::string_view kUpdateFavorSql =
    "UPDATE favor_item SET parent_id=?2, is_folder=?3, name=?4, kind=?5, body_text=?6, file_paths=?7, "
    "image_path=?8, children=?9, source_clip_id=?10, html_data=?11, html_source_url=?12, qq_rich_text=?13, "
    "update_time=?14, source_process=?15, sub_index=?16, icon=?17, execute_param=?18 WHERE id=?1";

constexpr std::string_view kSubtreeSql =
    "WITH RECURSIVE subtree(id) AS (SELECT id FROM favor_item WHERE id=?1 UNION SELECT f.id FROM favor_item f JOIN "
    "subtree s ON f.parent_id=s.id) SELECT id FROM subtree";

// The revision column of the favourite reads: the projection's document
// revision in document mode, none in relational mode.
std::string favor_select_sql(const HistoryStore& store, std::string_view tail) {
  std::string sql(kFavorColumnsSql);
  sql += is_document_mode(store) ? "legacy_revision" : "NULL";
  sql += tail;
  return sql;
}

Result<std::vector<FavorRecord>> read_favor_rows(HistoryStore& store, std::string_view tail,
                                                 std::initializer_list<SqlParam> params) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, favor_select_sql(store, tail)));
  VANTRELL_TRY(statement.bind(params));
  std::vector<FavorRecord> favorites;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto favorite, read_favor_row(statement, *store.clock));
    favorites.push_back(std::move(favorite));
  }
  return favorites;
}

Result<std::vector<std::string>> subtree_ids(HistoryStore& store, std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, kSubtreeSql));
  VANTRELL_TRY(statement.bind({id}));
  std::vector<std::string> ids;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto member, statement.text(0));
    ids.push_back(std::move(member));
  }
  return ids;
}

std::int32_t next_position(std::int32_t position) {
  if (position < 0 || position == std::numeric_limits<std::int32_t>::max()) return position;
  return position + 1;
}

}  // namespace

Result<FavorRecord> get_favor_item(HistoryStore& store, std::string_view id) {
  if (store.newer_layout) return newer_layout::get_favor_item(store, id);
  VANTRELL_ASSIGN_OR_RETURN(auto rows, read_favor_rows(store, " FROM favor_item WHERE id=?1", {id}));
  if (rows.empty()) return fail(Error::not_found(std::string(id)));
  return std::move(rows.front());
}

Result<std::vector<FavorRecord>> list_favor_items(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::list_favor_items(store);
  return read_favor_rows(store, " FROM favor_item ORDER BY create_time ASC", {});
}

Status insert_favor_item(HistoryStore& store, const FavorRecord& favorite, std::int32_t position) {
  if (store.newer_layout) return newer_layout::insert_favor_item(store, favorite, position);
  const std::string file_paths = json::to_text(favorite.file_paths);
  const std::string children = json::to_text(favorite.children);
  const SqlParam params[] = {
      std::string_view(favorite.id),
      sql_text_or_null(favorite.parent_id),
      std::int64_t{favorite.is_folder ? 1 : 0},
      std::string_view(favorite.name),
      clip_kind_name(favorite.kind),
      sql_text_or_null(favorite.body_text),
      std::string_view(file_paths),
      sql_text_or_null(favorite.image_path),
      std::string_view(children),
      favorite.create_time.unix_ms(),
      favorite.update_time.unix_ms(),
      sql_text_or_null(favorite.source_clip_id),
      sql_text_or_null(favorite.html_data),
      sql_text_or_null(favorite.html_source_url),
      sql_text_or_null(favorite.qq_rich_text),
      std::string_view(favorite.source_process_name),
      std::int64_t{favorite.sub_index},
      std::string_view(favorite.icon),
      std::string_view(favorite.execute_param),
  };
  VANTRELL_TRY(execute_in_writer_scope(store, kInsertFavorSql, params));
  if (!favorite.parent_id) return {};
  auto parent = get_favor_item(store, *favorite.parent_id);
  if (!parent) {
    if (parent.error().kind == ErrorKind::NotFound) return {};
    return fail(parent.error());
  }
  insert_child_id(parent->children, favorite.id, position);
  return update_favor_item(store, *parent);
}

Status add_favor_items(HistoryStore& store, std::span<const FavorRecord> favorites, std::int32_t position) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  for (const FavorRecord& favorite : favorites) {
    if (favorite.parent_id) {
      VANTRELL_ASSIGN_OR_RETURN(auto parent, get_favor_item(store, *favorite.parent_id));
      if (!parent.is_folder) return fail(Error::not_found(*favorite.parent_id));
    }
    VANTRELL_TRY(insert_favor_item(store, favorite, position));
    position = next_position(position);
  }
  VANTRELL_TRY(check_favorite_graph(store));
  return transaction.commit();
}

Status update_favor_item(HistoryStore& store, const FavorRecord& favorite) {
  if (store.newer_layout) return newer_layout::update_favorite_record(store, favorite, TextPatch{});
  VANTRELL_TRY(check_document_revision(store, "favor_item", favorite.id, favorite.storage_revision));
  const std::string file_paths = json::to_text(favorite.file_paths);
  const std::string children = json::to_text(favorite.children);
  const SqlParam params[] = {
      std::string_view(favorite.id),
      sql_text_or_null(favorite.parent_id),
      std::int64_t{favorite.is_folder ? 1 : 0},
      std::string_view(favorite.name),
      clip_kind_name(favorite.kind),
      sql_text_or_null(favorite.body_text),
      std::string_view(file_paths),
      sql_text_or_null(favorite.image_path),
      std::string_view(children),
      sql_text_or_null(favorite.source_clip_id),
      sql_text_or_null(favorite.html_data),
      sql_text_or_null(favorite.html_source_url),
      sql_text_or_null(favorite.qq_rich_text),
      favorite.update_time.unix_ms(),
      std::string_view(favorite.source_process_name),
      std::int64_t{favorite.sub_index},
      std::string_view(favorite.icon),
      std::string_view(favorite.execute_param),
  };
  VANTRELL_ASSIGN_OR_RETURN(auto updated, execute_in_writer_scope(store, kUpdateFavorSql, params));
  if (updated != 1) return fail(Error::not_found(favorite.id));
  return {};
}

Status update_favor_items(HistoryStore& store, std::span<const FavorRecord> favorites) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  for (const FavorRecord& favorite : favorites) {
    VANTRELL_TRY(update_favor_item(store, favorite));
  }
  VANTRELL_TRY(check_favorite_graph(store));
  return transaction.commit();
}

Result<std::vector<std::string>> delete_favor_subtree(HistoryStore& store, std::span<const std::string> ids) {
  if (store.newer_layout) return newer_layout::delete_favor_subtree(store, ids);
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  std::vector<std::string> deleted_roots;
  std::unordered_set<std::string> deleted;
  for (const std::string& id : ids) {
    auto existing = get_favor_item(store, id);
    if (!existing) {
      if (existing.error().kind == ErrorKind::NotFound) continue;
      return fail(existing.error());
    }
    VANTRELL_ASSIGN_OR_RETURN(auto members, subtree_ids(store, id));
    for (auto member = members.rbegin(); member != members.rend(); ++member) {
      VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM favor_item WHERE id=?1", std::string_view(*member)));
    }
    for (std::string& member : members) deleted.insert(std::move(member));
    deleted_roots.push_back(id);
  }
  if (!deleted.empty()) {
    VANTRELL_ASSIGN_OR_RETURN(auto remaining, list_favor_items(store));
    for (FavorRecord& favorite : remaining) {
      const auto erased =
          std::erase_if(favorite.children, [&](const std::string& child) { return deleted.contains(child); });
      if (erased == 0) continue;
      VANTRELL_TRY(update_favor_item(store, favorite));
    }
  }
  VANTRELL_TRY(transaction.commit());
  return deleted_roots;
}

Status favorite_clip_record(HistoryStore& store, const FavorRecord& favorite, std::string_view source_table,
                            std::string_view source_id, const std::optional<std::string>& source_revision) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_TRY(store.newer_layout ? newer_layout::check_source_revision(store, source_table, source_id, source_revision)
                                  : check_document_revision(store, source_table, source_id, source_revision));
  VANTRELL_TRY(insert_favor_item(store, favorite, -1));
  VANTRELL_TRY(inherit_source_document(store, source_table, source_id, favorite));
  VANTRELL_TRY(check_favorite_graph(store));
  return transaction.commit();
}

}  // namespace vantrell

#include "core/storage_core/items/item_writes.h"

#include <vector>

#include "core/model/favor_record_forms.h"
#include "core/storage_core/items/core_writer_scope.h"
#include "core/storage_core/items/favorite_graph.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/item_identity.h"
#include "core/storage_core/items/item_reads.h"
#include "core/storage_core/items/persisted_time.h"
#include "core/storage_core/items/record_edit_payload.h"

namespace vantrell {

namespace {

constexpr std::string_view kInsertItemSql =
    "INSERT INTO items(scope,id,kind,title,icon_override,description,payload_version,payload_json,"
    "source_extensions_json,dedupe_key,source_process,created_at,updated_at,sub_index,is_pinned,revision,"
    "owner_parent_id,children_json,source_history_id) "
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19)";

std::optional<std::string> children_column(const std::optional<std::vector<std::string>>& children) {
  if (!children) return std::nullopt;
  return children_json_text(*children);
}

const Clock& clock_of(const NewerLayoutHandle& handle) {
  return handle.clock != nullptr ? *handle.clock : system_clock();
}

// The row's title after an edit: the patch when there is one, else the
// requested text when it differs from the current one, else unchanged.
void apply_title(ItemRow& row, const TitlePatch& patch, const std::optional<std::string>& current,
                 const std::optional<std::string>& requested) {
  if (patch) {
    row.title = *patch;
  } else if (requested != current) {
    row.title = requested;
  }
}

// Steps shared by both edit commands once the payload and the columns are
// set: a new identity key when the content changed, proof that the row reads
// back, and the guarded update.
Result<void> finish_edit(const NewerLayoutHandle& handle, SqlConnection& connection, const ItemRow& current,
                             ItemRow& new_row) {
  if (new_row.payload_json != current.payload_json || (new_row.kind == "link" && new_row.title != current.title)) {
    VANTRELL_ASSIGN_OR_RETURN(auto identity, item_row_identity(handle, new_row));
    new_row.dedupe_key = std::move(identity);
  }
  VANTRELL_TRY(item_row_to_clip_record(handle, new_row));
  VANTRELL_TRY(update_item_row(connection, current, new_row));
  return {};
}

}  // namespace

Result<void> insert_item_row(const NewerLayoutHandle& handle, SqlConnection& connection, const ItemRow& row) {
  VANTRELL_TRY(item_row_to_clip_record(handle, row));
  const std::optional<std::string> children = children_column(row.children);
  const SqlParam params[] = {
      std::string_view(row.scope),
      std::string_view(row.id),
      std::string_view(row.kind),
      sql_text_or_null(row.title),
      sql_text_or_null(row.icon_override),
      std::string_view(row.description),
      row.payload_version,
      std::string_view(row.payload_json),
      std::string_view(row.source_extensions_json),
      std::string_view(row.dedupe_key),
      std::string_view(row.source_process),
      std::string_view(row.created_at),
      std::string_view(row.updated_at),
      std::int64_t{row.sub_index},
      std::int64_t{row.is_pinned ? 1 : 0},
      std::string_view(row.revision),
      sql_text_or_null(row.owner_parent_id),
      sql_text_or_null(children),
      sql_text_or_null(row.source_history_id),
  };
  VANTRELL_TRY(connection.execute(kInsertItemSql, params));
  return {};
}

Result<bool> update_item_row(SqlConnection& connection, const ItemRow& current, const ItemRow& new_row) {
  // Texts bound below must live until the statement has run.
  std::string children_text;
  std::string revision;
  std::string assignments;
  std::vector<SqlParam> params;
  auto assign = [&](std::string_view column, SqlParam value) {
    if (!assignments.empty()) assignments += ',';
    assignments += column;
    assignments += "=?";
    params.push_back(value);
  };
  if (new_row.title != current.title) assign("title", sql_text_or_null(new_row.title));
  if (new_row.icon_override != current.icon_override) assign("icon_override", sql_text_or_null(new_row.icon_override));
  if (new_row.description != current.description) assign("description", std::string_view(new_row.description));
  if (new_row.payload_json != current.payload_json) assign("payload_json", std::string_view(new_row.payload_json));
  if (new_row.source_extensions_json != current.source_extensions_json) {
    assign("source_extensions_json", std::string_view(new_row.source_extensions_json));
  }
  if (new_row.dedupe_key != current.dedupe_key) assign("dedupe_key", std::string_view(new_row.dedupe_key));
  if (new_row.created_at != current.created_at) assign("created_at", std::string_view(new_row.created_at));
  if (new_row.sub_index != current.sub_index) assign("sub_index", std::int64_t{new_row.sub_index});
  if (new_row.is_pinned != current.is_pinned) assign("is_pinned", std::int64_t{new_row.is_pinned ? 1 : 0});
  if (new_row.owner_parent_id != current.owner_parent_id) {
    assign("owner_parent_id", sql_text_or_null(new_row.owner_parent_id));
  }
  if (new_row.children != current.children) {
    if (new_row.children) {
      children_text = children_json_text(*new_row.children);
      assign("children_json", std::string_view(children_text));
    } else {
      assign("children_json", SqlNull{});
    }
  }
  if (assignments.empty()) return false;

  revision = new_core_revision();
  assign("updated_at", std::string_view(new_row.updated_at));
  assign("revision", std::string_view(revision));
  params.push_back(std::string_view(current.scope));
  params.push_back(std::string_view(current.id));
  params.push_back(std::string_view(current.revision));
  const std::string sql = "UPDATE items SET " + assignments + " WHERE scope=? AND id=? AND revision=?";
  VANTRELL_ASSIGN_OR_RETURN(auto changed, connection.execute(sql, params));
  if (changed != 1) return item_failure(kRevisionMovedMessage);
  return true;
}

Result<void> update_history_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                     const ClipRecord& requested, const TitlePatch& title) {
  return run_in_core_writer_scope(
      *handle.writer_scope, connection, WriterHolder::HistoryItems, [&](SqlConnection& scoped) -> Result<void> {
        VANTRELL_ASSIGN_OR_RETURN(auto row, get_item_row(scoped, kHistoryScope, requested.id));
        if (requested.storage_revision != row.revision) return item_failure(kStaleRevisionMessage);
        VANTRELL_ASSIGN_OR_RETURN(auto current, item_row_to_clip_record(handle, row));
        if (requested.source_process_name != current.source_process_name) {
          return item_failure("Capture provenance is immutable.");
        }
        ItemRow new_row = row;
        VANTRELL_TRY(apply_record_edit_to_payload(row.payload_json, new_row, current, requested));
        apply_title(new_row, title, current.title, requested.title);
        new_row.description = requested.description;
        new_row.is_pinned = requested.is_top;
        new_row.sub_index = requested.sub_index;
        VANTRELL_ASSIGN_OR_RETURN(auto created, format_persisted_time(requested.create_time));
        new_row.created_at = std::move(created);
        VANTRELL_ASSIGN_OR_RETURN(auto updated, format_persisted_time(requested.update_time));
        new_row.updated_at = std::move(updated);
        return finish_edit(handle, scoped, row, new_row);
      });
}

Result<void> update_favorite_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                      const FavorRecord& requested, const TitlePatch& name) {
  const bool outside_transaction = connection.is_autocommit();
  return run_in_core_writer_scope(
      *handle.writer_scope, connection, WriterHolder::Favorites, [&](SqlConnection& scoped) -> Result<void> {
        VANTRELL_ASSIGN_OR_RETURN(auto row, get_item_row(scoped, kFavoriteScope, requested.id));
        if (requested.storage_revision != row.revision) return item_failure(kStaleRevisionMessage);
        VANTRELL_ASSIGN_OR_RETURN(auto current, item_row_to_favor_record(handle, row));
        if (requested.source_process_name != current.source_process_name ||
            requested.source_clip_id != current.source_clip_id) {
          return item_failure("Capture provenance is immutable.");
        }
        if (requested.is_folder != current.is_folder) {
          return item_failure("Folder conversion requires an explicit conversion command.");
        }
        ItemRow new_row = row;
        if (row.kind == "image" && requested.image_path != current.image_path) {
          return item_failure("A favorite image replacement requires a typed image command with hashes.");
        }
        const Clock& clock = clock_of(handle);
        VANTRELL_TRY(apply_record_edit_to_payload(row.payload_json, new_row, clip_record_from_favor(current, clock),
                                                  clip_record_from_favor(requested, clock)));
        apply_title(new_row, name, current.name, requested.name);
        if (requested.icon != current.icon) new_row.icon_override = requested.icon;
        new_row.owner_parent_id = requested.parent_id;
        if (requested.is_folder) {
          new_row.children = requested.children;
        } else {
          new_row.children.reset();
        }
        new_row.sub_index = requested.sub_index;
        VANTRELL_ASSIGN_OR_RETURN(auto updated, format_persisted_time(requested.update_time));
        new_row.updated_at = std::move(updated);
        VANTRELL_TRY(finish_edit(handle, scoped, row, new_row));
        if (outside_transaction) return validate_favorite_graph(scoped);
        return {};
      });
}

Result<std::uint64_t> delete_item_rows(const NewerLayoutHandle& handle, SqlConnection& connection,
                                           std::string_view scope, std::span<const std::string> ids) {
  const WriterHolder holder = scope == kHistoryScope ? WriterHolder::HistoryItems : WriterHolder::Favorites;
  return run_in_core_writer_scope(
      *handle.writer_scope, connection, holder, [&](SqlConnection& scoped) -> Result<std::uint64_t> {
        std::uint64_t total = 0;
        for (const std::string& id : ids) {
          VANTRELL_ASSIGN_OR_RETURN(auto deleted, scoped.execute("DELETE FROM items WHERE scope=?1 AND id=?2",
                                                                 {scope, std::string_view(id)}));
          total += deleted;
        }
        return total;
      });
}

}  // namespace vantrell

#include "core/store/newer_layout_favorites.h"

#include <algorithm>
#include <unordered_set>

#include "core/model/favor_record_forms.h"
#include "core/storage_core/items/favorite_graph.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/item_identity.h"
#include "core/storage_core/items/item_reads.h"
#include "core/storage_core/items/item_writes.h"
#include "core/storage_core/items/record_edit_payload.h"
#include "core/store/history_records.h"
#include "core/store/newer_layout_history.h"
#include "core/store/store_writer.h"

namespace vantrell::newer_layout {

namespace {

const NewerLayoutHandle& handle_of(const HistoryStore& store) { return *store.newer_layout; }

std::unexpected<Error> layer_fail(Error error) { return fail(storage_error_to_core(std::move(error))); }

const Clock& clock_of(const HistoryStore& store) { return *store.clock; }

// The scope of an inheritance source table.
std::optional<std::string_view> source_scope(std::string_view table) {
  if (table == "clip_item") return kHistoryScope;
  if (table == "favor_item") return kFavoriteScope;
  return std::nullopt;
}

// The row that stores a new favourite: its record form, and the tree and
// icon columns that only favourites have.
Result<ItemRow> favor_item_row(const HistoryStore& store, const FavorRecord& favorite) {
  auto row = new_item_row(handle_of(store), clip_record_from_favor(favorite, clock_of(store)), kFavoriteScope);
  if (!row) return row;
  if (!favorite.icon.empty()) row->icon_override = favorite.icon;
  row->owner_parent_id = favorite.parent_id;
  if (favorite.is_folder) {
    row->children = favorite.children;
  } else {
    row->children.reset();
  }
  row->source_history_id = favorite.source_clip_id;
  return row;
}

}  // namespace

Result<FavorRecord> get_favor_item(HistoryStore& store, std::string_view id) {
  auto row = get_item_row(store.connection, kFavoriteScope, id);
  if (!row) return layer_fail(row.error());
  auto favorite = item_row_to_favor_record(handle_of(store), *row);
  if (!favorite) return layer_fail(favorite.error());
  return std::move(*favorite);
}

Result<std::vector<FavorRecord>> list_favor_items(HistoryStore& store) {
  auto rows = list_item_rows(store.connection, kFavoriteScope);
  if (!rows) return layer_fail(rows.error());
  std::vector<FavorRecord> favorites;
  favorites.reserve(rows->size());
  for (const ItemRow& row : *rows) {
    auto favorite = item_row_to_favor_record(handle_of(store), row);
    if (!favorite) return layer_fail(favorite.error());
    favorites.push_back(std::move(*favorite));
  }
  return favorites;
}

Status insert_favor_item(HistoryStore& store, const FavorRecord& favorite, std::int32_t position) {
  std::optional<CheckedTransaction> own;
  if (store.connection.is_autocommit()) {
    VANTRELL_ASSIGN_OR_RETURN(auto begun, begin_checked_transaction(store));
    own.emplace(std::move(begun));
  }
  auto row = favor_item_row(store, favorite);
  if (!row) return layer_fail(row.error());
  auto inserted = run_in_core_writer_scope(store, WriterHolder::Favorites, [&](SqlConnection& connection) {
    return insert_item_row(handle_of(store), connection, *row);
  });
  if (!inserted) return layer_fail(inserted.error());
  if (favorite.parent_id) {
    VANTRELL_ASSIGN_OR_RETURN(auto parent, newer_layout::get_favor_item(store, *favorite.parent_id));
    if (!parent.is_folder) return fail(Error::core_storage("Favorite owner is not a folder."));
    insert_child_id(parent.children, favorite.id, position);
    VANTRELL_TRY(newer_layout::update_favorite_record(store, parent, TextPatch{}));
  }
  if (!own) return {};
  VANTRELL_TRY(newer_layout::check_favorite_graph(store));
  return own->commit();
}

Status update_favorite_record(HistoryStore& store, const FavorRecord& favorite, const TextPatch& name) {
  auto updated = update_favorite_item(handle_of(store), store.connection, favorite, title_patch_of(name));
  if (!updated) return layer_fail(updated.error());
  return {};
}

Result<std::vector<std::string>> delete_favor_subtree(HistoryStore& store, std::span<const std::string> ids) {
  auto deleted_roots = run_in_core_writer_scope(
      store, WriterHolder::Favorites, [&](SqlConnection& connection) -> Result<std::vector<std::string>> {
        VANTRELL_ASSIGN_OR_RETURN(auto rows, list_item_rows(connection, kFavoriteScope));
        std::unordered_set<std::string> existing;
        for (const ItemRow& row : rows) existing.insert(row.id);

        // Each given id that still exists takes its whole subtree (followed
        // through owner links until the set stops growing) with it.
        std::unordered_set<std::string> doomed;
        std::vector<std::string> roots;
        for (const std::string& id : ids) {
          if (!existing.contains(id) || doomed.contains(id)) continue;
          roots.push_back(id);
          doomed.insert(id);
          for (bool grew = true; grew;) {
            grew = false;
            for (const ItemRow& row : rows) {
              if (row.owner_parent_id && doomed.contains(*row.owner_parent_id) && doomed.insert(row.id).second) {
                grew = true;
              }
            }
          }
        }
        for (const std::string& id : doomed) {
          VANTRELL_TRY(
              connection.execute("DELETE FROM items WHERE scope='favorite' AND id=?1", {std::string_view(id)}));
        }
        for (const ItemRow& row : rows) {
          if (doomed.contains(row.id) || !row.children) continue;
          ItemRow trimmed = row;
          std::erase_if(*trimmed.children, [&](const std::string& child) { return doomed.contains(child); });
          VANTRELL_TRY(update_item_row(connection, row, trimmed));
        }
        VANTRELL_TRY(validate_favorite_graph(connection));
        return roots;
      });
  if (!deleted_roots) return layer_fail(deleted_roots.error());
  return std::move(*deleted_roots);
}

Status delete_favor_items(HistoryStore& store, std::span<const std::string> ids) {
  auto deleted = delete_item_rows(handle_of(store), store.connection, kFavoriteScope, ids);
  if (!deleted) return layer_fail(deleted.error());
  return {};
}

Status check_favorite_graph(HistoryStore& store) {
  VANTRELL_TRY(validate_favorite_graph(store.connection));
  return {};
}

Status check_source_revision(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                             const std::optional<std::string>& source_revision) {
  const std::optional<std::string_view> scope = source_scope(source_table);
  if (!scope) return fail(Error::core_storage("Invalid inheritance source."));
  auto source = get_item_row(store.connection, *scope, source_id);
  if (!source) return layer_fail(source.error());
  if (source_revision != source->revision) return fail(Error::core_storage(std::string(kStaleRevisionMessage)));
  return {};
}

Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite) {
  const std::optional<std::string_view> scope = source_scope(source_table);
  if (!scope) return fail(Error::core_storage("Invalid inheritance source."));
  const NewerLayoutHandle& handle = handle_of(store);
  const Clock& clock = clock_of(store);
  auto inherited =
      run_in_core_writer_scope(store, WriterHolder::Favorites, [&](SqlConnection& connection) -> Result<void> {
        VANTRELL_ASSIGN_OR_RETURN(auto source, get_item_row(connection, *scope, source_id));
        VANTRELL_ASSIGN_OR_RETURN(auto target, get_item_row(connection, kFavoriteScope, favorite.id));
        ItemRow copy = target;
        copy.description = source.description;
        copy.payload_json = source.payload_json;
        copy.source_extensions_json = source.source_extensions_json;

        VANTRELL_ASSIGN_OR_RETURN(auto source_record, item_row_to_clip_record(handle, source));
        FavorRecord source_favorite;
        if (*scope == kFavoriteScope) {
          VANTRELL_ASSIGN_OR_RETURN(auto read, item_row_to_favor_record(handle, source));
          source_favorite = std::move(read);
        } else {
          source_favorite = favor_record_from_clip(source_record, std::nullopt, clock);
        }
        ClipRecord requested = clip_record_from_favor(favorite, clock);
        requested.content_hash = source_record.content_hash;
        requested.perceptual_hash = source_record.perceptual_hash;
        VANTRELL_TRY(apply_record_edit_to_payload(source.payload_json, copy, source_record, requested));
        copy.title = favorite.name != source_favorite.name ? std::optional<std::string>(favorite.name) : source.title;
        copy.icon_override = !favorite.icon.empty() && favorite.icon != source_favorite.icon
                                 ? std::optional<std::string>(favorite.icon)
                                 : source.icon_override;
        VANTRELL_ASSIGN_OR_RETURN(auto identity, item_row_identity(handle, copy));
        copy.dedupe_key = std::move(identity);
        VANTRELL_TRY(update_item_row(connection, target, copy));
        return {};
      });
  if (!inherited) return layer_fail(inherited.error());
  return {};
}

}  // namespace vantrell::newer_layout

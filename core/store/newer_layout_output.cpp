#include "core/store/newer_layout_output.h"

#include "core/model/favor_record_forms.h"
#include "core/storage_core/items/newer_layout_handle.h"
#include "core/storage_core/resources/record_resources.h"
#include "core/storage_core/resources/resource_context.h"
#include "core/store/history_records.h"

namespace vantrell::newer_layout {

namespace {

bool complete(const RecordDocumentOps& ops) {
  return ops.map_rich_edit_paths && ops.rewrite_document_image_sources && ops.check_document_image_sources &&
         ops.is_cf_html_text && ops.cf_html_source_url && ops.build_cf_html;
}

// Runs `operation(context, ops)` with the handle's resource context.
template <class Operation>
Result<ClipRecord> with_context(HistoryStore& store, Operation operation) {
  const NewerLayoutHandle& handle = *store.newer_layout;
  if (!complete(handle.document_ops)) {
    return fail(Error::core_storage("Record document operations are missing from the newer-layout opening."));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto context,
                            build_resource_context(*handle.fs, handle.selected_root, handle.source_aliases));
  return operation(context, handle.document_ops);
}

// A favourite's content carried through a fresh history record.
ClipRecord content_record(const HistoryStore& store, const FavorRecord& favorite) {
  ClipRecord record = new_clip_record_base(favorite.source_process_name, *store.clock);
  record.kind = favorite.kind;
  record.body_text = favorite.body_text;
  record.html_data = favorite.html_data;
  record.html_source_url = favorite.html_source_url;
  record.qq_rich_text = favorite.qq_rich_text;
  record.image_path = favorite.image_path;
  record.file_paths = favorite.file_paths;
  return record;
}

FavorRecord with_content(FavorRecord favorite, const ClipRecord& record) {
  favorite.body_text = record.body_text;
  favorite.html_data = record.html_data;
  favorite.html_source_url = record.html_source_url;
  favorite.qq_rich_text = record.qq_rich_text;
  favorite.image_path = record.image_path;
  favorite.file_paths = record.file_paths;
  return favorite;
}

}  // namespace

Result<ClipRecord> localize_record_content(HistoryStore& store, const ClipRecord& record) {
  return with_context(store, [&](const ResourceContext& context, const RecordDocumentOps& ops) {
    return localize_record_resources(record, context, ops);
  });
}

Result<FavorRecord> localize_favor_content(HistoryStore& store, const FavorRecord& favorite) {
  VANTRELL_ASSIGN_OR_RETURN(auto localized, localize_record_content(store, content_record(store, favorite)));
  return with_content(favorite, localized);
}

Result<ClipRecord> prepare_record_for_output(HistoryStore& store, const ClipRecord& record) {
  return with_context(store, [&](const ResourceContext& context, const RecordDocumentOps& ops) {
    return prepare_record_resources(*store.newer_layout->fs, record, context, ops);
  });
}

Result<FavorRecord> prepare_favor_for_output(HistoryStore& store, const FavorRecord& favorite) {
  VANTRELL_ASSIGN_OR_RETURN(auto prepared, prepare_record_for_output(store, content_record(store, favorite)));
  return with_content(favorite, prepared);
}

}  // namespace vantrell::newer_layout

#include "core/store/favor_row.h"

#include "core/store/clip_kind_text.h"
#include "core/store/clip_row.h"
#include "core/store/persisted_time.h"

namespace vantrell {

namespace {

// Reads columns in the order given and keeps the first failure: a row with
// a column of the wrong type fails with that column's error, whatever the
// columns read after it hold.
class FirstFailure {
 public:
  template <class T>
  T take(Result<T> value) {
    if (value) return std::move(*value);
    if (!error_) error_ = std::move(value.error());
    return T{};
  }
  const std::optional<Error>& error() const { return error_; }

 private:
  std::optional<Error> error_;
};

std::vector<std::string> lenient_string_list(std::string_view text) {
  auto list = json_read_string_list_from(text);
  return list ? std::move(*list) : std::vector<std::string>();
}

}  // namespace

Result<FavorRecord> read_favor_row(const SqlStatement& row, const Clock& clock) {
  // The times and the revision are read first: their conversion errors take
  // precedence over those of the other columns.
  FirstFailure reads;
  auto create_ms = reads.take(row.int64(9));
  auto update_ms = reads.take(row.optional_int64(14));
  auto revision = reads.take(row.optional_text(19));
  auto id = reads.take(row.text(0));
  auto parent_id = reads.take(row.optional_text(1));
  auto is_folder = reads.take(row.int32(2));
  auto name = reads.take(row.text(3));
  auto kind = reads.take(row.text_view(4));
  auto body_text = reads.take(row.optional_text(5));
  auto file_paths = reads.take(row.text_view(6));
  auto image_path = reads.take(row.optional_text(7));
  auto children = reads.take(row.text_view(8));
  auto source_clip_id = reads.take(row.optional_text(10));
  auto html_data = reads.take(row.optional_text(11));
  auto html_source_url = reads.take(row.optional_text(12));
  auto qq_rich_text = reads.take(row.optional_text(13));
  auto source_process = reads.take(row.optional_text(15));
  auto sub_index = reads.take(row.optional_int32(16));
  auto icon = reads.take(row.optional_text(17));
  auto execute_param = reads.take(row.optional_text(18));
  if (reads.error()) return fail(*reads.error());

  FavorRecord favor;
  const std::optional<UtcDateTime> created = utc_from_unix_ms(create_ms);
  favor.create_time = created ? *created : clock.now_utc();
  const std::optional<UtcDateTime> updated = update_ms ? utc_from_unix_ms(*update_ms) : std::nullopt;
  favor.update_time = updated ? *updated : favor.create_time;
  favor.storage_revision = std::move(revision);
  favor.id = std::move(id);
  favor.parent_id = std::move(parent_id);
  favor.is_folder = is_folder != 0;
  favor.name = std::move(name);
  favor.kind = parse_clip_kind(kind);
  favor.body_text = std::move(body_text);
  favor.file_paths = lenient_string_list(file_paths);
  favor.image_path = std::move(image_path);
  favor.children = lenient_string_list(children);
  favor.source_clip_id = std::move(source_clip_id);
  favor.html_data = std::move(html_data);
  favor.html_source_url = std::move(html_source_url);
  favor.qq_rich_text = std::move(qq_rich_text);
  favor.source_process_name = source_process.value_or("");
  favor.sub_index = sub_index.value_or(0);
  favor.icon = icon.value_or("");
  favor.execute_param = execute_param.value_or("");
  return favor;
}

}  // namespace vantrell

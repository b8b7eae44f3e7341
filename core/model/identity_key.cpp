#include "core/model/identity_key.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "core/json/json_writer.h"
#include "core/model/content_hash.h"
#include "core/model/identity_normalize.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {
namespace {

using text::or_empty;

void append_json_text_or_null(std::string& out, const std::optional<std::string>& s) {
  if (!s) {
    out += "null";
    return;
  }
  out += '"';
  json::json_write_escaped(out, *s);
  out += '"';
}

// content_hash_text of the compact JSON array [normalised body, htmlData,
// htmlSourceUrl, qqRichText], the three rich fields as stored (null when
// absent).
std::string rich_content_digest(const ClipRecord& record) {
  std::string array = "[\"";
  json::json_write_escaped(array, normalize_identity_text(or_empty(record.body_text)));
  array += "\",";
  append_json_text_or_null(array, record.html_data);
  array += ',';
  append_json_text_or_null(array, record.html_source_url);
  array += ',';
  append_json_text_or_null(array, record.qq_rich_text);
  array += ']';
  return content_hash_text(array);
}

bool ascii_lower_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(text::ascii_lower(x)) < static_cast<unsigned char>(text::ascii_lower(y));
  });
}

std::string strict_key(const ClipRecord& record) {
  std::string key = "strict:";
  key += clip_kind_name(record.kind);
  key += ':';
  key += record.content_hash;
  return key;
}

// The key of any record; `normalize_path` decides how image and file paths
// are normalised.
template <class PathNormalizer>
std::string identity_key(const ClipRecord& record, PathNormalizer&& normalize_path) {
  switch (record.kind) {
    case ClipKind::TextClipItem:
      return "text:" + normalize_identity_text(or_empty(record.body_text));
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem: {
      std::string key = "rich:";
      key += clip_kind_name(record.kind);
      if (record_has_rich_content(record)) {
        key += ':';
        key += rich_content_digest(record);
      } else {
        key += ":unknown:";
        key += record.id;
      }
      return key;
    }
    case ClipKind::ImageClipItem:
      if (!text::is_blank(record.perceptual_hash)) {
        return "image:phash:" + std::string(text::trim(record.perceptual_hash));
      }
      if (!record.content_hash.empty()) return "image:hash:" + std::string(text::trim(record.content_hash));
      return "image:path:" + normalize_path(or_empty(record.image_path));
    case ClipKind::FileClipItem: {
      std::vector<std::string> paths;
      paths.reserve(record.file_paths.size());
      for (const auto& path : record.file_paths) {
        if (!text::is_blank(path)) paths.push_back(normalize_path(path));
      }
      std::stable_sort(paths.begin(), paths.end(), ascii_lower_less);
      std::string key = "file:FileClipItem:";
      for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) key += '|';
        key += paths[i];
      }
      return key;
    }
    case ClipKind::LinkClipItem:
      return "link:" + std::string(text::trim(or_empty(record.body_text))) + "|" +
             normalize_identity_text(or_empty(record.title));
    case ClipKind::CmdClipItem:
      return "cmd:" + normalize_identity_text(or_empty(record.body_text));
    case ClipKind::ActionClipItem:
      if (auto id = action_id_of(or_empty(record.body_text))) return "action:" + *id;
      return strict_key(record);
    case ClipKind::StepClipItem:
    case ClipKind::FavoriteClipItem:
      return strict_key(record);
  }
  return strict_key(record);
}

}  // namespace

bool record_has_rich_content(const ClipRecord& record) {
  const bool has_html = record.html_data && !text::is_blank(*record.html_data);
  if (record.kind == ClipKind::HtmlClipItem) return has_html;
  if (record.kind == ClipKind::QQRichTextItem) {
    return has_html || (record.qq_rich_text && !text::is_blank(*record.qq_rich_text));
  }
  return false;
}

std::string record_content_identity(const ClipRecord& record, platform::FileSystem& fs) {
  return identity_key(record, [&fs](std::string_view path) { return normalize_identity_path(path, fs); });
}

std::string record_identity_key(const ClipRecord& record) {
  return identity_key(record, [](std::string_view path) { return normalize_path_text(path); });
}

}  // namespace vantrell

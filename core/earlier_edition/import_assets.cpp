#include "core/earlier_edition/import_assets.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_document.h"
#include "core/model/file_url_path.h"
#include "core/earlier_edition/rich_image_source.h"
#include "core/earlier_edition/rich_markup_scan.h"
#include "core/storage_core/resources/resource_file.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

Error refuse(std::string_view message) { return Error::other(std::string(message)); }

enum class RichFlavor { Qq, WeChat };

// The rich-edit dialect decides which `editelement` types are images.
RichFlavor rich_edit_flavor(std::string_view text, std::string_view source_program) {
  if (auto envelope = find_rich_edit_envelope(text);
      envelope && envelope->size() >= 21 && envelope->starts_with("<WeChatRichEditFormat")) {
    return RichFlavor::WeChat;
  }
  switch (im_rich_origin_from_process(source_program)) {
    case ImRichOrigin::Qq: return RichFlavor::Qq;
    case ImRichOrigin::WeChat:
    case ImRichOrigin::WeWork: return RichFlavor::WeChat;
    case ImRichOrigin::Unknown: break;
  }
  switch (detect_rich_edit_flavor(text)) {
    case 1: return RichFlavor::Qq;
    case 2: return RichFlavor::WeChat;
    default: return RichFlavor::Qq;
  }
}

std::optional<std::int32_t> parse_signed_int32(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

enum class AttributeRole { Untouched, Primary, Secondary, Style, Srcset };

struct Replacement {
  rich_markup::Span span;
  std::string text;
};

class ImageSourcePass {
 public:
  ImageSourcePass(std::string_view text, bool rich_edit, bool remote_source, std::string_view source_program,
                  const RichImageResolver& resolve)
      : text_(text),
        rich_edit_(rich_edit),
        remote_(rich_edit ? false : remote_source),
        source_program_(source_program),
        resolve_(resolve) {}

  Result<std::string> run() {
    std::string out;
    out.reserve(text_.size());
    rich_markup::TagScanner scanner(text_);
    std::size_t copied = 0;
    while (auto tag = scanner.next(copied)) {
      const std::string_view between = text_.substr(copied, tag->begin - copied);
      VANTRELL_TRY(check_text_run(between));
      out.append(between);
      VANTRELL_ASSIGN_OR_RETURN(auto rewritten, rewrite_tag(text_.substr(tag->begin, tag->end - tag->begin)));
      out.append(rewritten);
      copied = tag->end;
    }
    const std::string_view rest = text_.substr(copied);
    VANTRELL_TRY(check_text_run(rest));
    out.append(rest);
    return out;
  }

 private:
  Status check_text_run(std::string_view run) const {
    if (raw_text_element_ == "style") return check_css_image_urls(run, remote_);
    if (raw_text_element_.empty()) return find_unclosed_image_tag(run, rich_edit_);
    return {};  // inside a script nothing is examined
  }

  RichFlavor flavor() {
    if (!flavor_) flavor_ = rich_edit_flavor(text_, source_program_);
    return *flavor_;
  }

  Result<std::string> rewrite_tag(std::string_view tag) {
    auto name = rich_markup::tag_name(tag);
    if (!name) {
      if (raw_text_element_ == "style") {
        VANTRELL_TRY(check_css_image_urls(tag, remote_));
      }
      return std::string(tag);
    }
    const std::string lowered_name = text::ascii_lower(name->name);
    if (!raw_text_element_.empty()) {
      if (name->closing && lowered_name == raw_text_element_) raw_text_element_.clear();
      return std::string(tag);
    }
    if (name->closing) return std::string(tag);

    auto rewritten = rewrite_opening_tag(tag, lowered_name);
    if (!rewritten) return rewritten;
    if (!rich_edit_ && (lowered_name == "script" || lowered_name == "style")) raw_text_element_ = lowered_name;
    return rewritten;
  }

  Result<std::string> rewrite_opening_tag(std::string_view tag, const std::string& name) {
    const std::vector<rich_markup::Attribute> attributes = rich_markup::attributes(tag);
    const std::optional<std::string_view> type = type_attribute_value(attributes);

    const bool image_element =
        name == "img" || name == "image" || (name == "input" && type && text::equals_ascii_ci(*type, "image"));
    bool rich_image_element = false;
    bool rich_other_element = false;
    if (rich_edit_ && name == "editelement" && type) {
      if (auto number = parse_signed_int32(*type)) {
        const bool wechat = flavor() == RichFlavor::WeChat;
        rich_image_element = *number == 1 || (!wechat && *number == 3);
        rich_other_element = *number == (wechat ? 3 : 4);
      }
    }

    bool primary_seen = false;
    std::vector<Replacement> replacements;
    for (const rich_markup::Attribute& attribute : attributes) {
      const std::string attribute_name = text::ascii_lower(attribute.name);
      AttributeRole role = AttributeRole::Untouched;
      if (image_element && (attribute_name == "src" || attribute_name == "href" || attribute_name == "xlink:href")) {
        role = AttributeRole::Primary;
      } else if (rich_image_element && attribute_name == "filepath") {
        role = AttributeRole::Primary;
      } else if (attribute_name == "style") {
        role = AttributeRole::Style;
      } else if (attribute_name == "srcset" && (name == "img" || name == "source")) {
        role = AttributeRole::Srcset;
      } else if (attribute_name == "poster" || attribute_name == "background") {
        role = AttributeRole::Secondary;
      } else if (rich_edit_ && !rich_other_element &&
                 (attribute_name == "filepath" || attribute_name == "image" ||
                  (attribute_name == "src" && !image_element))) {
        role = AttributeRole::Secondary;
      } else if (attribute_name == "data" && name == "object" && type && type->starts_with("image/")) {
        role = AttributeRole::Secondary;
      }

      switch (role) {
        case AttributeRole::Primary: {
          if (primary_seen) return fail(refuse("图片标签含重复或冲突的来源属性，无法安全迁移。"));
          VANTRELL_ASSIGN_OR_RETURN(auto classified, classify_image_source(attribute.value, remote_, !rich_edit_));
          primary_seen = true;
          if (!classified) break;
          VANTRELL_ASSIGN_OR_RETURN(auto resolved, resolve_(*classified));
          std::string value = std::move(resolved);
          if (!rich_edit_) {
            VANTRELL_ASSIGN_OR_RETURN(auto url, file_url_for_path(value));
            value = std::move(url);
          }
          replacements.push_back({attribute.written, "\"" + text::escape_xml_text(value) + "\""});
          break;
        }
        case AttributeRole::Secondary: {
          VANTRELL_ASSIGN_OR_RETURN(auto classified, classify_image_source(attribute.value, remote_, !rich_edit_));
          if (classified) return fail(refuse("富文本含尚不支持的本地图片来源属性，已停止导入。"));
          break;
        }
        case AttributeRole::Style: {
          VANTRELL_ASSIGN_OR_RETURN(auto decoded, decode_character_entities(attribute.value));
          VANTRELL_TRY(check_css_image_urls(decoded, remote_));
          break;
        }
        case AttributeRole::Srcset: {
          VANTRELL_ASSIGN_OR_RETURN(auto decoded, decode_character_entities(attribute.value));
          for (const std::string& url : split_srcset_urls(decoded)) {
            VANTRELL_ASSIGN_OR_RETURN(auto classified, classify_image_source(url, remote_, !rich_edit_));
            if (classified) {
              return fail(refuse("本地图片 srcset 尚不支持迁移，请先在 C# 中转换为普通图片条目。"));
            }
          }
          break;
        }
        case AttributeRole::Untouched:
          break;
      }
    }

    if ((image_element || rich_image_element) && !primary_seen) {
      const std::string lowered = text::ascii_lower(tag);
      for (std::string_view marker : {"src=", "src =", "filepath=", "filepath ="}) {
        if (lowered.find(marker) != std::string::npos) {
          return fail(refuse("图片来源属性格式无效，无法安全迁移。"));
        }
      }
    }

    std::string result(tag);
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
      result.replace(it->span.begin, it->span.end - it->span.begin, it->text);
    }
    return result;
  }

  std::string_view text_;
  bool rich_edit_;
  bool remote_;
  std::string_view source_program_;
  const RichImageResolver& resolve_;
  std::string raw_text_element_;  // "script" or "style" while inside one (HTML only)
  std::optional<RichFlavor> flavor_;
};

}  // namespace

Result<std::string> rewrite_rich_image_sources(std::string_view text, bool rich_edit, bool remote_source,
                                               std::string_view source_program, const RichImageResolver& resolve) {
  return ImageSourcePass(text, rich_edit, remote_source, source_program, resolve).run();
}

RichImageResolver output_image_resolver(const ResourceContext& context) {
  return [&context](std::string_view path) {
    return resolve_resource_locator(context, path, ResourceLocatorBase::ImageRoot);
  };
}

RichImageResolver store_image_resolver(platform::FileSystem& fs, const ResourceContext& context) {
  return [&fs, &context](std::string_view path) -> Result<std::string> {
    auto resolved = resolve_resource_locator(context, path, ResourceLocatorBase::Absolute);
    if (!resolved) return resolved;
    VANTRELL_TRY(open_resource_file(fs, *resolved, context.selected_root));
    return resolved;  // the handle closes here: only the check was needed
  };
}

}  // namespace vantrell

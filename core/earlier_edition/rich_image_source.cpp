#include "core/earlier_edition/rich_image_source.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "core/base/text.h"
#include "core/model/file_url_path.h"

namespace vantrell {
namespace {

Error refuse(std::string_view message) { return Error::other(std::string(message)); }

constexpr std::string_view kBadEntity = "图片来源含尚不支持或无效的字符实体，无法安全迁移。";

constexpr std::array<std::pair<std::string_view, char32_t>, 11> kNamedEntities = {{
    {"lt", U'<'},
    {"gt", U'>'},
    {"amp", U'&'},
    {"sol", U'/'},
    {"Tab", U'\t'},
    {"quot", U'"'},
    {"apos", U'\''},
    {"bsol", U'\\'},
    {"nbsp", U'\u00A0'},
    {"colon", U':'},
    {"NewLine", U'\n'},
}};

// "#65", "#x41", "#X41" (an optional "+" before the digits).
std::optional<char32_t> numeric_entity(std::string_view name) {
  if (!name.starts_with('#')) return std::nullopt;
  name.remove_prefix(1);
  int base = 10;
  if (!name.empty() && (name.front() == 'x' || name.front() == 'X')) {
    base = 16;
    name.remove_prefix(1);
  }
  if (name.starts_with('+')) name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

bool is_srcset_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

Result<std::string> decode_character_entities(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t copied = 0;
  for (const rich_markup::Entity& entity : rich_markup::entities(value)) {
    out.append(value.substr(copied, entity.whole.begin - copied));
    std::optional<char32_t> decoded;
    for (const auto& [name, character] : kNamedEntities) {
      if (name == entity.name) decoded = character;
    }
    if (!decoded) decoded = numeric_entity(entity.name);
    if (!decoded) return fail(refuse(kBadEntity));
    text::append_utf8(out, *decoded);
    copied = entity.whole.end;
  }
  out.append(value.substr(copied));
  return out;
}

Result<std::optional<std::string>> classify_image_source(std::string_view value, bool remote_source, bool html) {
  auto decoded = decode_character_entities(value);
  if (!decoded) return fail(decoded.error());
  const std::string_view source = text::trim(*decoded);
  if (source.empty() || source.starts_with('#')) return std::nullopt;
  if (source.find('\0') != std::string_view::npos) return fail(refuse("图片路径包含空字符。"));
  if (text::starts_with_ascii_ci(source, "file:")) {
    auto path = file_url_to_path(source);
    if (!path) return fail(refuse("图片 file: URL 无效，无法安全迁移。"));
    return path;
  }
  const bool drive_letter = source.size() >= 2 && source[1] == ':' &&
                            ((source[0] >= 'a' && source[0] <= 'z') || (source[0] >= 'A' && source[0] <= 'Z'));
  if (drive_letter) return std::string(source);
  if (const std::size_t colon = source.find(':'); colon != std::string_view::npos) {
    const std::string scheme = text::ascii_lower(source.substr(0, colon));
    for (std::string_view kept : {"http", "https", "ftp", "ftps", "data", "blob", "cid"}) {
      if (scheme == kept) return std::nullopt;
    }
    return fail(refuse("富文本图片使用尚不支持的来源协议，无法安全迁移。"));
  }
  if (html && (source.starts_with("//") || (remote_source && !source.starts_with('\\')))) return std::nullopt;
  return std::string(source);
}

std::vector<std::string> split_srcset_urls(std::string_view srcset) {
  std::vector<std::string> urls;
  std::size_t i = 0;
  while (i < srcset.size()) {
    while (i < srcset.size() && (is_srcset_space(srcset[i]) || srcset[i] == ',')) ++i;
    if (i >= srcset.size()) break;
    const std::size_t start = i;
    while (i < srcset.size() && !is_srcset_space(srcset[i])) ++i;
    std::string_view url = srcset.substr(start, i - start);
    const bool ended_with_comma = url.ends_with(',');
    while (url.ends_with(',')) url.remove_suffix(1);
    urls.emplace_back(url);
    if (ended_with_comma) continue;
    const std::size_t comma = srcset.find(',', i);
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
  return urls;
}

Status check_css_image_urls(std::string_view css, bool remote_source) {
  for (std::string_view url : rich_markup::css_urls(css)) {
    VANTRELL_ASSIGN_OR_RETURN(auto classified, classify_image_source(url, remote_source, true));
    if (classified) return fail(refuse("本地 CSS 图片 url() 尚不支持迁移，请先在 C# 中转换为普通图片条目。"));
  }
  return {};
}

Status find_unclosed_image_tag(std::string_view text, bool rich_edit) {
  const std::string lowered = text::ascii_lower(text);
  const bool image_start = lowered.find("<img") != std::string::npos || lowered.find("<image") != std::string::npos;
  const bool rich_image_start =
      rich_edit && lowered.find("<editelement") != std::string::npos && lowered.find("filepath") != std::string::npos;
  if (image_start || rich_image_start) return fail(refuse("富文本图片标签未闭合，无法安全迁移。"));
  return {};
}

std::optional<std::string_view> type_attribute_value(const std::vector<rich_markup::Attribute>& attributes) {
  for (const rich_markup::Attribute& attribute : attributes) {
    if (text::equals_ascii_ci(attribute.name, "type")) return attribute.value;
  }
  return std::nullopt;
}

}  // namespace vantrell

#include "core/clipboard_formats/html_fragment_text.h"

#include <optional>

#include "core/base/text.h"
#include "core/patterns/pattern.h"

namespace vantrell {

namespace {

// A reference is looked for only this far after its "&".
constexpr std::size_t kReferenceReach = 31;

std::optional<char32_t> numeric_reference(std::string_view body) {
  unsigned base = 10;
  if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  if (body.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : body) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    value = value * base + digit;
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

std::optional<char32_t> reference_value(std::string_view name) {
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name.starts_with('#')) return numeric_reference(name.substr(1));
  return std::nullopt;
}

std::string replace_every(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::string decode_xml_entities_lenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    const std::size_t semi = text.substr(amp + 1, kReferenceReach).find(';');
    if (semi != std::string_view::npos) {
      if (std::optional<char32_t> c = reference_value(text.substr(amp + 1, semi))) {
        text::append_utf8(out, *c);
        i = amp + semi + 2;
        continue;
      }
    }
    out += '&';
    i = amp + 1;
  }
  if (i < text.size()) out.append(text.substr(i));
  return out;
}

std::string html_fragment_to_text(std::string_view fragment) {
  if (fragment.empty()) return {};
  static const Pattern kTag = Pattern::fixed("<[^>]+>");
  std::string text = decode_xml_entities_lenient(kTag.replace_all(fragment, ""));
  text = replace_every(replace_every(text, "\r\n", "\n"), "\n", " ");
  return std::string(text::trim(text));
}

}  // namespace vantrell

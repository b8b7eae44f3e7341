#include "ui/content/list_content_key.h"

#include <fmt/format.h>

#include "ui/content/content_element.h"

namespace vantrell::ui {
namespace {

// Length-prefixed, so that no text can imitate a field boundary.
void put_text(std::string& out, std::string_view name, std::string_view text) {
  out += fmt::format("{}={}:", name, text.size());
  out += text;
  out += ';';
}

}  // namespace

std::string_view row_content_style_name(RowContentStyle style) {
  return style == RowContentStyle::Minimal ? "Minimal" : "Standard";
}

bool content_key_eq(const ListContentKey& a, const ListContentKey& b) { return a == b; }

ListContentKey clone_content_key(const ListContentKey& key) { return key; }

std::string content_key_text(const ListContentKey& key) {
  std::string out;
  switch (key.kind) {
    case ListContentKey::Kind::Text:
      out = "Text{";
      put_text(out, "text", key.text);
      break;
    case ListContentKey::Kind::LocalPath:
      out = "LocalPath{";
      put_text(out, "path", key.text);
      break;
    case ListContentKey::Kind::Mixed:
      out = fmt::format("Mixed{{parts={}:", key.parts.size());
      for (const auto& part : key.parts) {
        put_text(out, part.kind == ContentKeyPart::Kind::Image ? "Image" : "Text", part.text);
      }
      break;
    case ListContentKey::Kind::Steps:
      out = fmt::format("Steps{{steps={}:", key.steps.size());
      for (const auto& step : key.steps) put_text(out, "step", step);
      break;
    case ListContentKey::Kind::Files:
      out = fmt::format("Files{{entries={}:", key.files.entries.size());
      for (const auto& entry : key.files.entries) put_text(out, "entry", entry);
      out += fmt::format("total_entries={};", key.files.total_entries);
      put_text(out, "fallback", key.files.fallback);
      out += fmt::format("mode={};", key.files.mode);
      break;
  }
  out += '}';
  return out;
}

std::uint64_t content_key_heap_bytes(const ListContentKey& key) {
  std::uint64_t bytes = key.text.size();
  bytes = saturating_add(bytes, key.parts.size() * 48);
  for (const auto& part : key.parts) bytes = saturating_add(bytes, part.text.size());
  bytes = saturating_add(bytes, key.steps.size() * 104);
  for (const auto& step : key.steps) bytes = saturating_add(bytes, step.size());
  bytes = saturating_add(bytes, key.files.entries.size() * 64);
  for (const auto& entry : key.files.entries) bytes = saturating_add(bytes, entry.size());
  return saturating_add(bytes, key.files.fallback.size());
}

}  // namespace vantrell::ui

#include "ui/framework/frame_probe.h"

#include <fmt/format.h>

#include "core/json/json_writer.h"
#include "ui/framework/elements.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

const Element* find(const Element* e, std::string_view id) {
  if (e == nullptr) return nullptr;
  if (e->id == id) return e;
  for (const AnyElement& child : e->children()) {
    if (const Element* found = find(child.get(), id)) return found;
  }
  return nullptr;
}

void collect_texts(const Element* e, std::string& path, std::vector<InspectedText>& out) {
  std::size_t mark = path.size();
  if (!e->id.empty()) {
    if (!path.empty()) path += '/';
    path += e->id;
  }
  if (const auto* t = dynamic_cast<const TextElement*>(e)) {
    out.push_back({path, t->inspected_text(), t->bounds, t->painted_color});
  }
  for (const AnyElement& child : e->children()) collect_texts(child.get(), path, out);
  path.resize(mark);
}

void append_json_string(std::string& out, std::string_view s) {
  out += '"';
  json::json_write_escaped(out, s);
  out += '"';
}

void append_json(std::string& out, const Element* e) {
  out += "{\"kind\":";
  append_json_string(out, e->kind());
  if (!e->id.empty()) {
    out += ",\"id\":";
    append_json_string(out, e->id);
  }
  out += fmt::format(",\"bounds\":[{},{},{},{}]", e->bounds.origin.x, e->bounds.origin.y, e->bounds.size.width,
                     e->bounds.size.height);
  std::string text = e->inspected_text();
  if (!text.empty()) {
    out += ",\"text\":";
    append_json_string(out, text);
  }
  auto children = e->children();
  if (!children.empty()) {
    out += ",\"children\":[";
    bool first = true;
    for (const AnyElement& child : children) {
      if (!first) out += ',';
      first = false;
      append_json(out, child.get());
    }
    out += ']';
  }
  out += '}';
}

}  // namespace

std::optional<Bounds> element_bounds(const Frame& frame, std::string_view id) {
  if (const Element* e = find(frame.root.get(), id)) return e->bounds;
  return std::nullopt;
}

std::optional<Bounds> element_bounds_at(const Frame& frame, std::string_view id_path) {
  const Element* at = frame.root.get();
  while (!id_path.empty() && at != nullptr) {
    std::size_t slash = id_path.find('/');
    std::string_view id = id_path.substr(0, slash);
    id_path = slash == std::string_view::npos ? std::string_view() : id_path.substr(slash + 1);
    at = find(at, id);
  }
  if (at == nullptr) return std::nullopt;
  return at->bounds;
}

std::vector<InspectedText> frame_texts(const Frame& frame) {
  std::vector<InspectedText> out;
  std::string path;
  if (frame.root) collect_texts(frame.root.get(), path, out);
  return out;
}

std::string element_tree_json(const Frame& frame) {
  std::string out;
  if (frame.root) {
    append_json(out, frame.root.get());
  } else {
    out = "null";
  }
  return out;
}

}  // namespace vantrell::ui

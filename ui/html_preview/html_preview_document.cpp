#include "ui/html_preview/html_preview_document.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include "core/base/text.h"
#include "core/clipboard_formats/cf_html.h"

namespace vantrell::ui {
namespace {

using std::string_view;

struct BlockContext {
  std::uint64_t list_indent = 0;
  std::uint64_t list_depth = 0;
  std::uint64_t quote_depth = 0;
};

struct ParagraphBuilder {
  std::optional<HtmlPreviewParagraph> open;
  std::vector<HtmlPreviewBlock> blocks;
  bool pending_space = false;
};

bool one_of(string_view name, std::initializer_list<string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool skipped_element(string_view name) {
  return one_of(name, {"svg", "head", "math", "link", "meta", "base", "style", "embed", "video", "audio", "title",
                       "script", "iframe", "object", "canvas", "source", "template", "noscript"});
}

bool block_container(string_view name) {
  return one_of(name, {"p", "pre", "blockquote", "div", "nav", "h1", "h2", "h3", "h4", "h5", "h6", "li", "dd", "dl",
                       "dt", "form", "main", "menu", "aside", "center", "dialog", "figure", "footer", "header",
                       "address", "article", "details", "section", "summary", "fieldset", "figcaption"});
}

HtmlRunStyle run_style(const HtmlInlineStyle& s) {
  return {s.font_family, s.font_size, s.font_weight, s.italic, s.underline, s.strikethrough, s.color, s.background,
          s.monospace};
}

bool is_element(const HtmlPreviewNode& node, string_view name) { return node.name && *node.name == name; }

std::size_t next_char(string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// Keeps what the character budget allows.
std::string push_limited_text(string_view text, HtmlPreviewLimits& limits) {
  std::uint64_t left = limits.chars >= limits.max_chars ? 0 : limits.max_chars - limits.chars;
  std::size_t at = 0;
  std::uint64_t count = 0;
  while (at < text.size() && count < left) {
    at = next_char(text, at);
    ++count;
  }
  if (at < text.size()) limits.truncated = true;
  limits.chars += count;
  return std::string(text.substr(0, at));
}

void open_paragraph(ParagraphBuilder& builder, const HtmlInlineStyle& style, const BlockContext& context) {
  if (builder.open) return;
  HtmlPreviewParagraph paragraph;
  paragraph.list_indent = context.list_indent;
  paragraph.quote_depth = context.quote_depth;
  paragraph.preformatted = style.white_space == HtmlWhiteSpace::Pre;
  paragraph.align = style.align;
  builder.open = std::move(paragraph);
}

void push_text_run(ParagraphBuilder& builder, string_view text, const HtmlInlineStyle& style,
                   const BlockContext& context, HtmlPreviewLimits& limits) {
  std::string kept = push_limited_text(text, limits);
  if (kept.empty()) return;
  open_paragraph(builder, style, context);
  HtmlRunStyle run = run_style(style);
  auto& inlines = builder.open->inlines;
  if (!inlines.empty()) {
    if (auto* last = std::get_if<HtmlTextRun>(&inlines.back()); last && last->style == run) {
      last->text += kept;
      return;
    }
  }
  inlines.push_back(HtmlTextRun{std::move(kept), std::move(run)});
}

void flush_pending_space(ParagraphBuilder& builder, const HtmlInlineStyle& style, const BlockContext& context,
                         HtmlPreviewLimits& limits) {
  if (!builder.pending_space) return;
  builder.pending_space = false;
  push_text_run(builder, " ", style, context, limits);
}

void push_line_break(ParagraphBuilder& builder, const HtmlInlineStyle& style, const BlockContext& context) {
  builder.pending_space = false;
  open_paragraph(builder, style, context);
  builder.open->inlines.push_back(HtmlLineBreak{});
}

void finish_paragraph(ParagraphBuilder& builder, HtmlPreviewLimits& limits) {
  builder.pending_space = false;
  if (!builder.open) return;
  HtmlPreviewParagraph paragraph = std::move(*builder.open);
  builder.open.reset();
  if (paragraph.inlines.empty()) return;
  if (limits.blocks >= limits.max_blocks) {
    limits.truncated = true;
    return;
  }
  ++limits.blocks;
  builder.blocks.push_back(std::move(paragraph));
}

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

void append_text_node(const std::string& text, const HtmlInlineStyle& style, const BlockContext& context,
                      ParagraphBuilder& builder, HtmlPreviewLimits& limits) {
  if (style.white_space == HtmlWhiteSpace::Pre) {
    flush_pending_space(builder, style, context, limits);
    push_text_run(builder, text, style, context, limits);
    return;
  }
  const bool pre_line = style.white_space == HtmlWhiteSpace::PreLine;
  std::string run;
  for (char c : text) {
    if (pre_line && c == '\n') {
      push_text_run(builder, run, style, context, limits);
      run.clear();
      builder.pending_space = false;
      open_paragraph(builder, style, context);
      builder.open->inlines.push_back(HtmlLineBreak{});
      continue;
    }
    if (is_space(c)) {
      if (!run.empty()) {
        builder.pending_space = true;
      } else if (!builder.open || builder.open->inlines.empty()) {
        builder.pending_space = false;
      } else {
        const auto& last = builder.open->inlines.back();
        if (const auto* t = std::get_if<HtmlTextRun>(&last)) {
          builder.pending_space = !t->text.ends_with('\n');
        } else {
          builder.pending_space = std::holds_alternative<HtmlPreviewImage>(last);
        }
      }
      continue;
    }
    if (builder.pending_space) {
      run.push_back(' ');
      builder.pending_space = false;
    }
    run.push_back(c);
  }
  push_text_run(builder, run, style, context, limits);
}

std::optional<std::int64_t> parse_list_number(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  string_view text = *value;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text == "-") return std::nullopt;
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

class Walker {
 public:
  explicit Walker(HtmlPreviewLimits& limits) : limits_(limits) {}

  void node(const HtmlPreviewNode& n, const HtmlInlineStyle& parent, const BlockContext& context,
            ParagraphBuilder& builder, std::uint64_t depth) {
    if (depth > limits_.max_depth || limits_.nodes >= limits_.max_nodes) {
      limits_.truncated = true;
      return;
    }
    ++limits_.nodes;
    if (n.is_text) {
      append_text_node(n.text, parent, context, builder, limits_);
      return;
    }
    if (!n.name) {
      HtmlInlineStyle style = compute_inline_style(parent, n);
      if (!style.hidden) children(n, style, context, builder, depth);
      return;
    }
    const std::string& name = *n.name;
    if (skipped_element(name)) return;
    HtmlInlineStyle style = compute_inline_style(parent, n);
    if (style.hidden) return;
    if (block_container(name)) {
      container(n, style, context, builder, depth);
    } else if (name == "br") {
      push_line_break(builder, style, context);
    } else if (name == "wbr") {
    } else if (name == "hr") {
      finish_paragraph(builder, limits_);
      if (limits_.blocks < limits_.max_blocks) {
        ++limits_.blocks;
        builder.blocks.push_back(HtmlPreviewRule{});
      } else {
        limits_.truncated = true;
      }
    } else if (name == "ul" || name == "ol") {
      finish_paragraph(builder, limits_);
      list(n, style, context, builder, depth);
    } else if (name == "table") {
      finish_paragraph(builder, limits_);
      if (limits_.blocks < limits_.max_blocks) {
        ++limits_.blocks;
        auto table = std::make_shared<HtmlPreviewTable>();
        table_rows(n, style, context, table->rows, depth);
        if (!table->rows.empty()) builder.blocks.push_back(std::move(table));
      } else {
        limits_.truncated = true;
      }
    } else if (name == "img") {
      image(n, style, context, builder);
    } else {
      children(n, style, context, builder, depth);
    }
  }

  void children(const HtmlPreviewNode& n, const HtmlInlineStyle& style, const BlockContext& context,
                ParagraphBuilder& builder, std::uint64_t depth) {
    for (const auto& child : n.children) node(*child, style, context, builder, depth + 1);
  }

 private:
  void container(const HtmlPreviewNode& n, const HtmlInlineStyle& style, const BlockContext& context,
                 ParagraphBuilder& builder, std::uint64_t depth) {
    finish_paragraph(builder, limits_);
    ParagraphBuilder inner;
    BlockContext child = context;
    if (is_element(n, "blockquote")) ++child.quote_depth;
    children(n, style, child, inner, depth);
    finish_paragraph(inner, limits_);
    if (inner.blocks.empty() && (is_element(n, "p") || is_element(n, "pre"))) {
      if (limits_.blocks < limits_.max_blocks) {
        ++limits_.blocks;
        HtmlPreviewParagraph empty;
        empty.list_indent = context.list_indent;
        empty.quote_depth = context.quote_depth;
        empty.preformatted = is_element(n, "pre");
        empty.align = style.align;
        builder.blocks.push_back(std::move(empty));
      } else {
        limits_.truncated = true;
      }
    }
    for (auto& block : inner.blocks) builder.blocks.push_back(std::move(block));
  }

  void list(const HtmlPreviewNode& n, const HtmlInlineStyle& style, const BlockContext& context,
            ParagraphBuilder& builder, std::uint64_t depth) {
    const bool ordered = is_element(n, "ol");
    const bool reversed = attribute_value(n, "reversed").has_value();
    std::int64_t number = 1;
    if (auto start = parse_list_number(attribute_value(n, "start"))) {
      number = *start;
    } else if (reversed) {
      number = static_cast<std::int64_t>(
          std::count_if(n.children.begin(), n.children.end(), [](const auto& c) { return is_element(*c, "li"); }));
    }
    for (const auto& child : n.children) {
      if (!is_element(*child, "li")) {
        node(*child, style, context, builder, depth + 1);
        continue;
      }
      finish_paragraph(builder, limits_);
      if (depth + 1 > limits_.max_depth || limits_.nodes >= limits_.max_nodes) {
        limits_.truncated = true;
        continue;
      }
      ++limits_.nodes;
      if (auto value = parse_list_number(attribute_value(*child, "value"))) number = *value;
      std::int64_t item_number = number;
      if (reversed) {
        number = number == std::numeric_limits<std::int64_t>::min() ? number : number - 1;
      } else {
        number = number == std::numeric_limits<std::int64_t>::max() ? number : number + 1;
      }
      HtmlInlineStyle item_style = compute_inline_style(style, *child);
      if (item_style.hidden) continue;
      ParagraphBuilder inner;
      BlockContext item_context{context.list_depth, context.list_depth + 1, context.quote_depth};
      children(*child, item_style, item_context, inner, depth + 1);
      finish_paragraph(inner, limits_);
      HtmlListMarker marker = ordered ? HtmlListMarker(HtmlListNumber{item_number}) : HtmlListMarker(HtmlListBullet{});
      auto* first = inner.blocks.empty() ? nullptr : std::get_if<HtmlPreviewParagraph>(&inner.blocks.front());
      if (first && std::holds_alternative<HtmlNoMarker>(first->marker) && first->list_indent == context.list_depth) {
        first->marker = marker;
      } else if (limits_.blocks < limits_.max_blocks) {
        ++limits_.blocks;
        HtmlPreviewParagraph carrier;
        carrier.marker = marker;
        carrier.list_indent = context.list_depth;
        carrier.quote_depth = context.quote_depth;
        carrier.align = item_style.align;
        inner.blocks.insert(inner.blocks.begin(), std::move(carrier));
      } else {
        limits_.truncated = true;
      }
      for (auto& block : inner.blocks) builder.blocks.push_back(std::move(block));
    }
    finish_paragraph(builder, limits_);
  }

  void table_rows(const HtmlPreviewNode& n, const HtmlInlineStyle& style, const BlockContext& context,
                  std::vector<std::vector<HtmlPreviewCell>>& rows, std::uint64_t depth) {
    for (const auto& child : n.children) {
      if (depth + 1 > limits_.max_depth || limits_.nodes >= limits_.max_nodes) {
        limits_.truncated = true;
        continue;
      }
      ++limits_.nodes;
      HtmlInlineStyle child_style = compute_inline_style(style, *child);
      if (child_style.hidden || !child->name) continue;
      const std::string& name = *child->name;
      if (name == "tr") {
        std::vector<HtmlPreviewCell> cells;
        for (const auto& cell : child->children) {
          if (!is_element(*cell, "td") && !is_element(*cell, "th")) continue;
          if (depth + 2 > limits_.max_depth || limits_.nodes >= limits_.max_nodes) {
            limits_.truncated = true;
            continue;
          }
          ++limits_.nodes;
          HtmlInlineStyle cell_style = compute_inline_style(child_style, *cell);
          if (cell_style.hidden) continue;
          ParagraphBuilder inner;
          children(*cell, cell_style, context, inner, depth + 2);
          finish_paragraph(inner, limits_);
          cells.push_back({std::move(inner.blocks), is_element(*cell, "th")});
        }
        if (!cells.empty()) rows.push_back(std::move(cells));
      } else if (name == "caption") {
        ParagraphBuilder inner;
        children(*child, child_style, context, inner, depth + 1);
        finish_paragraph(inner, limits_);
        rows.push_back({HtmlPreviewCell{std::move(inner.blocks), false}});
      } else if (name == "thead" || name == "tbody" || name == "tfoot") {
        table_rows(*child, child_style, context, rows, depth + 1);
      }
    }
  }

  void image(const HtmlPreviewNode& n, const HtmlInlineStyle& style, const BlockContext& context,
             ParagraphBuilder& builder) {
    if (limits_.images >= limits_.max_images) {
      limits_.truncated = true;
      return;
    }
    ++limits_.images;
    flush_pending_space(builder, style, context, limits_);
    HtmlImageSource source = classify_image_source(attribute_value(n, "src").value_or(""));
    std::string alt = push_limited_text(attribute_value(n, "alt").value_or(""), limits_);
    open_paragraph(builder, style, context);
    builder.open->inlines.push_back(HtmlPreviewImage{std::move(alt), std::move(source)});
  }

  HtmlPreviewLimits& limits_;
};

std::string_view choose_html(std::string_view text) {
  if (!is_cf_html(text)) return text;
  if (auto range = extract_cf_html_fragment(text); range && range->first <= range->second) {
    return text.substr(range->first, range->second - range->first);
  }
  std::size_t lt = text.find('<');
  return lt == std::string_view::npos ? std::string_view() : text.substr(lt);
}

void collect_images(const std::vector<HtmlPreviewBlock>& blocks, std::vector<HtmlImageSource>& out) {
  for (const auto& block : blocks) {
    if (const auto* paragraph = std::get_if<HtmlPreviewParagraph>(&block)) {
      for (const auto& item : paragraph->inlines) {
        if (const auto* picture = std::get_if<HtmlPreviewImage>(&item)) out.push_back(picture->source);
      }
    } else if (const auto* table = std::get_if<std::shared_ptr<HtmlPreviewTable>>(&block)) {
      for (const auto& row : (*table)->rows) {
        for (const auto& cell : row) collect_images(cell.blocks, out);
      }
    }
  }
}

std::optional<std::vector<std::uint8_t>> read_local(platform::FileSystem* fs, const std::string& path) {
  if (!fs) return std::nullopt;
  auto info = fs->info(path, true);
  if (!info || info->is_directory() || info->size > 67'108'864) return std::nullopt;
  auto bytes = fs->read_file(path);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void load_images(platform::FileSystem* fs, HtmlPreviewDocument& document) {
  NativeContentResources accumulated;
  std::set<std::string> seen;
  for (const auto& source : collect_preview_images(document.blocks)) {
    auto key = image_source_key(source);
    if (!key || !seen.insert(*key).second) continue;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (const auto* local = std::get_if<LocalImagePath>(&source)) {
      bytes = read_local(fs, local->path);
    } else if (auto data = decode_image_data_uri(source)) {
      bytes = std::move(data->bytes);
    }
    if (!bytes) continue;
    auto fitted = decode_image_to_fit(*bytes, 1024, 640);
    if (!fitted) continue;
    std::uint64_t cost = resources_byte_cost(accumulated);
    std::uint64_t remaining = cost > kContentResourceBudget ? 0 : kContentResourceBudget - cost;
    NativeContentResources single;
    single.images[*key] = ContentImage{fitted->image, nullptr, fitted->width, fitted->height};
    trim_resources_to_budget(single, remaining);
    if (single.images[*key]) accumulated.images[*key] = std::move(single.images[*key]);
  }
  for (auto& [key, entry] : accumulated.images) {
    if (entry) document.images.emplace(key, *entry);
  }
  if (!document.images.empty()) {
    document.image_registration = std::make_shared<EncodedImageHolder>(collect_resource_images(accumulated));
  }
}

}  // namespace

std::vector<HtmlImageSource> collect_preview_images(const std::vector<HtmlPreviewBlock>& blocks) {
  std::vector<HtmlImageSource> out;
  collect_images(blocks, out);
  return out;
}

HtmlPreviewDocument build_html_preview(platform::FileSystem* fs, std::string_view html) {
  HtmlPreviewDocument document;
  std::string_view text = choose_html(html);
  if (text.empty()) return document;
  HtmlPreviewLimits limits;
  if (text.size() > HtmlPreviewLimits::kMaxInput) {
    text = text.substr(0, text::floor_char_boundary(text, HtmlPreviewLimits::kMaxInput));
    limits.truncated = true;
  }
  HtmlPreviewSink sink = new_preview_sink();
  if (build_preview_tree(sink, text, limits.max_nodes, limits.max_depth)) limits.truncated = true;
  ParagraphBuilder builder;
  Walker walker(limits);
  walker.node(*sink.document, HtmlInlineStyle{}, BlockContext{}, builder, 0);
  finish_paragraph(builder, limits);
  document.blocks = std::move(builder.blocks);
  document.truncated = limits.truncated;
  teardown_preview_sink(sink);
  load_images(fs, document);
  return document;
}

}  // namespace vantrell::ui

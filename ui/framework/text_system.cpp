#include "ui/framework/text_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include "core/base/text.h"
#include "ui/framework/pixel_commands.h"

namespace vantrell::ui {

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// UTF-16 text for Qt plus the offset maps both ways. Invalid bytes become
// U+FFFD, one unit per byte. Hard breaks become line separators.
struct Utf16Text {
  QString text;
  std::vector<uint32_t> to_utf8;   // size units + 1
  std::vector<uint32_t> to_utf16;  // size bytes + 1
};

Utf16Text convert(std::string_view s, bool keep_breaks) {
  Utf16Text out;
  out.to_utf16.assign(s.size() + 1, 0);
  out.text.reserve(static_cast<qsizetype>(s.size()));
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t c;
    if (auto decoded = vantrell::text::decode_utf8_at(s, pos)) {
      c = *decoded;
    } else {
      c = 0xFFFD;
      pos = start + 1;
    }
    if (c == '\n') {
      c = keep_breaks ? kLineSeparator : U' ';
    } else if (c == '\r') {
      bool crlf = pos < s.size() && s[pos] == '\n';
      c = crlf ? kZeroWidthSpace : (keep_breaks ? kLineSeparator : U' ');
    }
    uint32_t unit = static_cast<uint32_t>(out.text.size());
    for (std::size_t b = start; b < pos; ++b) out.to_utf16[b] = unit;
    if (c >= 0x10000) {
      char32_t v = c - 0x10000;
      out.text.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
      out.text.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
      out.to_utf8.push_back(static_cast<uint32_t>(start));
      out.to_utf8.push_back(static_cast<uint32_t>(start));
    } else {
      out.text.append(QChar(static_cast<char16_t>(c)));
      out.to_utf8.push_back(static_cast<uint32_t>(start));
    }
  }
  out.to_utf16[s.size()] = static_cast<uint32_t>(out.text.size());
  out.to_utf8.push_back(static_cast<uint32_t>(s.size()));
  return out;
}

QFont make_font(const TextStyle& style, const TextRunStyle* run) {
  QFont font(QString::fromStdString(TextSystem::map_font_family(style.font_family)));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.font_size))));
  FontWeight weight = run && run->font_weight ? *run->font_weight : style.font_weight;
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight.value, 1, 1000)));
  font.setItalic(run && run->italic ? *run->italic : style.italic);
  font.setUnderline(run && run->underline ? *run->underline : style.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

struct ShapeKey {
  std::string text;
  std::vector<TextRun> runs;
  std::string family;
  float font_size;
  int weight;
  bool italic;
  bool underline;
  float line_height;
  bool no_wrap;
  float wrap_width;     // < 0: none
  float ellipsis_width; // < 0: none
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.family));
    mix(std::hash<float>()(k.font_size));
    mix(static_cast<std::size_t>(k.weight));
    mix(std::hash<float>()(k.wrap_width));
    mix(std::hash<float>()(k.ellipsis_width));
    mix(k.runs.size());
    return h;
  }
};

}  // namespace

struct ShapedText::Impl {
  QTextLayout layout;
  Utf16Text source;
  struct PreparedRun {
    int line = 0;
    QGlyphRun run;
    std::optional<Hsla> color;
    std::optional<Hsla> background;
    float background_x = 0;
    float background_width = 0;
  };
  std::vector<PreparedRun> runs;
};

ShapedText::ShapedText() : impl_(std::make_unique<Impl>()) {}
ShapedText::~ShapedText() = default;

Point ShapedText::position_for_index(std::size_t index) const {
  index = std::min(index, text_.size());
  int unit = static_cast<int>(impl_->source.to_utf16[index]);
  const QTextLayout& layout = impl_->layout;
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    bool last = i + 1 == layout.lineCount();
    if (unit < line.textStart() + line.textLength() || last) {
      return {static_cast<float>(line.cursorToX(unit)), lines_[static_cast<std::size_t>(i)].top};
    }
  }
  return {0, 0};
}

std::size_t ShapedText::index_for_point(Point point) const {
  const QTextLayout& layout = impl_->layout;
  if (layout.lineCount() == 0) return 0;
  int line_index = 0;
  for (int i = 0; i < layout.lineCount(); ++i) {
    if (point.y >= lines_[static_cast<std::size_t>(i)].top) line_index = i;
  }
  QTextLine line = layout.lineAt(line_index);
  int unit = line.xToCursor(point.x, QTextLine::CursorBetweenCharacters);
  unit = std::clamp(unit, 0, static_cast<int>(impl_->source.text.size()));
  return impl_->source.to_utf8[static_cast<std::size_t>(unit)];
}

void ShapedText::paint(DisplayList& list, Point origin, float box_width, TextAlign align, int max_lines,
                       Hsla color) const {
  for (const Impl::PreparedRun& run : impl_->runs) {
    if (max_lines > 0 && run.line >= max_lines) break;
    const ShapedLine& line = lines_[static_cast<std::size_t>(run.line)];
    float dx = 0;
    if (align == TextAlign::Center) dx = (box_width - line.width) / 2;
    if (align == TextAlign::Right) dx = box_width - line.width;
    Point at{origin.x + dx, origin.y};
    if (run.background) {
      list.push(QuadCmd{{{at.x + run.background_x, origin.y + line.top}, {run.background_width, line_height_}},
                        run.background, {}, {}, {}});
    }
    if (!run.run.isEmpty()) list.push(GlyphsCmd{at, run.run, run.color.value_or(color)});
  }
}

struct TextSystem::Cache {
  std::unordered_map<ShapeKey, std::shared_ptr<ShapedText>, ShapeKeyHash> current;
  std::unordered_map<ShapeKey, std::shared_ptr<ShapedText>, ShapeKeyHash> previous;
};

TextSystem::TextSystem() : cache_(std::make_unique<Cache>()) {}
TextSystem::~TextSystem() = default;

std::string TextSystem::map_font_family(std::string_view family) {
  static constexpr std::pair<std::string_view, std::string_view> kMap[] = {
      {"Microsoft YaHei UI", "Noto Sans CJK SC"},  {"Microsoft YaHei", "Noto Sans CJK SC"},
      {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "Noto Sans CJK SC"},  // 微软雅黑
      {"Segoe UI", "Noto Sans CJK SC"},           {"SimSun", "Noto Sans CJK SC"},
      {"Consolas", "Noto Sans Mono CJK SC"},      {"Cascadia Mono", "Noto Sans Mono CJK SC"},
      {"Courier New", "Noto Sans Mono CJK SC"},
  };
  for (auto [from, to] : kMap) {
    if (vantrell::text::equals_ascii_ci(from, family)) return std::string(to);
  }
  if (family.empty()) return "Noto Sans CJK SC";
  return std::string(family);
}

struct ShapedTextBuilder {
  static void fill(ShapedText& out, ShapedText::Impl& impl, std::string_view text, std::span<const TextRun> runs,
                const TextStyle& style, std::optional<float> wrap_width) {
  const bool no_wrap = style.white_space == WhiteSpace::NoWrap;
  impl.source = convert(text, !no_wrap);
  QTextLayout& layout = impl.layout;
  layout.setText(impl.source.text);
  layout.setFont(make_font(style, nullptr));
  QTextOption option;
  option.setWrapMode(wrap_width && !no_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);

  // Style ranges in UTF-16 units.
  struct Range {
    int start, end;
    const TextRunStyle* style;
  };
  std::vector<Range> ranges;
  QList<QTextLayout::FormatRange> formats;
  std::size_t byte = 0;
  for (const TextRun& run : runs) {
    std::size_t end = std::min(text.size(), byte + run.len);
    if (end > byte) {
      int s16 = static_cast<int>(impl.source.to_utf16[byte]);
      int e16 = static_cast<int>(impl.source.to_utf16[end]);
      ranges.push_back({s16, e16, &run.style});
      if (run.style.font_weight || run.style.italic || run.style.underline) {
        QTextLayout::FormatRange f;
        f.start = s16;
        f.length = e16 - s16;
        f.format.setFont(make_font(style, &run.style), QTextCharFormat::FontPropertiesAll);
        formats.append(f);
      }
    }
    byte = end;
  }
  int total16 = static_cast<int>(impl.source.text.size());
  if (ranges.empty() || ranges.back().end < total16) {
    ranges.push_back({ranges.empty() ? 0 : ranges.back().end, total16, nullptr});
  }
  layout.setFormats(formats);

  const float line_height = style.line_height_px(style.font_size);
  out.line_height_ = line_height;
  layout.beginLayout();
  float width = 0;
  int index = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++index) {
    line.setLineWidth(wrap_width && !no_wrap ? std::max(0.0f, *wrap_width) : 1e7f);
    float top = static_cast<float>(index) * line_height;
    float glyph_height = static_cast<float>(line.ascent() + line.descent());
    line.setPosition(QPointF(0, top + (line_height - glyph_height) / 2));
    float natural = static_cast<float>(line.naturalTextWidth());
    width = std::max(width, natural);
    const std::size_t units = impl.source.to_utf8.size() - 1;
    std::size_t start8 = impl.source.to_utf8[std::min<std::size_t>(static_cast<std::size_t>(line.textStart()), units)];
    std::size_t end8 =
        impl.source.to_utf8[std::min<std::size_t>(static_cast<std::size_t>(line.textStart() + line.textLength()), units)];
    out.lines_.push_back({start8, end8, top, natural});
  }
  layout.endLayout();
  out.size_ = {std::ceil(width), line_height * static_cast<float>(out.lines_.size())};

  for (int li = 0; li < layout.lineCount(); ++li) {
    QTextLine line = layout.lineAt(li);
    int ls = line.textStart();
    int le = ls + line.textLength();
    for (const Range& r : ranges) {
      int s = std::max(r.start, ls);
      int e = std::min(r.end, le);
      if (s >= e) continue;
      const TextRunStyle* rs = r.style;
      for (const QGlyphRun& g : line.glyphRuns(s, e - s)) {
        ShapedText::Impl::PreparedRun prepared;
        prepared.line = li;
        prepared.run = g;
        if (rs) prepared.color = rs->color;
        impl.runs.push_back(std::move(prepared));
      }
      if (rs && rs->background) {
        // The highlight spans the run's caret positions on this line.
        float x0 = static_cast<float>(line.cursorToX(s));
        float x1 = static_cast<float>(line.cursorToX(e));
        ShapedText::Impl::PreparedRun highlight;
        highlight.line = li;
        highlight.background = rs->background;
        highlight.background_x = std::min(x0, x1);
        highlight.background_width = std::abs(x1 - x0);
        // Highlights paint before the glyphs of their line.
        auto pos = std::find_if(impl.runs.begin(), impl.runs.end(),
                                [li](const ShapedText::Impl::PreparedRun& p) { return p.line == li; });
        impl.runs.insert(pos, std::move(highlight));
      }
    }
  }
  out.text_ = std::string(text);
}
};


std::shared_ptr<const ShapedText> TextSystem::shape(std::string_view text, std::span<const TextRun> runs,
                                                    const TextStyle& style, std::optional<float> wrap_width,
                                                    std::optional<float> ellipsis_width) {
  ShapeKey key{std::string(text),
               std::vector<TextRun>(runs.begin(), runs.end()),
               style.font_family,
               style.font_size,
               style.font_weight.value,
               style.italic,
               style.underline,
               style.line_height_px(style.font_size),
               style.white_space == WhiteSpace::NoWrap,
               wrap_width.value_or(-1),
               ellipsis_width.value_or(-1)};
  if (auto it = cache_->current.find(key); it != cache_->current.end()) return it->second;
  if (auto it = cache_->previous.find(key); it != cache_->previous.end()) {
    auto shaped = it->second;
    cache_->previous.erase(it);
    cache_->current.emplace(std::move(key), shaped);
    return shaped;
  }

  auto shaped = std::shared_ptr<ShapedText>(new ShapedText());
  TextStyle one_line = style;
  if (ellipsis_width) {
    one_line.white_space = WhiteSpace::NoWrap;
    ShapedTextBuilder::fill(*shaped, *shaped->impl_, text, runs, one_line, std::nullopt);
    if (shaped->size_.width > *ellipsis_width + 0.01f) {
      float ellipsis = line_width(kEllipsis, one_line);
      float limit = std::max(0.0f, *ellipsis_width - ellipsis);
      QTextLine line = shaped->impl_->layout.lineAt(0);
      int cut = line.xToCursor(limit, QTextLine::CursorBetweenCharacters);
      while (cut > 0 && line.cursorToX(cut) > limit) {
        cut = shaped->impl_->layout.previousCursorPosition(cut);
      }
      std::size_t cut8 = shaped->impl_->source.to_utf8[static_cast<std::size_t>(std::max(cut, 0))];
      std::string cut_text(text.substr(0, cut8));
      cut_text.append(kEllipsis);
      std::vector<TextRun> cut_runs;
      std::size_t used = 0;
      for (const TextRun& r : runs) {
        if (used >= cut8) break;
        TextRun c = r;
        c.len = std::min(r.len, cut8 - used);
        used += c.len;
        cut_runs.push_back(c);
      }
      if (!cut_runs.empty() && used == cut8) {
        TextRun tail = cut_runs.back();
        tail.len = kEllipsis.size();
        tail.style.background.reset();
        cut_runs.push_back(tail);
      }
      auto cut_shape = std::shared_ptr<ShapedText>(new ShapedText());
      ShapedTextBuilder::fill(*cut_shape, *cut_shape->impl_, cut_text, cut_runs, one_line, std::nullopt);
      cut_shape->truncated_ = true;
      shaped = cut_shape;
    }
  } else {
    ShapedTextBuilder::fill(*shaped, *shaped->impl_, text, runs, style, wrap_width);
  }
  cache_->current.insert_or_assign(std::move(key), shaped);
  return shaped;
}

float TextSystem::min_content_width(std::string_view text, std::span<const TextRun> runs, const TextStyle& style) {
  if (style.white_space == WhiteSpace::NoWrap) return shape(text, runs, style, std::nullopt)->size().width;
  // The widest word: lay out at zero width breaking only between words.
  Utf16Text source = convert(text, true);
  QTextLayout layout(source.text, make_font(style, nullptr));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  float width = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(0);
    width = std::max(width, static_cast<float>(line.naturalTextWidth()));
  }
  layout.endLayout();
  return std::ceil(width);
}

float TextSystem::line_width(std::string_view text, const TextStyle& style) {
  TextStyle one_line = style;
  one_line.white_space = WhiteSpace::NoWrap;
  return shape(text, {}, one_line, std::nullopt)->size().width;
}

void TextSystem::finish_frame() {
  cache_->previous.swap(cache_->current);
  cache_->current.clear();
}

std::size_t TextSystem::cached_shapes() const { return cache_->current.size() + cache_->previous.size(); }

}  // namespace vantrell::ui

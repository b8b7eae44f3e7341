#include "ui/content/native_inline_layout.h"

#include <algorithm>
#include <cmath>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "core/base/text.h"
#include "ui/content/native_content_model.h"
#include "ui/framework/grapheme.h"
#include "ui/framework/style.h"
#include "ui/framework/text_system.h"

namespace vantrell::ui {
namespace {

constexpr float kTolerance = 0.001f;

bool is_ascii_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool all_ascii_space(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_ascii_space); }

float finite_or_zero(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
float finite_or_one(float v) { return std::isfinite(v) ? std::max(v, 1.0f) : 1.0f; }

// The character at the start or end of a text.
char32_t first_char(std::string_view s) {
  std::size_t pos = 0;
  return s.empty() ? 0 : text::decode_utf8_at(s, pos).value_or(0);
}
char32_t last_char(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t pos = text::floor_char_boundary(s, s.size() - 1);
  return text::decode_utf8_at(s, pos).value_or(0);
}

bool is_no_break_space(char32_t c) { return c == 0x00A0 || c == 0x202F; }
bool is_opening(char32_t c) {
  switch (c) {
    case '(': case '[': case '{': case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C: case 0x300E:
    case 0x3010: case 0xFF08:
      return true;
    default:
      return false;
  }
}
bool is_closing(char32_t c) {
  switch (c) {
    case '!': case ')': case ',': case '.': case ':': case ';': case '?': case ']': case '}': case 0x2019:
    case 0x201D: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0xFF01:
    case 0xFF09: case 0xFF0C: case 0xFF1A: case 0xFF1B: case 0xFF1F:
      return true;
    default:
      return false;
  }
}

// Hard lines at LF, CR (CR LF as one), U+2028 and U+2029; an empty text
// or a trailing break still gives a line.
std::vector<std::string_view> hard_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 0;
    if (text[i] == '\n') length = 1;
    else if (text[i] == '\r') length = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") length = 3;
    if (length == 0) {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += length;
    start = i;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Lines a text takes when wrapped at grapheme boundaries within `limit`.
std::size_t wrapped_line_count(std::string_view line, float font_size, float limit, const TextMeasure& measure) {
  auto bounds = grapheme_boundaries(line);
  std::size_t count = 1;
  std::size_t line_start = 0;
  for (std::size_t k = 1; k < bounds.size(); ++k) {
    std::size_t grapheme_start = bounds[k - 1];
    if (grapheme_start == line_start) continue;  // the first grapheme of a line always stays
    if (measure_text_line(line.substr(line_start, bounds[k] - line_start), font_size, measure) > limit) {
      ++count;
      line_start = grapheme_start;
    }
  }
  return count;
}

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t item = 0;
};

struct LineBuilder {
  std::vector<InlineLine> lines;
  std::vector<InlineFragment> fragments;
  float x = 0;
  std::string line_text;
  float measured = 0;
  float max_width = 1;
  float line_height = 1;
  bool preserve = false;
  float font_size = 14;
  const TextMeasure* measure = nullptr;

  float width_of(std::string_view text) const { return finite_or_zero(measure_text_line(text, font_size, *measure)); }
  float room() const { return std::max(max_width - x, 0.0f); }
  float append_width(std::string_view candidate) const {
    float joined = measure_text_line(line_text + std::string(candidate), font_size, *measure);
    if (!std::isfinite(joined)) joined = 0;
    return std::max(joined - measured, 0.0f);
  }
  void reset_line() {
    fragments.clear();
    x = 0;
    line_text.clear();
    measured = 0;
  }
};

void append_line_range(LineBuilder& b, std::string_view text, const std::vector<Span>& spans, std::size_t start,
                       std::size_t end) {
  for (const auto& span : spans) {
    std::size_t c0 = std::max(span.start, start);
    std::size_t c1 = std::min(span.end, end);
    if (c0 >= c1) continue;
    std::string_view piece = text.substr(c0, c1 - c0);
    b.line_text += piece;
    float now = b.width_of(b.line_text);
    float delta = std::max(now - b.measured, 0.0f);
    b.measured = now;
    std::size_t s = c0 - span.start;
    std::size_t e = c1 - span.start;
    if (!b.fragments.empty() && b.fragments.back().kind == InlineFragment::Kind::Text &&
        b.fragments.back().item == span.item && b.fragments.back().end == s) {
      auto& last = b.fragments.back();
      last.end = e;
      last.text += piece;
      last.width += delta;
    } else {
      InlineFragment fragment;
      fragment.kind = InlineFragment::Kind::Text;
      fragment.text = std::string(piece);
      fragment.item = span.item;
      fragment.start = s;
      fragment.end = e;
      fragment.x = b.x;
      fragment.width = delta;
      fragment.height = b.line_height;
      b.fragments.push_back(std::move(fragment));
    }
    b.x += delta;
  }
}

void finish_line(LineBuilder& b) {
  if (b.fragments.empty()) return;
  if (!b.preserve) {
    while (!b.fragments.empty() && b.fragments.back().kind == InlineFragment::Kind::Text) {
      auto& last = b.fragments.back();
      std::size_t n = 0;
      while (n < last.text.size() && is_ascii_space(last.text[last.text.size() - 1 - n])) ++n;
      if (n == 0) break;
      b.line_text.resize(b.line_text.size() >= n ? b.line_text.size() - n : 0);
      float now = b.width_of(b.line_text);
      float d = std::max(b.measured - now, 0.0f);
      b.measured = now;
      b.x = std::max(b.x - d, 0.0f);
      last.end -= n;
      last.text.resize(last.text.size() - n);
      last.width = std::max(last.width - d, 0.0f);
      if (!last.text.empty()) break;
      b.fragments.pop_back();
    }
    if (b.fragments.empty()) {
      b.reset_line();
      return;
    }
  }
  InlineLine line;
  line.top = b.lines.empty() ? 0 : b.lines.back().top + b.lines.back().height;
  line.height = b.line_height;
  for (const auto& f : b.fragments) {
    if (!std::isnan(f.height)) line.height = std::max(line.height, f.height);
  }
  for (auto& f : b.fragments) f.y = line.top + (line.height - f.height) * 0.5f;
  line.width = b.x;
  line.fragments = std::move(b.fragments);
  b.lines.push_back(std::move(line));
  b.reset_line();
}

struct Entry {
  std::size_t start = 0;
  std::size_t end = 0;
};

std::vector<Entry> word_entries(std::string_view text) {
  std::vector<Entry> entries;
  std::size_t start = 0;
  for (std::size_t end : word_boundaries(text)) {
    std::string_view segment = text.substr(start, end - start);
    bool extend = false;
    if (!entries.empty()) {
      std::string_view previous = text.substr(entries.back().start, entries.back().end - entries.back().start);
      if (!all_ascii_space(previous) && !all_ascii_space(segment)) {
        extend = is_no_break_space(last_char(previous)) || is_no_break_space(first_char(segment)) ||
                 is_opening(last_char(previous)) || is_closing(first_char(segment));
      }
    }
    if (extend) {
      entries.back().end = end;
    } else {
      entries.push_back({start, end});
    }
    start = end;
  }
  return entries;
}

// GCC 12 misreads the engaged optional `pending` as unset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void break_paragraph(LineBuilder& b, std::string_view text, const std::vector<Span>& spans) {
  if (text.empty()) return;
  std::optional<Entry> pending;
  auto slice = [&](std::size_t s, std::size_t e) { return text.substr(s, e - s); };
  for (const Entry& entry : word_entries(text)) {
    std::string_view e_text = slice(entry.start, entry.end);
    if (!b.preserve && all_ascii_space(e_text)) {
      if (!b.fragments.empty()) pending = entry;
      continue;
    }
    std::size_t from = pending ? pending->start : entry.start;
    if (b.append_width(slice(from, entry.end)) <= b.room() + kTolerance) {
      append_line_range(b, text, spans, from, entry.end);
    } else if (b.width_of(e_text) <= b.max_width + kTolerance) {
      finish_line(b);
      append_line_range(b, text, spans, entry.start, entry.end);
    } else {
      if (pending && b.append_width(slice(pending->start, pending->end)) < b.room()) {
        append_line_range(b, text, spans, pending->start, pending->end);
      }
      auto bounds = grapheme_boundaries(e_text);
      std::size_t s = 0;  // relative to the entry
      while (s < e_text.size()) {
        std::size_t t = s;
        for (std::size_t g : bounds) {
          if (g <= s) continue;
          if (b.append_width(e_text.substr(s, g - s)) > b.room() + kTolerance) break;
          t = g;
        }
        if (t == s) {
          if (!b.fragments.empty()) {
            finish_line(b);
            continue;
          }
          t = *std::upper_bound(bounds.begin(), bounds.end(), s);
        }
        append_line_range(b, text, spans, entry.start + s, entry.start + t);
        if (t < e_text.size()) finish_line(b);
        s = t;
      }
    }
    pending.reset();
  }
  if (pending && b.append_width(slice(pending->start, pending->end)) <= b.room() + kTolerance) {
    append_line_range(b, text, spans, pending->start, pending->end);
  }
}
#pragma GCC diagnostic pop

struct Piece {
  bool is_box = false;
  std::string_view text;
  std::size_t item = 0;
  float width = 0;
  float height = 0;
};

void flush_inline_paragraph(std::vector<Piece>& pieces, bool blank_line, InlineLayout& layout,
                            const ContentTextMetrics& metrics, bool preserve, const TextMeasure& measure) {
  LineBuilder b;
  b.max_width = finite_or_one(layout.width);
  b.line_height = finite_or_one(metrics.font_size * metrics.line_height);
  b.preserve = preserve;
  b.font_size = metrics.font_size;
  b.measure = &measure;
  std::string paragraph;
  std::vector<Span> spans;
  for (const auto& piece : pieces) {
    if (!piece.is_box) {
      if (piece.text.empty()) continue;
      spans.push_back({paragraph.size(), paragraph.size() + piece.text.size(), piece.item});
      paragraph += piece.text;
      continue;
    }
    break_paragraph(b, paragraph, spans);
    paragraph.clear();
    spans.clear();
    float w = finite_or_zero(piece.width);
    float h = finite_or_zero(piece.height);
    if (!b.fragments.empty() && w > b.room() + kTolerance) finish_line(b);
    InlineFragment box;
    box.kind = InlineFragment::Kind::Box;
    box.item = piece.item;
    box.x = b.x;
    box.width = w;
    box.height = h;
    b.fragments.push_back(box);
    b.x += w;
    b.line_text.clear();
    b.measured = 0;
  }
  break_paragraph(b, paragraph, spans);
  finish_line(b);
  pieces.clear();

  float line_height = finite_or_one(metrics.font_size * metrics.line_height);
  if (blank_line && b.lines.empty()) {
    InlineLine empty;
    empty.top = layout.height;
    empty.height = line_height;
    layout.lines.push_back(std::move(empty));
    layout.height += line_height;
    return;
  }
  float paragraph_height = b.lines.empty() ? 0 : b.lines.back().top + b.lines.back().height;
  for (auto& line : b.lines) {
    line.top += layout.height;
    for (auto& f : line.fragments) f.y += layout.height;
    layout.lines.push_back(std::move(line));
  }
  layout.height += paragraph_height;
}

}  // namespace

FrameworkTextMeasure::FrameworkTextMeasure(TextSystem& text_system, const TextStyle& font)
    : text_system_(text_system), font_(std::make_unique<TextStyle>(font)) {}
FrameworkTextMeasure::~FrameworkTextMeasure() = default;

float FrameworkTextMeasure::line_width(std::string_view text, float font_size) const {
  TextStyle style = *font_;
  style.font_size = font_size;
  style.white_space = WhiteSpace::NoWrap;
  return text_system_.line_width(text, style);
}

float measure_text_line(std::string_view text, float font_size, const TextMeasure& measure) {
  return measure.line_width(text, font_size);
}

BlockSize measure_text_block(std::string_view text, float font_size, float line_height, const TextMeasure& measure) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    if (text[i] == '\n' || text[i] == '\r') length = 1;
    else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") length = 3;
    if (length == 0) {
      ++i;
      continue;
    }
    pieces.push_back(text.substr(start, i - start));
    i += length;
    start = i;
  }
  pieces.push_back(text.substr(start));
  BlockSize size;
  for (auto piece : pieces) {
    float w = measure_text_line(piece, font_size, measure);
    if (!std::isnan(w)) size.width = std::max(size.width, w);
  }
  size.height = line_height * static_cast<float>(pieces.size());
  return size;
}

BlockSize inline_atom_size(const InlineAtomItem& item, float width, const ContentTextMetrics& metrics,
                           const TextMeasure& measure) {
  if (const auto* image = std::get_if<InlineImageAtom>(&item.atom)) {
    auto max_or_one = [](float a, float b) { return std::isnan(a) || std::isnan(b) ? 1.0f : std::max(a, b); };
    float s = std::min(max_or_one(width - 8, 1) / max_or_one(image->display_width, 1), 1.0f);
    return {image->display_width * s + 8, image->display_height * s};
  }
  if (const auto* chip = std::get_if<InlineChipAtom>(&item.atom)) {
    auto block = measure_text_block(chip->label, 12, 16.2f, measure);
    return {block.width + 16, block.height + 4};
  }
  const auto& swatch = std::get<InlineSwatchAtom>(item.atom);
  std::string text = item.link ? collapse_ascii_whitespace(swatch.text) : swatch.text;
  float natural = measure_text_block(text, metrics.font_size, 1, measure).width;
  float box_width = std::min(natural + 16, width);
  float inner = std::max(box_width - 16, 1.0f);
  float limit = std::isinf(inner) ? 1.001f : inner + kTolerance;
  std::size_t lines = 0;
  for (auto line : hard_lines(text)) lines += wrapped_line_count(line, metrics.font_size, limit, measure);
  float height = std::max(static_cast<float>(lines) * metrics.font_size * metrics.line_height, 12.0f);
  return {box_width, height};
}

InlineLayout layout_inline_flow(const std::vector<InlineItem>& items, float width, const ContentTextMetrics& metrics,
                                bool preserve_whitespace, const TextMeasure& measure) {
  InlineLayout layout;
  layout.width = std::isfinite(width) ? std::max(width, 1.0f) : 1.0f;
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (const auto* text_item = std::get_if<InlineTextItem>(&items[i])) {
      pieces.push_back({false, text_item->text, i, 0, 0});
    } else if (const auto* atom = std::get_if<InlineAtomItem>(&items[i])) {
      auto size = inline_atom_size(*atom, layout.width, metrics, measure);
      pieces.push_back({true, {}, i, size.width, size.height});
    } else {
      flush_inline_paragraph(pieces, true, layout, metrics, preserve_whitespace, measure);
    }
  }
  bool trailing_break = !items.empty() && std::holds_alternative<InlineLineBreak>(items.back());
  flush_inline_paragraph(pieces, trailing_break, layout, metrics, preserve_whitespace, measure);
  return layout;
}

namespace {

// One word break iterator per thread, pointed at each text in turn
// (opening one costs far more than a row's layout).
class WordBreaker {
 public:
  WordBreaker() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  ~WordBreaker() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
    if (text_ != nullptr) utext_close(text_);
  }
  WordBreaker(const WordBreaker&) = delete;
  WordBreaker& operator=(const WordBreaker&) = delete;

  UBreakIterator* over(std::string_view s) {
    if (iterator_ == nullptr) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    text_ = utext_openUTF8(text_, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    ubrk_setUText(iterator_, text_, &status);
    return U_FAILURE(status) ? nullptr : iterator_;
  }

 private:
  UBreakIterator* iterator_ = nullptr;
  UText* text_ = nullptr;
};

}  // namespace

std::vector<std::size_t> word_boundaries(std::string_view text) {
  std::vector<std::size_t> ends;
  if (text.empty()) return ends;
  thread_local WordBreaker breaker;
  UBreakIterator* iterator = breaker.over(text);
  if (iterator != nullptr) {
    ubrk_first(iterator);
    for (int32_t at = ubrk_next(iterator); at != UBRK_DONE; at = ubrk_next(iterator)) {
      ends.push_back(static_cast<std::size_t>(at));
    }
  }
  if (ends.empty() || ends.back() != text.size()) ends.push_back(text.size());
  return ends;
}

}  // namespace vantrell::ui

#include "ui/content/native_inline_flow.h"

#include <algorithm>
#include <cmath>

#include "core/base/ui_language.h"

namespace vantrell::ui {
namespace {

float side_or_one(float v) { return std::isnan(v) ? 1.0f : std::max(v, 1.0f); }

// Splits text outside links at LF, CR (CR LF as one), U+2028 and U+2029.
void append_lines(std::vector<InlineItem>& out, std::string_view text, std::optional<std::size_t> link,
                  bool highlighted) {
  std::size_t start = 0;
  std::size_t i = 0;
  auto piece = [&](std::size_t end) {
    if (end > start) out.push_back(InlineTextItem{link, highlighted, std::string(text.substr(start, end - start))});
  };
  while (i < text.size()) {
    std::size_t terminator = 0;
    if (text[i] == '\n') {
      terminator = 1;
    } else if (text[i] == '\r') {
      terminator = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
      terminator = 3;
    }
    if (terminator == 0) {
      ++i;
      continue;
    }
    piece(i);
    out.push_back(InlineLineBreak{});
    i += terminator;
    start = i;
  }
  piece(text.size());
}

}  // namespace

std::string_view image_unavailable_text() { return bilingual("[图片不可用]", "[Image unavailable]"); }

std::vector<InlineItem> step_flow_items(const std::vector<StepRun>& runs, const IconMap* icons,
                                        const ContentTextMetrics& metrics, const std::vector<std::uint64_t>& tags) {
  std::vector<InlineItem> items;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const StepRun& run = runs[i];
    switch (run.kind) {
      case StepRun::Kind::Text:
        items.push_back(InlineTextItem{std::nullopt, false, collapse_ascii_whitespace(run.text)});
        break;
      case StepRun::Kind::Icon: {
        const IconEntry* entry = nullptr;
        if (run.icon_key && icons) {
          auto it = icons->find(*run.icon_key);
          if (it != icons->end() && it->second.image) entry = &it->second;
        }
        if (!entry) {
          items.push_back(InlineAtomItem{std::nullopt, false, InlineChipAtom{std::string(image_unavailable_text()),
                                                                             std::nullopt, true}});
          break;
        }
        float w = side_or_one(entry->width);
        float h = side_or_one(entry->height);
        float first = std::max(metrics.width - 8.0f, 1.0f) / w;
        float second = 56.0f / h;
        float s = std::isnan(first) ? second : std::min(first, second);
        s = std::min(s, 1.0f);
        InlineImageAtom atom;
        if (i < tags.size()) atom.tag = tags[i];
        atom.image = entry->image;
        atom.extra = entry->extra;
        atom.natural_width = entry->width;
        atom.natural_height = entry->height;
        atom.display_width = w * s;
        atom.display_height = h * s;
        items.push_back(InlineAtomItem{std::nullopt, false, std::move(atom)});
        break;
      }
      case StepRun::Kind::Chip:
        items.push_back(
            InlineAtomItem{std::nullopt, false, InlineChipAtom{collapse_ascii_whitespace(run.label), run.target, false}});
        break;
      case StepRun::Kind::Label:
        items.push_back(InlineAtomItem{std::nullopt, false,
                                       InlineChipAtom{collapse_ascii_whitespace(run.label), std::nullopt, false}});
        break;
    }
  }
  return items;
}

std::vector<InlineItem> color_text_flow_items(const ContentText& content) {
  const std::string& text = content.text;
  std::vector<std::size_t> offsets = {0, text.size()};
  for (const auto& link : content.links) {
    offsets.push_back(link.start);
    offsets.push_back(link.end);
  }
  for (const auto& range : content.highlights) {
    offsets.push_back(range.start);
    offsets.push_back(range.end);
  }
  auto tokens = scan_color_tokens_between(text, offsets);
  for (const auto& token : tokens) {
    offsets.push_back(token.start);
    offsets.push_back(token.end);
  }
  std::erase_if(offsets, [&](std::size_t o) { return o > text.size(); });
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());

  std::vector<InlineItem> items;
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    std::size_t a = offsets[i];
    std::size_t b = offsets[i + 1];
    std::optional<std::size_t> link;
    for (std::size_t k = 0; k < content.links.size(); ++k) {
      if (content.links[k].start <= a && a < content.links[k].end) {
        link = k;
        break;
      }
    }
    bool highlighted = std::any_of(content.highlights.begin(), content.highlights.end(),
                                   [&](const ByteRange& r) { return r.start <= a && a < r.end; });
    auto token = std::find_if(tokens.begin(), tokens.end(),
                              [&](const ColorToken& t) { return t.start == a && t.end == b; });
    if (token != tokens.end()) {
      items.push_back(InlineAtomItem{link, highlighted, InlineSwatchAtom{token->text, a, b, token->color}});
    } else if (link) {
      items.push_back(InlineTextItem{link, highlighted, collapse_ascii_whitespace(std::string_view(text).substr(a, b - a))});
    } else {
      append_lines(items, std::string_view(text).substr(a, b - a), link, highlighted);
    }
  }
  return items;
}

float step_flow_max_height(const ContentTextMetrics& metrics) { return 1.45f * metrics.font_size + 56 + 4; }

float color_text_max_height(const ContentTextMetrics& metrics) {
  return metrics.font_size * metrics.line_height * static_cast<float>(std::max<std::uint64_t>(metrics.max_lines, 1));
}

std::string color_text_element_id(std::string_view key, bool secondary) {
  return "native-color-inline-" + std::string(key) + (secondary ? "-secondary" : "-primary");
}

}  // namespace vantrell::ui

#include "ui/menus/menu_entries.h"

#include <algorithm>
#include <cmath>

#include "core/base/ui_language.h"

namespace vantrell::ui {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

float item_row_height(const MenuItem& item, float content_width) {
  const float n = static_cast<float>(scalar_count(item.label));
  const float lines = std::max(1.0f, std::ceil(12 * n / (content_width - 40)));
  return lines * 18 + 8;
}

float group_height(const MenuGroupRow& group, float content_width) {
  if (group.chips) {
    const auto l = static_cast<float>(std::max<std::size_t>(menu_chip_lines(group.items, content_width).size(), 1));
    return 26 * l + 4 * (l - 1) + 2;
  }
  const std::size_t columns = menu_tile_columns(group.items.size());
  const auto rows = static_cast<float>((group.items.size() + columns - 1) / columns);
  return 46 * rows + 2;
}

}  // namespace

std::size_t scalar_count(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::vector<ContextMenuRow> build_context_menu_rows(const std::vector<ContextMenuEntry>& entries) {
  std::vector<ContextMenuRow> rows;
  std::vector<MenuItem> pending;
  bool header_seen = false;
  auto flush = [&] {
    if (pending.size() == 1) {
      rows.emplace_back(std::move(pending.front()));
    } else if (pending.size() > 1) {
      const bool chips = header_seen || pending.size() < 4;
      rows.emplace_back(MenuGroupRow{std::move(pending), chips});
    }
    pending.clear();
  };
  for (const ContextMenuEntry& entry : entries) {
    if (const auto* item = std::get_if<MenuItem>(&entry); item != nullptr && item->compact) {
      pending.push_back(*item);
      continue;
    }
    flush();
    std::visit(Overloaded{[&](const MenuItem& item) { rows.emplace_back(item); },
                          [&](const MenuSeparator& s) {
                            rows.emplace_back(s);
                            header_seen = false;
                          },
                          [&](const MenuHeader& h) {
                            rows.emplace_back(h);
                            header_seen = true;
                          }},
               entry);
  }
  flush();
  return rows;
}

float menu_chip_width(const MenuItem& item, float content_width) {
  return std::min(12.0f * static_cast<float>(scalar_count(item.label)) + 37, content_width);
}

std::vector<std::vector<std::size_t>> menu_chip_lines(const std::vector<MenuItem>& items, float content_width) {
  std::vector<std::vector<std::size_t>> lines;
  float line_width = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float chip = menu_chip_width(items[i], content_width);
    if (lines.empty() || (!lines.back().empty() && line_width + 4 + chip > content_width)) {
      lines.emplace_back();
      line_width = chip;
    } else {
      line_width += 4 + chip;
    }
    lines.back().push_back(i);
  }
  return lines;
}

std::size_t menu_tile_columns(std::size_t count) { return count < 6 ? std::max<std::size_t>(count, 1) : 3; }

MenuCardSize estimate_context_menu_size(const std::vector<ContextMenuRow>& rows) {
  float width = kMenuMinWidth;
  for (const ContextMenuRow& row : rows) {
    if (const auto* item = std::get_if<MenuItem>(&row)) {
      const float n = static_cast<float>(scalar_count(item->label));
      width = std::max(width, std::min(12 * n + 58, kMenuMaxWidth));
    }
  }
  const float content = width - 12;
  float height = 12 + (static_cast<float>(rows.size()) - 1);
  for (const ContextMenuRow& row : rows) {
    height += std::visit(Overloaded{[&](const MenuItem& item) { return item_row_height(item, content); },
                                    [](const MenuSeparator&) { return 7.0f; },
                                    [](const MenuHeader&) { return 19.0f; },
                                    [&](const MenuGroupRow& group) { return group_height(group, content); }},
                         row);
  }
  return {width, std::max(height, kMenuMinHeight)};
}

bool label_means_unpin(std::string_view label) {
  return (label.find("取消") != std::string_view::npos && label.find("或") == std::string_view::npos) ||
         ascii_iequals(label, "unpin");
}

std::optional<std::string> entry_icon_name(const MenuItem& item) {
  const std::string_view id = item.id;
  struct Pair {
    std::string_view id;
    std::string_view icon;
  };
  static constexpr Pair kIcons[] = {
      {"edit", "edit"},          {"paste", "paste"},           {"fifo-paste", "paste"},
      {"delete", "delete"},      {"favorite", "star"},         {"distinct", "broom"},
      {"split-lines", "broom"},  {"split-files", "broom"},     {"add-text", "text"},
      {"paste-plain-text", "text"}, {"add-link", "link"},      {"copy-only", "copy"},
      {"lan-share", "cloud"},    {"add-files", "file"},        {"reveal-file", "file"},
      {"pin-pixpin", "pin"},     {"pin-snipaste", "pin"},      {"scroll-top", "level-up"},
      {"new-folder", "folder-closed"}, {"new-root-folder", "folder-closed"}, {"add-action", "play"},
      {"add-action-hint", "play"}, {"copy-as-gif", "image"},  {"reverse-paste", "sort"},
      {"reveal-folder", "folder-open"}, {"add-directories", "folder-open"}, {"add-clipboard", "clipboard"},
      {"add-batch-text", "list"}, {"paste-standard-text", "code"},
  };
  if (id == "pin-toggle") return std::string(label_means_unpin(item.label) ? "unpin-top" : "pin-top");
  for (const Pair& p : kIcons) {
    if (p.id == id) return std::string(p.icon);
  }
  return std::nullopt;
}

std::string menu_tile_label(const MenuItem& item) {
  const std::string_view id = item.id;
  if (id == "paste") return std::string(bilingual("粘贴", "Paste"));
  if (id == "lan-share") return std::string(bilingual("局域网", "LAN"));
  if (id == "pin-toggle") {
    return std::string(label_means_unpin(item.label) ? bilingual("取消置顶", "Unpin") : bilingual("置顶", "Pin"));
  }
  if (id == "fifo-paste") return std::string(bilingual("连续粘贴", "Sequential paste"));
  if (id == "paste-plain-text") return std::string(bilingual("纯文本", "Plain text"));
  if (id == "paste-standard-text") return std::string(bilingual("规范粘贴", "Normalized"));
  return item.label;
}

}  // namespace vantrell::ui

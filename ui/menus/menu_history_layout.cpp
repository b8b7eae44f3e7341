#include <algorithm>
#include <cmath>
#include <string_view>

#include "ui/menus/menu_history.h"
#include "ui/native/native_platform.h"

namespace vantrell::ui {

namespace {

constexpr std::string_view kPrimaryIds[] = {"paste", "copy-only", "favorite", "pin-toggle", "delete"};
constexpr std::string_view kPasteVariantIds[] = {"paste-plain-text", "paste-standard-text", "reverse-paste",
                                                 "fifo-paste"};
constexpr std::string_view kRevealIds[] = {"reveal-file", "reveal-folder"};
constexpr std::string_view kDistinctIds[] = {"distinct"};

template <std::size_t N>
void take_ids(std::vector<MenuItem>& rest, const std::string_view (&ids)[N], std::vector<MenuItem>& group) {
  for (std::string_view id : ids) {
    auto it = std::find_if(rest.begin(), rest.end(), [&](const MenuItem& m) { return m.id == id; });
    if (it == rest.end()) continue;
    group.push_back(std::move(*it));
    rest.erase(it);
  }
}

// The rows of a two-column grid: pairs in order, an odd last entry alone.
float grid_height(const std::vector<MenuItem>& entries, bool reveal, std::uint64_t item_count) {
  float height = 0;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < entries.size(); i += 2) {
    std::vector<const MenuItem*> cells{&entries[i]};
    if (i + 1 < entries.size()) cells.push_back(&entries[i + 1]);
    float room = cells.size() == 1 ? 232 : 96;
    if (reveal && item_count != 1) room -= 34;
    height += history_grid_row_height(cells, std::max(room, 20.0f));
    ++rows;
  }
  return height + 2 * static_cast<float>(rows > 0 ? rows - 1 : 0);
}

std::int32_t clamp_i32(double v) { return saturate_i32(v); }

}  // namespace

std::string target_text(const HistoryMenuTarget& target) {
  if (const auto* a = std::get_if<MenuTargetAction>(&target)) return "Action(\"" + a->id + "\")";
  if (const auto* p = std::get_if<MenuTargetPeer>(&target)) return "Peer(\"" + p->id + "\")";
  if (std::holds_alternative<MenuTargetLanArrow>(target)) return "LanArrow";
  return "AllDevices";
}

bool is_submenu_target(const HistoryMenuTarget& target) {
  return std::holds_alternative<MenuTargetAllDevices>(target) || std::holds_alternative<MenuTargetPeer>(target);
}

HistoryMenuGroups group_history_entries(const std::vector<ContextMenuEntry>& entries) {
  std::vector<MenuItem> rest;
  for (const ContextMenuEntry& e : entries) {
    if (const auto* item = std::get_if<MenuItem>(&e)) rest.push_back(*item);
  }
  const bool plain = std::any_of(rest.begin(), rest.end(), [](const MenuItem& m) { return m.id == "paste-plain-text"; });
  if (plain) std::erase_if(rest, [](const MenuItem& m) { return m.id == "paste-standard-text"; });
  HistoryMenuGroups g;
  take_ids(rest, kPrimaryIds, g.primary);
  take_ids(rest, kPasteVariantIds, g.paste_variants);
  take_ids(rest, kRevealIds, g.reveal);
  take_ids(rest, kDistinctIds, g.distinct);
  g.others = std::move(rest);
  return g;
}

float history_label_width(std::string_view label) {
  float width = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (c < 0x80) {
      width += 6;
    } else if ((c & 0xC0) != 0x80) {
      width += 12;
    }
  }
  return width;
}

float history_grid_row_height(const std::vector<const MenuItem*>& cells, float room) {
  float height = 28;
  for (const MenuItem* item : cells) {
    const float lines = std::max(1.0f, std::ceil(history_label_width(item->label) / room));
    height = std::max(height, 28 + 18 * (lines - 1));
  }
  return height;
}

float estimate_history_menu_height(const HistoryMenuGroups& g, std::uint64_t item_count) {
  float h = g.primary.empty() ? 40 : 78;
  if (!g.paste_variants.empty()) h += 6 + grid_height(g.paste_variants, false, item_count);
  if (!g.reveal.empty()) h += 7 + grid_height(g.reveal, true, item_count);
  if (!g.others.empty()) h += 30 * static_cast<float>(g.others.size()) + 7;
  if (!g.distinct.empty()) h += 30 * static_cast<float>(g.distinct.size()) + 4;
  return h;
}

HistoryMenuGeometry compute_history_menu_geometry(float card_height, std::size_t devices, std::int32_t anchor_x,
                                                  std::int32_t anchor_y, const WorkArea& work) {
  const double scale = work.scale;
  const double W = work.width / scale;
  const double Hw = work.height / scale;
  const double m = std::min({W * 0.25, 8.0, Hw * 0.25});
  const double aw = std::max(1.0, W - 2 * m);
  const double ah = std::max(1.0, Hw - 2 * m);
  const double cw = std::min(aw, 280.0);
  const double ch = std::min(ah, static_cast<double>(card_height));
  const double sw = std::min(aw, 224.0);
  const double sh = std::min(ah, 30.0 * static_cast<double>(std::max<std::size_t>(devices, 1)) + 70);
  const double card_x_limit = std::max(m, W - cw - m);
  const double card_y_limit = std::max(m, Hw - ch - m);
  const double sub_x_limit = std::max(m, W - sw - m);
  const double ys = std::max(m, Hw - sh - m);
  const double ax = (anchor_x - work.x) / scale;
  const double ay = (anchor_y - work.y) / scale;
  const double cx = std::min(std::max(ax, m), card_x_limit);
  const double cy = std::min(std::max(ay, m), card_y_limit);
  const double right_room = W - cx - cw - m;
  const double left_room = cx - m;
  const bool opens_left = right_room < sw + 4 && right_room < left_room;
  double sx = opens_left ? cx - sw - 4 : cx + cw + 4;
  sx = std::min(std::max(sx, m), sub_x_limit);
  double left = std::min(sx, cx);
  double top = std::min(ys, cy);
  double right = std::max(sx + sw, cx + cw);
  double bottom = std::max(std::min(ys, cy + ch) + sh, cy + ch);
  left = std::max(0.0, left - m);
  top = std::max(0.0, top - m);
  right = std::min(W, right + m);
  bottom = std::min(Hw, bottom + m);
  const std::int32_t lp = clamp_i32(std::floor(left * scale));
  const std::int32_t tp = clamp_i32(std::floor(top * scale));
  const std::int32_t rp = clamp_i32(std::ceil(right * scale));
  const std::int32_t bp = clamp_i32(std::ceil(bottom * scale));
  HistoryMenuGeometry g;
  g.window_x = clamp_i32(work.x + lp);
  g.window_y = clamp_i32(work.y + tp);
  g.window_width = rp - lp;
  g.window_height = bp - tp;
  g.scale = scale;
  g.card_x = static_cast<float>(cx - lp / scale);
  g.card_y = static_cast<float>(cy - tp / scale);
  g.card_width = static_cast<float>(cw);
  g.card_height = static_cast<float>(ch);
  g.submenu_x = static_cast<float>(sx - lp / scale);
  g.submenu_width = static_cast<float>(sw);
  g.submenu_height = static_cast<float>(sh);
  g.submenu_top_min = static_cast<float>(m - tp / scale);
  g.submenu_top_max = static_cast<float>(Hw - m - tp / scale);
  g.opens_left = opens_left;
  return g;
}

float submenu_card_top(const HistoryMenuGeometry& g, std::optional<float> lan_row_top) {
  const float top = lan_row_top.value_or(g.card_y);
  const float upper = std::max(g.submenu_top_min, g.submenu_top_max - g.submenu_height);
  return std::min(std::max(top, g.submenu_top_min), upper);
}

}  // namespace vantrell::ui

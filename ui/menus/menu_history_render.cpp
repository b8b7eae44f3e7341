#include <string>

#include "core/base/ui_language.h"
#include "ui/menus/menu_history.h"
#include "ui/native/native_window.h"
#include "ui/toolkit/element_callbacks.h"
#include "ui/toolkit/smooth_wheel.h"
#include "ui/toolkit/text_tooltip.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

constexpr Nanos kHighlightFade = std::chrono::milliseconds(120);

struct Palette {
  Hsla surface, secondary, text, text_secondary, muted, border, border_secondary, hover, error;
};

Palette palette(const ContextMenuPopup& popup) {
  const ThemeTokens& t = popup.theme();
  return {parse_theme_color(t.surface), parse_theme_color(t.secondary),   parse_theme_color(t.text),
          parse_theme_color(t.text_secondary), parse_theme_color(t.text_muted), parse_theme_color(t.border),
          parse_theme_color(t.border_secondary), parse_theme_color(t.hover), parse_theme_color(t.error)};
}

std::string items_word() { return std::string(bilingual("项", "items")); }

// An invisible element covering its parent that reports the parent's bounds
// each frame.
AnyElement bounds_probe(std::function<void(Bounds)> record) {
  return canvas<int>([record = std::move(record)](Bounds b, Window&, App&) {
           record(b);
           return 0;
         },
                     [](Bounds, int&, Window&, App&) {})
      .absolute()
      .inset(0);
}

// Inside a card with a 1 px border: the probe reaches over the border.
AnyElement card_bounds_recorder(const HistoryMenuState& s, std::uint64_t which) {
  auto cards = s.card_bounds;
  auto record = [cards, which](Bounds b) {
    (*cards)[which] = RegionRect{b.origin.x - 8, b.origin.y - 8, b.size.width + 16, b.size.height + 16};
  };
  return canvas<int>([record](Bounds b, Window&, App&) {
           record(b);
           return 0;
         },
                     [](Bounds, int&, Window&, App&) {})
      .absolute()
      .inset(-1);
}

// One line cut with "…".
Text cut_text(std::string content) { return text(std::move(content)).min_w(0).whitespace_nowrap().text_ellipsis(); }

struct Builder {
  ContextMenuPopup& popup;
  HistoryMenuState& s;
  Window& window;
  MenuCx& cx;
  Palette c;

  // The interactive element of a target: highlight, tooltip, bounds and
  // pointer handlers.
  Div interactive(const HistoryMenuTarget& target, std::string tooltip, AnyElement content) {
    const std::string key = target_text(target);
    const bool submenu_row = is_submenu_target(target);
    const std::uint64_t session = popup.session_id;
    const std::uint64_t generation = s.submenu_generation;
    std::string id = "history-menu-" + std::to_string(session) + "-" +
                     (submenu_row ? "Some(" + std::to_string(generation) + ")" : std::string("None")) + "-" + key;
    const float wanted = (s.selection == target || s.hovered == target) ? 1.0f : 0.0f;
    const float value = animated_value_for_key(s.highlights, key, wanted,
                                               animations_disabled() ? Nanos::zero() : kHighlightFade,
                                               cx.app().clock().steady_now());
    if (is_gliding(s.highlights[key], cx.app().clock().steady_now())) window.request_animation_frame();
    const bool is_delete = target == HistoryMenuTarget{MenuTargetAction{"delete"}};
    Hsla tone = is_delete ? c.error : c.hover;
    if (is_delete) tone.a *= 0.1f;
    tone.a *= value;
    auto elements = s.element_bounds;
    auto acts = [session, generation, submenu_row](const ContextMenuPopup& p) {
      if (!history_menu_live(p, session)) return false;
      return !submenu_row || (p.history->submenu_open && p.history->submenu_generation == generation);
    };
    Div el = div();
    el.id(std::move(id)).relative().flex_row().items_center().min_w(0).rounded(5).gap(8).cursor_pointer().bg(tone);
    el.tooltip(text_tooltip_builder(std::move(tooltip), popup.theme()));
    el.child(std::move(content));
    el.child(bounds_probe([elements, key](Bounds b) { (*elements)[key] = b; }));
    el.on_mouse_move(cx.listener([target, acts](ContextMenuPopup& p, const MouseMoveEvent&, Window& w, MenuCx& vcx) {
      if (acts(p)) point_history_menu_target(p, target, w, vcx);
    }));
    WeakEntity<ContextMenuPopup> self = cx.weak_entity();
    el.on_hover([self, target, acts](bool over, Window& w, App& app) {
      self.update(app, [&](ContextMenuPopup& p, MenuCx& vcx) {
        if (over) {
          if (acts(p)) point_history_menu_target(p, target, w, vcx);
        } else if (p.history && p.history->hovered == target) {
          p.history->hovered.reset();
          w.refresh();
        }
      });
    });
    el.on_click(cx.listener([target, acts](ContextMenuPopup& p, const ClickEvent&, Window& w, MenuCx& vcx) {
      w.stop_propagation();
      if (!acts(p)) return;
      if (std::holds_alternative<MenuTargetLanArrow>(target)) {
        set_device_submenu_open(p, true, true, w, vcx);
        ++p.history->keyboard_generation;
        if (auto hwnd = native_window_hwnd(w)) {
          (void)p.host->begin_context_menu_keyboard_session(p.session_id, *hwnd, p.history->keyboard_generation);
        }
      } else if (std::holds_alternative<MenuTargetAllDevices>(target)) {
        run_history_menu_choice(p, p.session_id, HistoryActionEntry{"lan-share"}, vcx);
      } else if (const auto* peer = std::get_if<MenuTargetPeer>(&target)) {
        run_history_menu_choice(p, p.session_id, HistoryActionPeer{peer->id}, vcx);
      } else if (const auto* a = std::get_if<MenuTargetAction>(&target)) {
        run_history_menu_choice(p, p.session_id, HistoryActionEntry{a->id}, vcx);
      }
    }));
    return el;
  }

  bool has_devices() const { return !s.devices.empty(); }

  std::optional<std::string> icon_for(const MenuItem& item) const {
    if (item.id == "lan-share") return std::string("desktop");
    if (item.id == "fifo-paste" || item.id == "split-lines") return std::string("list");
    if (item.id == "split-files") return std::string("file");
    if (item.id == "distinct") return std::string("filter");
    return entry_icon_name(item);
  }

  AnyElement entry(const MenuItem& item, bool toolbar, std::optional<std::string> badge) {
    const bool lan = item.id == "lan-share";
    const std::string label = lan ? std::string(bilingual("发送到局域网", "Send over LAN")) : item.label;
    std::string tip;
    if (lan) {
      tip = bilingual("单击发送到所有已配对设备", "Send to all paired devices");
    } else if (toolbar) {
      tip = item.label + " · " + std::to_string(s.subject.item_count) + " " + items_word();
    } else if (badge) {
      tip = item.label + " · " + *badge;
    } else {
      tip = item.label;
    }
    const Hsla label_color = item.danger ? c.error : c.text;
    const Hsla icon_color = item.danger ? c.error : c.text_secondary;
    AnyElement icon;
    if (auto name = icon_for(item)) icon = menu_icon_element(popup, *name, 16, icon_color);
    Div content = div().relative().flex_row().items_center().gap(8).size_full().min_w(0);
    if (toolbar) {
      content.justify_center().child(std::move(icon));
      if (item.id == "pin-toggle" && label_means_unpin(item.label)) {
        content.child(div().absolute().top(4).right(5).size(4).rounded(9999).bg(c.text_secondary));
      }
      if (item.id == "delete") {
        content.child(div().absolute().left(-2).top(7).bottom(7).w(1).bg(c.border));
      }
    } else {
      content.padding_x(px(7)).padding_y(px(5)).child(std::move(icon));
      content.child(div().flex_1().min_w(0).child(text(label)));
      if (badge) content.child(div().flex_none().text_size(10).text_color(c.muted).child(text(*badge)));
    }
    Div el = interactive(HistoryMenuTarget{MenuTargetAction{item.id}}, std::move(tip), std::move(content));
    el.text_size(12).line_height(px(18)).text_color(label_color);
    if (toolbar) {
      el.flex_1().h(32).padding_x(px(6)).justify_center();
    } else {
      el.w_full().h_full();
    }
    if (lan && !has_devices()) el.opacity(0.4f).cursor(CursorStyle::Arrow);
    return el;
  }

  AnyElement header() {
    Div h = div();
    h.id("history-menu-context").h(30).flex_none().padding_x(px(5)).padding_bottom(px(6)).flex_row().items_center()
        .gap(7);
    Div icon_box = div().size(16).flex_none();
    if (!s.subject.icon.empty()) icon_box.child(menu_icon_element(popup, s.subject.icon, 16, c.text_secondary));
    h.child(std::move(icon_box));
    h.child(div().flex_1().min_w(0).flex_row().items_center().gap(6)
                .child(div().flex_none().text_size(11).child(text(s.subject.kind)))
                .child(cut_text(s.subject.title).flex_1().text_size(10).text_color(c.muted)));
    h.child(div().flex_none().text_size(10).text_color(c.muted)
                .child(text(std::to_string(s.subject.item_count) + " " + items_word())));
    h.tooltip(text_tooltip_builder(s.subject.title, popup.theme()));
    return h;
  }

  AnyElement toolbar() {
    Div bar = div().h(38).w_full().flex_none().padding(2).gap(2).border(1).border_color(c.border).rounded(6)
                  .bg(c.secondary).flex_row().items_center();
    for (const MenuItem& item : s.groups.primary) bar.child(entry(item, true, std::nullopt));
    return bar;
  }

  AnyElement grid(const std::vector<MenuItem>& entries, bool reveal) {
    Div column = div().w_full().flex_none().flex_col().padding_y(px(3)).gap(2);
    if (reveal) column.border_top(1).border_color(c.border);
    std::optional<std::string> badge;
    if (reveal && s.subject.item_count > 1) badge = std::string(bilingual("首项", "First"));
    const float usable = s.geometry.card_width - 10;
    for (std::size_t i = 0; i < entries.size(); i += 2) {
      std::vector<const MenuItem*> cells{&entries[i]};
      if (i + 1 < entries.size()) cells.push_back(&entries[i + 1]);
      const float cell = cells.size() == 1 ? usable : (usable - 2) / 2;
      const float room = std::max(20.0f, cell - 38 - (badge ? 34.0f : 0.0f));
      Div row = div().w_full().flex_row().gap(2).h(history_grid_row_height(cells, room));
      for (const MenuItem* item : cells) row.child(div().flex_1().min_w(0).child(entry(*item, false, badge)));
      column.child(std::move(row));
    }
    return column;
  }

  AnyElement lan_row(const MenuItem& item) {
    Div row = div();
    row.id("history-menu-lan-row-" + std::to_string(popup.session_id)).relative().h(30).w_full().flex_row();
    if (s.submenu_open) row.bg(c.hover).rounded(5);
    auto elements = s.element_bounds;
    row.child(bounds_probe([elements](Bounds b) { (*elements)["lan-row"] = b; }));
    row.child(div().flex_1().min_w(0).h_full().child(entry(item, false, std::string(bilingual("全部", "All")))));
    Div arrow_content = div().size_full().flex_row().items_center().justify_center().relative();
    arrow_content.child(div().absolute().left(0).top(7).bottom(7).w(1).bg(c.border));
    arrow_content.child(menu_icon_element(popup, "chevron-right", 14, c.muted));
    Div arrow = interactive(MenuTargetLanArrow{}, std::string(bilingual("选择接收设备", "Choose a receiving device")),
                            std::move(arrow_content));
    arrow.w(26).h_full().flex_none().justify_center().corner_radii(Corners{0, 5, 5, 0});
    row.child(std::move(arrow));
    const std::uint64_t session = popup.session_id;
    WeakEntity<ContextMenuPopup> self = cx.weak_entity();
    row.on_hover([self, session](bool entered, Window&, App& app) {
      self.update(app, [&](ContextMenuPopup& p, MenuCx& vcx) { send_to_row_hover(p, session, entered, vcx); });
    });
    return row;
  }

  AnyElement list_group(const std::vector<MenuItem>& entries, bool distinct) {
    Div column = div().w_full().flex_none().flex_col().padding_top(px(3)).border_top(1).border_color(c.border);
    if (!distinct) column.padding_bottom(px(3));
    for (const MenuItem& item : entries) {
      if (!distinct && item.id == "lan-share") {
        column.child(lan_row(item));
        continue;
      }
      std::optional<std::string> badge;
      if (distinct) badge = std::string(bilingual("全部历史", "All history"));
      column.child(div().h(30).w_full().child(entry(item, false, badge)));
    }
    return column;
  }

  AnyElement main_card() {
    const HistoryMenuGeometry& g = s.geometry;
    Div scroll = div();
    scroll.id("history-menu-root-scroll").size_full().flex_col().overflow_y_scroll().track_scroll(s.main_scroll);
    scroll = attach_smooth_wheel(std::move(scroll), "history-menu-root-scroll", s.main_scroll, cx);
    scroll.child(header());
    if (!s.groups.primary.empty()) scroll.child(toolbar());
    if (!s.groups.paste_variants.empty()) scroll.child(grid(s.groups.paste_variants, false));
    if (!s.groups.reveal.empty()) scroll.child(grid(s.groups.reveal, true));
    if (!s.groups.others.empty()) scroll.child(list_group(s.groups.others, false));
    if (!s.groups.distinct.empty()) scroll.child(list_group(s.groups.distinct, true));
    Div card = div();
    card.id("history-menu-card-" + std::to_string(popup.session_id)).absolute().left(g.card_x).top(g.card_y)
        .w(g.card_width).h(g.card_height).padding(4).border(1).border_color(c.border_secondary).rounded(8)
        .bg(c.surface).flex_col();
    card.on_any_mouse_down([](const MouseDownEvent&, Window& w, App&) { w.stop_propagation(); });
    card.child(card_bounds_recorder(s, 0)).child(std::move(scroll));
    return with_animation(card, "history-menu-enter-" + std::to_string(popup.session_id),
                          transition_spec(kHighlightFade, kEaseOut), [](Div& e, float p) { e.opacity(p); });
  }

  AnyElement device_row(const MenuDevice& d) {
    const std::string quoted = "「" + d.name + "」";
    const std::string queue_zh = "加入" + quoted + "的发送队列，上线后自动发送";
    const std::string queue_en = "Queue for " + quoted + "; sends when online";
    std::string tip = d.online ? std::string(bilingual("发送到", "Send to ")) + quoted
                               : std::string(bilingual(queue_zh, queue_en));
    const Hsla dot = d.online ? Hsla{0.3947f, 0.7056f, 0.4529f, 1.0f} : c.muted;
    Div content = div().size_full().flex_row().items_center().gap(8).padding_x(px(7));
    content.child(menu_icon_element(popup, d.icon, 16, c.text_secondary));
    content.child(cut_text(d.name).flex_1());
    content.child(div().flex_none().flex_row().items_center().gap(4).text_size(10).text_color(c.muted)
                      .child(div().size(4).rounded(9999).bg(dot))
                      .child(text(d.online ? std::string(bilingual("在线", "Online"))
                                           : std::string(bilingual("离线·排队", "Offline · queue")))));
    Div el = interactive(MenuTargetPeer{d.id}, std::move(tip), std::move(content));
    el.w_full().h(30).flex_none().text_size(12).line_height(px(18));
    return el;
  }

  AnyElement submenu_card() {
    const HistoryMenuGeometry& g = s.geometry;
    std::optional<float> lan;
    if (auto it = s.element_bounds->find("lan-row"); it != s.element_bounds->end()) lan = it->second.origin.y;
    const float top = submenu_card_top(g, lan);
    const std::string suffix = std::to_string(popup.session_id) + "-" + std::to_string(s.submenu_generation);
    Div scroll = div();
    scroll.id("history-menu-device-scroll").size_full().flex_col().overflow_y_scroll().track_scroll(s.submenu_scroll);
    scroll = attach_smooth_wheel(std::move(scroll), "history-menu-device-scroll", s.submenu_scroll, cx);
    scroll.child(div().h(23).flex_none().padding_x(px(7)).flex_row().items_center().justify_between().text_size(10)
                     .text_color(c.muted)
                     .child(text(std::string(bilingual("发送到", "Send to"))))
                     .child(text(std::to_string(s.devices.size()) + " " +
                                 std::string(bilingual("台已配对", "paired")))));
    Div all_content = div().size_full().flex_row().items_center().gap(8).padding_x(px(7));
    all_content.child(menu_icon_element(popup, "all", 16, c.text_secondary));
    all_content.child(text(std::string(bilingual("所有设备", "All devices"))));
    Div all = interactive(MenuTargetAllDevices{},
                          std::string(bilingual("发送到所有已配对设备", "Send to all paired devices")),
                          std::move(all_content));
    all.w_full().h(30).flex_none().text_size(12).line_height(px(18));
    if (s.devices.empty()) all.opacity(0.4f).cursor(CursorStyle::Arrow);
    scroll.child(std::move(all));
    scroll.child(div().w_full().h(4).flex_none().margin_top(px(3)).border_top(1).border_color(c.border));
    if (s.devices.empty()) {
      scroll.child(div().h(30).flex_none().padding_x(px(7)).flex_row().items_center().text_size(11)
                       .text_color(c.muted).child(text(std::string(bilingual("暂无已配对设备", "No paired devices")))));
    }
    for (const MenuDevice& d : s.devices) scroll.child(device_row(d));
    Div card = div();
    card.id("history-device-menu-" + suffix).absolute().left(g.submenu_x).top(top).w(g.submenu_width)
        .h(g.submenu_height).padding(4).border(1).border_color(c.border_secondary).rounded(8).bg(c.surface)
        .flex_col();
    card.on_any_mouse_down([](const MouseDownEvent&, Window& w, App&) { w.stop_propagation(); });
    card.child(card_bounds_recorder(s, 1)).child(std::move(scroll));
    return with_animation(card, "history-device-enter-" + suffix, transition_spec(kHighlightFade, kEaseOut),
                          [](Div& e, float p) { e.opacity(p); });
  }
};

}  // namespace

AnyElement draw_history_menu(ContextMenuPopup& popup, Window& window, Context<ContextMenuPopup>& cx) {
  HistoryMenuState& s = *popup.history;
  s.card_bounds->clear();
  Builder b{popup, s, window, cx, palette(popup)};
  const std::uint64_t session = popup.session_id;
  Div root = div();
  root.id("history-menu-root").size_full().relative().track_focus(s.focus).font_family(popup.appearance.font_family)
      .text_size(12).line_height(1.45f).text_color(b.c.text);
  root.on_key_down(cx.listener([session](ContextMenuPopup& p, const KeyDownEvent& e, Window& w, MenuCx& vcx) {
    if (p.session_id != session || !history_menu_live(p, session)) return;
    if (e.is_held && (e.keystroke.key == "enter" || e.keystroke.key == "space")) return;
    auto name = history_menu_key_name(e);
    if (name && handle_history_menu_key(p, *name, w, vcx)) w.stop_propagation();
  }));
  auto dismiss = [session](ContextMenuPopup& p, const MouseDownEvent&, Window&, MenuCx& vcx) {
    run_history_menu_choice(p, session, HistoryActionDismiss{}, vcx);
  };
  root.on_mouse_down(MouseButton::Left, cx.listener(dismiss));
  root.on_mouse_down(MouseButton::Right, cx.listener(dismiss));
  root.child(b.main_card());
  if (s.submenu_open) root.child(b.submenu_card());
  WeakEntity<ContextMenuPopup> self = cx.weak_entity();
  root.child(canvas<int>([](Bounds, Window&, App&) { return 0; },
                         [self](Bounds, int&, Window& w, App& app) {
                           auto strong = self.upgrade();
                           if (!strong) return;
                           collect_menu_input_regions(strong->read(app), w, app);
                         })
                 .absolute()
                 .size(0));
  return root;
}

}  // namespace vantrell::ui

#include "ui/toolkit/key_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/json/json_reader.h"
#include "ui/framework/keymap.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

TEST(KeyActions, AllSeventyTwoAreRegisteredBeforeAnyApp) {
  auto names = key_action_names();
  ASSERT_EQ(names.size(), 72u);
  std::set<std::string_view> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), 72u);
  std::set<ActionTypeId> types;
  for (std::string_view name : names) {
    const ActionRegistration* r = find_action(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->name, name);
    EXPECT_FALSE(r->json_schema);
    EXPECT_TRUE(r->deprecated_aliases.empty());
    EXPECT_FALSE(r->deprecation_message);
    EXPECT_FALSE(r->documentation);
    types.insert(r->type);
  }
  EXPECT_EQ(types.size(), 72u);
}

TEST(KeyActions, BuildingIgnoresAnyJsonData) {
  for (std::string_view data : {"null", "5", "[1, 2]", R"({"a": {"b": [true]}})", R"("text")"}) {
    auto value = json::json_from_slice(data);
    ASSERT_TRUE(value);
    auto action = build_action("clip_preview::Pin", *value);
    ASSERT_TRUE(action) << data;
    EXPECT_TRUE((*action)->equals(clip_preview::Pin{}));
    EXPECT_EQ((*action)->name(), "clip_preview::Pin");
  }
}

TEST(KeyActions, SameShortNameInTwoNamespacesIsTwoActions) {
  const Action* copies[] = {new clip_search_input::Copy, new clip_multiline::Copy, new clip_preview::Copy,
                            new clip_native_canvas::Copy};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(copies[i]->equals(*copies[j]), i == j);
    EXPECT_TRUE(copies[i]->boxed_clone()->equals(*copies[i]));
  }
  EXPECT_NE(copies[0]->name(), copies[1]->name());
  for (const Action* a : copies) delete a;
  EXPECT_TRUE(clip_multiline::Up{}.equals(clip_multiline::Up{}));
}

TEST(KeyActions, BindingTablesNameRegisteredActionsInTheirContexts) {
  struct Case {
    std::span<const DefaultKeyBinding> table;
    std::size_t size;
    std::string_view prefix;
  };
  for (const Case& c : {Case{native_canvas_key_bindings(), 22, "clip_native_canvas::"},
                        Case{search_input_key_bindings(), 14, "clip_search_input::"},
                        Case{multiline_key_bindings(), 20, "clip_multiline::"},
                        Case{preview_key_bindings(), 12, "clip_preview::"}}) {
    EXPECT_EQ(c.table.size(), c.size);
    for (const DefaultKeyBinding& b : c.table) {
      EXPECT_TRUE(b.action.starts_with(c.prefix)) << b.action;
      EXPECT_NE(find_action(b.action), nullptr) << b.action;
    }
  }
  // Four actions have no key at all.
  for (std::string_view unbound :
       {"clip_search_input::Submit", "clip_search_input::Escape", "clip_preview::Close", "clip_preview::Paste"}) {
    for (auto table : {search_input_key_bindings(), preview_key_bindings()}) {
      for (const DefaultKeyBinding& b : table) EXPECT_NE(b.action, unbound);
    }
  }
}

// The history view's shape: "ClipPreview" at the root, the search input
// with "ClipSearchInput" inside it.
struct PreviewStandIn {
  FocusHandle root_focus;
  FocusHandle search_focus;
  std::vector<std::string> log;

  template <class A>
  static auto note(std::string what) {
    return [what](PreviewStandIn& p, const A&, Window&, auto&) { p.log.push_back(what); };
  }

  AnyElement render(Window&, Context<PreviewStandIn>& cx) {
    Div search = div()
                     .id("search")
                     .h(28)
                     .key_context(kSearchInputContext)
                     .track_focus(search_focus)
                     .on_action<clip_search_input::Delete>(cx.listener(note<clip_search_input::Delete>("input:Delete")))
                     .on_action<clip_search_input::Copy>(cx.listener(note<clip_search_input::Copy>("input:Copy")));
    return div()
        .id("root")
        .size_full()
        .key_context(kPreviewContext)
        .track_focus(root_focus)
        .on_action<clip_preview::Next>(cx.listener(note<clip_preview::Next>("Next")))
        .on_action<clip_preview::Previous>(cx.listener(note<clip_preview::Previous>("Previous")))
        .on_action<clip_preview::FocusSearch>(cx.listener(note<clip_preview::FocusSearch>("FocusSearch")))
        .on_action<clip_preview::Pin>(cx.listener(note<clip_preview::Pin>("Pin")))
        .on_action<clip_preview::Copy>(cx.listener(note<clip_preview::Copy>("Copy")))
        .on_action<clip_preview::Delete>(cx.listener(note<clip_preview::Delete>("Delete")))
        .on_action<clip_preview::RangeNext>(cx.listener(note<clip_preview::RangeNext>("RangeNext")))
        .on_action<clip_preview::Close>(cx.listener(note<clip_preview::Close>("Close")))
        .child(search);
  }
};

TEST(KeyActions, PreviewKeysRespectTheSearchInputFocus) {
  TestAppContext cx;
  ASSERT_TRUE(add_key_bindings(cx.app().keymap(), preview_key_bindings()));
  ASSERT_TRUE(add_key_bindings(cx.app().keymap(), search_input_key_bindings()));
  // A second input adds its table again: dispatch must not change.
  ASSERT_TRUE(add_key_bindings(cx.app().keymap(), search_input_key_bindings()));
  Entity<PreviewStandIn> view;
  Window& w = cx.open_window<PreviewStandIn>({}, [&](Window&, App& app) {
    view = app.new_entity<PreviewStandIn>([&] { return PreviewStandIn{app.focus_handle(), app.focus_handle(), {}}; });
    return view;
  });
  auto take = [&] { return std::exchange(const_cast<PreviewStandIn&>(view.read(cx.app())).log, {}); };
  using Log = std::vector<std::string>;

  view.read(cx.app()).root_focus.focus(w);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(w, "ctrl-p delete ctrl-c shift-down down up ctrl-f"));
  EXPECT_EQ(take(), (Log{"Pin", "Delete", "Copy", "RangeNext", "Next", "Previous", "FocusSearch"}));

  view.read(cx.app()).search_focus.focus(w);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(w, "ctrl-p delete ctrl-c shift-down down up ctrl-f"));
  EXPECT_EQ(take(), (Log{"input:Delete", "input:Copy", "Next", "Previous", "FocusSearch"}));

  // An action without a key still reaches its handler by name.
  ASSERT_TRUE(w.dispatch_action_by_name("clip_preview::Close").value_or(false));
  EXPECT_EQ(take(), (Log{"Close"}));
}

}  // namespace
}  // namespace vantrell::ui

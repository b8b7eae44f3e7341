#include "core/clipboard_formats/native_window_classes.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

class NativeWindowClassesTest : public ::testing::Test {
 protected:
  NativeWindowClassesTest() { reset_native_window_classes_for_tests(); }
  ~NativeWindowClassesTest() override { reset_native_window_classes_for_tests(); }
  testing::PasteDesktop desk_;
};

TEST_F(NativeWindowClassesTest, TextInputClassRegisteredOnceWithRedrawAndWindowColour) {
  register_input_text_window_class(desk_.session(), nullptr);
  ASSERT_TRUE(desk_.session().unregister_class(kInputTextWindowClass));
  register_input_text_window_class(desk_.session(), nullptr);  // not again
  EXPECT_FALSE(desk_.session().registered_class(kInputTextWindowClass));

  reset_native_window_classes_for_tests();
  register_input_text_window_class(desk_.session(), nullptr);
  auto registered = desk_.session().registered_class(kInputTextWindowClass);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->style, platform::kCsHredraw | platform::kCsVredraw);
  EXPECT_EQ(registered->cursor, 0u);
  EXPECT_EQ(registered->background_system_color, platform::kColorWindow);
}

TEST_F(NativeWindowClassesTest, ColorPickerFailureIsRememberedWithoutRetrying) {
  desk_.session().fail_next(platform::sim::SimOp::RegisterClass, 1410);
  register_color_picker_window_class(desk_.session(), nullptr);
  EXPECT_TRUE(color_picker_class_failed());
  register_color_picker_window_class(desk_.session(), nullptr);
  EXPECT_TRUE(color_picker_class_failed());
  EXPECT_FALSE(desk_.session().registered_class(kColorPickerWindowClass));

  reset_native_window_classes_for_tests();
  register_color_picker_window_class(desk_.session(), nullptr);
  EXPECT_FALSE(color_picker_class_failed());
  EXPECT_EQ(desk_.session().registered_class(kColorPickerWindowClass)->cursor, platform::kIdcCross);
}

}  // namespace
}  // namespace vantrell

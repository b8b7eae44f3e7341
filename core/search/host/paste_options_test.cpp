#include "core/search/host/paste_options.h"

#include <gtest/gtest.h>

namespace vantrell::search {
namespace {

TEST(PasteOptionsFromConfig, DelayIsAtLeastFiftyAndFlagsAreCopied) {
  ClipConfigDto clip;
  clip.use_shift_insert_to_paste_proc = "putty.exe";
  clip.paste_with_new_line = true;
  clip.plain_text_paste_by_default = true;
  for (const auto& [configured, used] : {std::pair{-5, 50}, std::pair{0, 50}, std::pair{49, 50}, std::pair{50, 50},
                                        std::pair{120, 120}}) {
    clip.default_paste_delay = configured;
    const PasteRequest options = paste_options_from_config(clip);
    EXPECT_EQ(options.paste_delay_ms, used) << configured;
    EXPECT_EQ(options.shift_insert_processes, "putty.exe");
    EXPECT_TRUE(options.append_new_line);
    EXPECT_FALSE(options.standard_text);
    EXPECT_TRUE(options.plain_text_only);
    EXPECT_FALSE(options.target.has_value());
  }
}

}  // namespace
}  // namespace vantrell::search

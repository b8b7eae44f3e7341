#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/json/json_writer.h"
#include "core/records/clip_config.h"
#include "core/records/global_settings_records.h"
#include "core/records/quick_paste_config.h"
#include "core/settings/settings_form.h"

// Every settings page, as the form builder answers it for the default
// settings, in both languages, against one reviewed file per page and
// language. VANTRELL_UPDATE_GOLDEN=1 rewrites the files.
namespace vantrell {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(SettingsFormGolden, EveryPageInBothLanguages) {
  const ClipConfigDto clip = default_clip_config();
  const QuickPasteConfig quick_paste;
  const GlobalHotkeys hotkeys;
  const GlobalSettingsBundle global;
  const settings_form::SettingsFormSources sources{clip, quick_paste, hotkeys, "D:\\VantrellData", global};
  const bool update = std::getenv("VANTRELL_UPDATE_GOLDEN") != nullptr;
  for (std::string_view page : {"clip", "trigger", "quickPaste", "global", "homeGlobal", "dataLocation", "panel",
                                "user", "menu_global", "menu_file", "textAction"}) {
    for (const auto& [language, suffix] : {std::pair{UiLanguage::Chinese, "zh"}, std::pair{UiLanguage::English, "en"}}) {
      const std::string actual = json_to_vec_pretty(settings_form::build_settings_form(page, sources, language)) + "\n";
      const std::string path = "testdata/golden/" + std::string(page) + "." + suffix + ".json";
      if (update) {
        std::ofstream(path, std::ios::binary) << actual;
        continue;
      }
      EXPECT_EQ(read_text(path), actual) << path << " (VANTRELL_UPDATE_GOLDEN=1 rewrites it)";
    }
  }
}

}  // namespace
}  // namespace vantrell

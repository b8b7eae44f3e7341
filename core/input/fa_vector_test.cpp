// Icon specs against the generated table.

#include "core/input/fa_vector.h"

#include <gtest/gtest.h>

#include <set>

#include "core/base/text.h"
#include "core/input/vector_icon_table.h"

namespace vantrell {
namespace {

std::string field(const json::Value& icon, std::string_view key) {
  const json::Value* value = icon.find(key);
  return value && value->as_string() ? *value->as_string() : std::string();
}

TEST(VectorIconTest, SpecsResolveIgnoringCaseWithTheirColour) {
  struct Case {
    std::string_view spec;
    std::string_view icon;
    std::string_view fill;
  };
  const Case cases[] = {
      {"fa:light_folderopen", "Light_FolderOpen", "#A0A0A0"},
      {"  FA: Light_PlusCircle : Warning ", "Light_PlusCircle", "#eab308"},
      {"fa:Light_Copy:#12AB9F", "Light_Copy", "#12AB9F"},
      {"fa:Solid_Cog:", "Solid_Cog", "#A0A0A0"},
      {"Regular_SquareFull:DANGER", "Regular_SquareFull", "#ef4444"},
      {"fa:Light_Folder:teal", "Light_Folder", "teal"},
  };
  for (const Case& c : cases) {
    const json::Value icon = lookup_vector_icon(c.spec);
    ASSERT_TRUE(icon.is_object()) << c.spec;
    EXPECT_EQ(field(icon, "icon"), c.icon) << c.spec;
    EXPECT_EQ(field(icon, "fill"), c.fill) << c.spec;
    EXPECT_EQ(icon.find("height")->as_i64(), 512);
    EXPECT_FALSE(field(icon, "path").empty());
  }
  const json::Value folder = lookup_vector_icon("fa:Light_FolderOpen");
  std::vector<std::string> keys;
  for (const auto& member : *folder.as_object()) keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "width", "height", "fill", "icon", "style"}));
  EXPECT_EQ(field(folder, "style"), "Light");
}

TEST(VectorIconTest, SpecsThatNameNoRowGiveNull) {
  for (std::string_view spec : {"", "   ", "fa:", "fa:  ", "fa: :Warning", ":#fff", "fa:Light_NoSuchIcon", "Folder"}) {
    EXPECT_TRUE(lookup_vector_icon(spec).is_null()) << spec;
  }
}

TEST(VectorIconTest, EveryIconTheMenusNameResolves) {
  for (std::string_view name :
       {"Light_ListOl", "Light_FolderOpen", "Light_Folder", "Light_WindowRestore", "Light_FolderPlus", "Light_Copy",
        "Light_Clipboard", "Light_TrashAlt", "Light_Cog", "Light_Times", "Light_Text", "Light_Link", "Light_Keyboard",
        "Light_Globe", "Light_Folders", "Light_Edit", "Light_Desktop", "Light_PlusCircle", "Light_NetworkWired",
        "Light_Home", "Light_Code", "Light_ArrowAltToLeft", "Solid_Cubes", "Solid_Cog", "Light_TimesCircle",
        "Light_Scroll", "Light_PaperPlane", "Light_FolderMinus", "Regular_SquareFull", "Light_Wrench",
        "Light_WindowMinimize", "Light_WindowMaximize", "Light_Thumbtack", "Light_MousePointer", "Light_MapMarker",
        "Light_InfoCircle", "Light_File", "Light_Cut", "Light_Check", "Light_Calculator", "Light_Bullhorn",
        "Light_Bookmark", "Light_ArrowsAlt", "Light_Adjust", "Light_Comment", "Light_Star", "Light_Terminal"}) {
    EXPECT_TRUE(lookup_vector_icon(std::string("fa:") + std::string(name)).is_object()) << name;
  }
}

TEST(VectorIconTest, TheTableKeepsItsShape) {
  std::set<std::string> lowered;
  std::size_t brands = 0;
  for (const VectorIcon& row : vector_icon_table()) {
    EXPECT_TRUE(lowered.insert(text::ascii_lower(row.icon)).second) << "repeated name " << row.icon;
    EXPECT_TRUE(row.icon.starts_with(std::string(row.style) + "_")) << row.icon;
    EXPECT_EQ(row.height, 512) << row.icon;
    EXPECT_GT(row.width, 0) << row.icon;
    EXPECT_FALSE(row.path.empty()) << row.icon;
    if (row.style == "Brands") ++brands;
  }
  EXPECT_GT(brands, 100u);
  // The same glyphs in three weights; brand logos only under Brands.
  EXPECT_TRUE(lookup_vector_icon("fa:Regular_FolderOpen").is_object());
  EXPECT_TRUE(lookup_vector_icon("fa:Solid_FolderOpen").is_object());
  EXPECT_TRUE(lookup_vector_icon("fa:Brands_Github").is_object());
  EXPECT_TRUE(lookup_vector_icon("fa:Light_Github").is_null());
}

}  // namespace
}  // namespace vantrell

#include "core/model/favor_kind_icon.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(DefaultFavorKindIcon, UserIconThenFolderFallback) {
  UserIcon icons;
  icons.directory = "   ";
  icons.qq_rich_text = " fa:Light_Comment ";
  icons.cmd = "fa:Light_Terminal";
  EXPECT_EQ(default_favor_kind_icon(icons, "Directory"), "fa:Light_Folder");
  EXPECT_EQ(default_favor_kind_icon(icons, "Favorites"), "fa:Light_Folder");
  EXPECT_EQ(default_favor_kind_icon(icons, "Image"), "");
  EXPECT_EQ(default_favor_kind_icon(icons, "QQRichText"), "fa:Light_Comment");
  // Kind names are exact: neither the lower-case form nor the record key's
  // own spelling picks the entry.
  EXPECT_EQ(default_favor_kind_icon(icons, "qqrichtext"), "");
  EXPECT_EQ(default_favor_kind_icon(icons, "QqRichText"), "");
  EXPECT_EQ(default_favor_kind_icon(icons, "Cmd"), "fa:Light_Terminal");
  icons.favorites = "fa:Light_Star";
  EXPECT_EQ(default_favor_kind_icon(icons, "Favorites"), "fa:Light_Star");
}

}  // namespace
}  // namespace vantrell

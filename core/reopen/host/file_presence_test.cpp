#include "core/reopen/host/file_presence.h"

#include <gtest/gtest.h>

#include "core/reopen/host/reopen_host_fixture.h"

namespace vantrell {
namespace {

TEST(FilePresence, MissingOnlyOnFixedDrivesAndNeverThroughLinksOrCloudFolders) {
  testing::ExplorerDesktop d;
  platform::FileSystem& fs = *d.sim.desktop.fs;
  platform::Volumes& volumes = *d.sim.desktop.volumes;
  d.make_folder("C:\\data\\dropbox2");
  d.make_folder("C:\\data\\linked");
  (void)fs.write_file("C:\\data\\a.txt", "x");
  ASSERT_TRUE(fs.set_extra_attributes("C:\\data\\linked", platform::kAttrReparsePoint, 0xA0000003u));
  d.make_folder("D:\\");
  volumes.set_volume("E:\\", platform::VolumeSpec{platform::kDriveRemovable});
  volumes.set_volume("F:\\", platform::VolumeSpec{platform::kDriveRemote});

  struct Case {
    const char* path;
    FilePresence answer;
  };
  const Case cases[] = {
      {"C:\\data\\a.txt", FilePresence::Present},
      {"\\\\?\\C:\\data\\a.txt", FilePresence::Present},
      {"C:\\no-such-folder\\file.txt", FilePresence::Missing},
      {"C:\\data\\dropbox2\\x.txt", FilePresence::Missing},
      {"C:\\Users\\me\\ONEDRIVE - Work\\a.txt", FilePresence::Undetermined},
      {"C:\\data\\dropbox\\x.txt", FilePresence::Undetermined},
      {"C:\\data\\iCloud Drive\\x.txt", FilePresence::Undetermined},
      {"C:\\data\\linked\\x.txt", FilePresence::Undetermined},
      {"E:\\x.txt", FilePresence::Undetermined},
      {"F:\\x.txt", FilePresence::Undetermined},
      {"\\\\server\\share\\x.txt", FilePresence::Undetermined},
      {"data\\a.txt", FilePresence::Undetermined},
      {"C:\\data\\..\\a.txt", FilePresence::Undetermined},
      {"C:\\data\\a.", FilePresence::Undetermined},
      {"C:\\data\\a.txt:stream", FilePresence::Undetermined},
  };
  for (const Case& c : cases) EXPECT_EQ(probe_local_file_presence(fs, volumes, c.path), c.answer) << c.path;
}

}  // namespace
}  // namespace vantrell

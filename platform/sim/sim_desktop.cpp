#include "platform/sim/sim_desktop.h"

#include "platform/sim/sim_session_desktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/data_protection.h"
#include "platform/fs.h"
#include "platform/host_folders.h"
#include "platform/host_processes.h"
#include "platform/named_pipes.h"
#include "platform/private_folder.h"
#include "platform/registry.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_shell_icons.h"
#include "platform/single_instance.h"
#include "platform/system_facts.h"
#include "platform/volumes.h"

namespace vantrell::platform::sim {
namespace {

constexpr std::uint64_t kShellWindow = 0x10010;
constexpr const char* kTestUserSid = "S-1-5-21-1000-1000-1000-1001";

void add_explorer(SimDesktop& out, const std::string& user_sid) {
  SimProcessSpec explorer;
  explorer.image_path = "C:\\Windows\\explorer.exe";
  explorer.token = ProcessToken{false, kIntegrityMedium, user_sid};
  out.explorer_pid = out.processes->add_process(explorer);
  out.shell->set_shell_window({kShellWindow, out.explorer_pid});
}

}  // namespace

SimDesktop make_test_desktop(const std::string& temp_root, Clock* clock) {
  SimDesktop out;
  out.root = temp_root;
  const std::string drive = temp_root + "/C";
  ::mkdir(drive.c_str(), 0700);

  FileSystem::Options fs_options;
  fs_options.drives = DriveMap();
  fs_options.drives.map_drive('C', drive);
  fs_options.current_directory = "C:\\";
  auto fs = std::make_shared<FileSystem>(std::move(fs_options));
  for (const char* folder : {"C:\\Users\\tester\\AppData\\Local", "C:\\Users\\tester\\AppData\\Roaming",
                             "C:\\Users\\tester\\Documents", "C:\\Program Files\\Vantrell", "C:\\Windows"}) {
    (void)fs->create_directory_all(folder);
  }
  (void)fs->write_file("C:\\Program Files\\Vantrell\\vantrell.exe", "");
  (void)fs->write_file("C:\\Windows\\explorer.exe", "");

  SystemFacts::Options facts;
  const std::string profile = "C:\\Users\\tester";
  (void)facts.environment.set("LOCALAPPDATA", profile + "\\AppData\\Local");
  (void)facts.environment.set("APPDATA", profile + "\\AppData\\Roaming");
  (void)facts.environment.set("USERPROFILE", profile);
  (void)facts.environment.set("COMPUTERNAME", "VANTRELL-TEST");
  facts.known_folders = {
      {KnownFolder::Profile, profile},
      {KnownFolder::Desktop, profile + "\\Desktop"},
      {KnownFolder::Documents, profile + "\\Documents"},
      {KnownFolder::Downloads, profile + "\\Downloads"},
      {KnownFolder::Pictures, profile + "\\Pictures"},
      {KnownFolder::Music, profile + "\\Music"},
      {KnownFolder::Videos, profile + "\\Videos"},
      {KnownFolder::LocalAppData, profile + "\\AppData\\Local"},
      {KnownFolder::RoamingAppData, profile + "\\AppData\\Roaming"},
  };
  facts.computer_name = "VANTRELL-TEST";
  facts.processor_count = 4;
  auto system = std::make_shared<SystemFacts>(std::move(facts));

  SimProcesses::Options process_options;
  process_options.own_token.user_sid = kTestUserSid;
  out.processes = std::make_shared<SimProcesses>(std::move(process_options));
  out.shell = std::make_shared<SimShell>();
  out.dialogs = std::make_shared<SimDialogs>();
  add_explorer(out, kTestUserSid);

  Desktop& d = out.desktop;
  d.fs = fs;
  d.system = system;
  d.processes = out.processes;
  d.registry = std::make_shared<Registry>();
  d.shell = out.shell;
  d.dialogs = out.dialogs;
  d.single_instance = std::make_shared<SingleInstance>(temp_root + "/run");
  d.named_pipes = std::make_shared<NamedPipes>(temp_root + "/run");
  d.data_protection = std::make_shared<DataProtection>(temp_root + "/keys/data-protection.key");
  d.volumes = std::make_shared<Volumes>(fs);
  out.shell_icons = std::make_shared<SimShellIcons>(fs);
  d.shell_icons = out.shell_icons;
  out.shell->attach_file_system(fs, "C:\\$Recycle.Bin");

  SimOptions session_options;
  session_options.clock = clock;
  out.session = attach_session(out, std::move(session_options));
  return out;
}

SimDesktop make_host_desktop() {
  SimDesktop out;
  auto fs = std::make_shared<FileSystem>(FileSystem::Options{});
  auto system = std::make_shared<SystemFacts>(host_system_facts(*fs));
  auto host = std::make_shared<HostProcesses>(fs, system);

  SimProcesses::Options process_options;
  process_options.own_pid = host->current_process_id();
  if (auto image = host->own_executable_path()) process_options.own_image_path = *image;
  if (auto created = host->creation_time(process_options.own_pid)) process_options.own_creation_time = *created;
  const std::string user_sid = user_sid_of_uid(::geteuid());
  // The host has no elevation: the program runs as the user's ordinary token.
  process_options.own_token = ProcessToken{false, kIntegrityMedium, user_sid};
  process_options.host = host;
  process_options.real_spawn = true;
  out.processes = std::make_shared<SimProcesses>(std::move(process_options));
  out.shell = std::make_shared<SimShell>();
  out.dialogs = std::make_shared<SimDialogs>();
  add_explorer(out, user_sid);

  const std::string profile = host_folders::data_home() + "/vantrell/sim-profile";
  const std::string runtime = default_runtime_folder();
  Desktop& d = out.desktop;
  d.fs = fs;
  d.system = system;
  d.processes = out.processes;
  d.registry = std::make_shared<Registry>(profile + "/registry.json");
  d.shell = out.shell;
  d.dialogs = out.dialogs;
  d.single_instance = std::make_shared<SingleInstance>(runtime);
  d.named_pipes = std::make_shared<NamedPipes>(runtime);
  d.data_protection = std::make_shared<DataProtection>(DataProtection::default_key_file());
  d.volumes = std::make_shared<Volumes>(fs);
  if (auto bin = fs->windows_path_of_host(profile + "/RecycleBin")) out.shell->attach_file_system(fs, *bin);
  out.shell_icons = std::make_shared<SimShellIcons>(fs);
  // The shell always has a folder icon and a generic document icon.
  out.shell_icons->set_folder_icon(SimIconImage::solid(32, 0x3C, 0xC8, 0xF8, 255));
  out.shell_icons->set_default_file_icon(SimIconImage::solid(32, 0xF0, 0xF0, 0xF0, 255));
  d.shell_icons = out.shell_icons;

  out.session = attach_session(out);
  return out;
}

}  // namespace vantrell::platform::sim

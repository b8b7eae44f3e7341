#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <thread>

#include "platform/fs.h"
#include "platform/host_folders.h"
#include "platform/system_facts.h"

namespace vantrell::platform {
namespace {

struct LocaleFacts {
  std::string_view prefix;  // language or language_TERRITORY
  std::uint16_t langid;
  std::uint32_t code_page;
};

// Longer prefixes first: the first match wins.
constexpr LocaleFacts kLocales[] = {
    {"zh_TW", 0x0404, 950}, {"zh_HK", 0x0C04, 950}, {"zh_MO", 0x1404, 950}, {"zh_SG", 0x1004, 936},
    {"zh", 0x0804, 936},    {"en_GB", 0x0809, 1252}, {"en", 0x0409, 1252},  {"ja", 0x0411, 932},
    {"ko", 0x0412, 949},    {"de", 0x0407, 1252},    {"fr", 0x040C, 1252},  {"es", 0x0C0A, 1252},
    {"it", 0x0410, 1252},   {"pt", 0x0416, 1252},    {"ru", 0x0419, 1251},
};

const LocaleFacts* facts_of(std::string_view locale) {
  for (const auto& entry : kLocales) {
    if (locale.starts_with(entry.prefix) &&
        (locale.size() == entry.prefix.size() || locale[entry.prefix.size()] == '_' ||
         locale[entry.prefix.size()] == '.' || locale[entry.prefix.size()] == '@')) {
      return &entry;
    }
  }
  return nullptr;
}

std::string host_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace

std::uint16_t langid_from_locale(std::string_view locale) {
  const auto* facts = facts_of(locale);
  return facts != nullptr ? facts->langid : kLangEnglishUs;
}

std::uint32_t ansi_code_page_from_locale(std::string_view locale) {
  const auto* facts = facts_of(locale);
  return facts != nullptr ? facts->code_page : kCodePageWestern;
}

SystemFacts::Options host_system_facts(const FileSystem& fs) {
  SystemFacts::Options options;
  options.environment = Environment::from_host();

  auto windows = [&](const std::string& host) { return fs.windows_path_of_host(host); };
  const std::string home = host_folders::home();
  auto put = [&](KnownFolder folder, const std::string& host) {
    if (auto path = windows(host)) options.known_folders[folder] = *path;
  };
  put(KnownFolder::Profile, home);
  put(KnownFolder::Desktop, home + "/Desktop");
  put(KnownFolder::Documents, home + "/Documents");
  put(KnownFolder::Downloads, home + "/Downloads");
  put(KnownFolder::Pictures, home + "/Pictures");
  put(KnownFolder::Music, home + "/Music");
  put(KnownFolder::Videos, home + "/Videos");
  put(KnownFolder::RoamingAppData, host_folders::config_home());

  auto local = options.environment.get("LOCALAPPDATA");
  if (local && !local->empty()) {
    options.known_folders[KnownFolder::LocalAppData] = *local;
  } else if (auto path = windows(host_folders::data_home())) {
    options.known_folders[KnownFolder::LocalAppData] = *path;
    (void)options.environment.set("LOCALAPPDATA", *path);
  }

  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
    // Windows computer names are upper case.
    options.computer_name = name;
    for (auto& c : options.computer_name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (!options.environment.contains("COMPUTERNAME")) {
    (void)options.environment.set("COMPUTERNAME", options.computer_name);
  }
  // The host's root is drive C:, the system drive.
  if (!options.environment.contains("SystemDrive")) (void)options.environment.set("SystemDrive", "C:");

  std::string locale = host_locale();
  options.ui_language = langid_from_locale(locale);
  options.ansi_code_page = ansi_code_page_from_locale(locale);
  unsigned count = std::thread::hardware_concurrency();
  options.processor_count = count == 0 ? 1 : count;
  return options;
}

}  // namespace vantrell::platform

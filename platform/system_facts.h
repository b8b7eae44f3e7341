#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/failure_plan.h"
#include "platform/win32_error.h"

namespace vantrell::platform {

class FileSystem;

// Folders SHGetKnownFolderPath names.
enum class KnownFolder {
  Profile,
  Desktop,
  Documents,
  Downloads,
  Pictures,
  Music,
  Videos,
  LocalAppData,
  RoamingAppData,
};

// Language identifiers (LANGID): the primary language is the low 10 bits.
inline constexpr std::uint16_t kLangEnglishUs = 0x0409;
inline constexpr std::uint16_t kLangChineseSimplified = 0x0804;
inline constexpr std::uint16_t kPrimaryLangChinese = 0x04;
inline std::uint16_t primary_language(std::uint16_t langid) { return langid & 0x3FF; }

// ANSI code pages (the value of CP_ACP) and UTF-8.
inline constexpr std::uint32_t kCodePageWestern = 1252;
inline constexpr std::uint32_t kCodePageSimplifiedChinese = 936;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

enum class SystemOp { RandomBytes, ComputerName };

// Facts about the machine and the user that the program reads: the
// environment, known folders, the UI language, the computer name, the
// processor count, the cryptographic random source, the ANSI code page and
// the light or dark appearance.
// Production takes them from the host (host_system_facts); tests set them.
// Thread-safe.
class SystemFacts {
 public:
  struct Options {
    Environment environment;
    // Known folders as Windows paths; a missing entry cannot be given.
    std::map<KnownFolder, std::string> known_folders;
    std::uint16_t ui_language = kLangEnglishUs;
    std::string computer_name = "VANTRELL-PC";
    std::uint32_t processor_count = 1;
    std::uint32_t ansi_code_page = kCodePageWestern;
    // The user's choice of dark colours for programs.
    bool apps_use_dark_theme = false;
  };

  explicit SystemFacts(Options options);

  Environment& environment() { return environment_; }

  // SHGetKnownFolderPath with KF_FLAG_DONT_VERIFY: the folder's path, not
  // checked for existence; the HRESULT of ERROR_FILE_NOT_FOUND when the
  // folder is not defined, or the failure a test set.
  std::expected<std::string, HResult> known_folder_path(KnownFolder folder) const;
  void set_known_folder(KnownFolder folder, std::string windows_path);
  // The next and later reads of `folder` fail with `failure`.
  void fail_known_folder(KnownFolder folder, HResult failure);

  // GetUserDefaultUILanguage.
  std::uint16_t ui_language() const;
  void set_ui_language(std::uint16_t langid);

  // GetComputerNameW.
  Win32Result<std::string> computer_name();
  void set_computer_name(std::string name);

  // Logical processors, at least 1.
  std::uint32_t processor_count() const;
  void set_processor_count(std::uint32_t count);

  // GetACP.
  std::uint32_t ansi_code_page() const;
  void set_ansi_code_page(std::uint32_t code_page);

  // Whether the user chose dark colours for programs (the system's light or
  // dark appearance). Read anew whenever asked, so a change shows at once.
  bool apps_use_dark_theme() const;
  void set_apps_use_dark_theme(bool dark);

  // Fills `out` from the operating system's cryptographic random source.
  Win32Status random_bytes(std::span<std::byte> out);

  FailurePlan<SystemOp>& failures() { return failures_; }

 private:
  mutable std::mutex mutex_;
  Environment environment_;
  std::map<KnownFolder, std::string> known_folders_;
  std::map<KnownFolder, HResult> known_folder_failures_;
  std::uint16_t ui_language_;
  std::string computer_name_;
  std::uint32_t processor_count_;
  std::uint32_t ansi_code_page_;
  bool apps_use_dark_theme_;
  FailurePlan<SystemOp> failures_;
};

// The host's facts: its environment (with LOCALAPPDATA, COMPUTERNAME and
// SystemDrive added when the host does not set them, as every Windows
// session has them), its XDG folders spelled as Windows paths through `fs`,
// the language and code page of its locale, its host name and processor
// count.
SystemFacts::Options host_system_facts(const FileSystem& fs);

// The language and ANSI code page that a POSIX locale name ("zh_CN.UTF-8",
// "en_US", "C") stands for.
std::uint16_t langid_from_locale(std::string_view locale);
std::uint32_t ansi_code_page_from_locale(std::string_view locale);

}  // namespace vantrell::platform

#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/failure_plan.h"

namespace vantrell::platform::sim {

// The steps of a picker a test can make fail (`failures().fail_next`).
enum class DialogStep {
  CoInitialize,
  Create,
  GetOptions,
  SetOptions,
  SetTitle,
  SetFolder,
  SetFileName,
  SetFileTypes,
  Show,
  GetResults,
  GetCount,
  GetItemAt,
  GetDisplayName,
  MessageBox,
};

// One chosen item of a scripted file pick.
struct PickedItem {
  // Nothing: the path call succeeds without a string.
  std::optional<std::u16string> display_name;
  HResult item_failure = kSOk;  // GetItemAt
  HResult name_failure = kSOk;  // GetDisplayName

  static PickedItem path(std::string_view utf8);
};

// What a file dialog was given before it was shown.
struct FileDialogRecord {
  std::uint32_t options = 0;
  std::string title;
  std::optional<std::string> folder;
  std::optional<std::string> file_name;
  std::vector<FileTypeFilter> file_types;
  std::uint64_t owner = 0;
  bool shown = false;
};

// Scripted dialogs: each picker or message box takes the next queued answer
// of its kind; with none queued a picker is dismissed (cancelled) and a
// message box answers No (Yes/No boxes) or OK. Everything each dialog
// received is recorded.
class SimDialogs final : public Dialogs {
 public:
  SimDialogs();
  ~SimDialogs() override;

  HResult co_initialize_sta() override;
  void co_uninitialize() override;
  std::expected<std::unique_ptr<FileOpenDialog>, HResult> create_file_open_dialog() override;
  FolderBrowseResult browse_for_folder(const FolderBrowseRequest& request) override;
  int message_box(const MessageBoxRequest& request) override;

  // --- script ---
  void queue_file_pick(const std::vector<std::string>& paths);
  void queue_file_pick_items(std::vector<PickedItem> items);
  void queue_file_cancel();
  void queue_folder_pick(std::string_view path);
  void queue_folder_cancel();
  void queue_folder_unreadable();
  void queue_message_box_answer(int answer);
  FailurePlan<DialogStep, HResult>& failures();
  // Called when a picker is shown and before its answer is taken, so that a
  // driver (the control socket) can queue the answer at that moment.
  void set_on_show(std::function<void(const FileDialogRecord&)> hook);

  // --- records ---
  std::vector<FileDialogRecord> file_dialogs() const;
  std::vector<FolderBrowseRequest> folder_browses() const;
  std::vector<MessageBoxRequest> message_boxes() const;
  // Apartments the calling thread holds (initialisations not yet undone).
  int apartment_depth() const;
  // File dialog objects not yet released.
  int live_dialogs() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vantrell::platform::sim

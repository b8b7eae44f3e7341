#include "platform/sim/sim_dialogs.h"

#include "core/base/text.h"

namespace vantrell::platform::sim {

struct FilePick {
  bool cancelled = true;
  std::vector<PickedItem> items;
};

struct SimDialogs::State {
  mutable std::mutex mutex;
  std::deque<FilePick> file_answers;
  std::deque<FolderBrowseResult> folder_answers;
  std::deque<int> message_box_answers;
  FailurePlan<DialogStep, HResult> failures;
  std::function<void(const FileDialogRecord&)> on_show;
  std::vector<FileDialogRecord> file_dialogs;
  std::vector<FolderBrowseRequest> folder_browses;
  std::vector<MessageBoxRequest> message_boxes;
  std::map<std::thread::id, int> apartments;
  int live_dialogs = 0;
};

namespace {

class SimFileOpenDialog final : public FileOpenDialog {
 public:
  explicit SimFileOpenDialog(std::shared_ptr<SimDialogs::State> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->live_dialogs;
    index_ = state_->file_dialogs.size();
    state_->file_dialogs.emplace_back();
  }
  ~SimFileOpenDialog() override {
    std::lock_guard lock(state_->mutex);
    --state_->live_dialogs;
  }

  std::expected<std::uint32_t, HResult> get_options() override {
    if (auto failure = state_->failures.take(DialogStep::GetOptions)) return std::unexpected(*failure);
    std::lock_guard lock(state_->mutex);
    return state_->file_dialogs[index_].options;
  }
  HResult set_options(std::uint32_t options) override {
    return step(DialogStep::SetOptions, [&](FileDialogRecord& r) { r.options = options; });
  }
  HResult set_title(std::string_view title) override {
    return step(DialogStep::SetTitle, [&](FileDialogRecord& r) { r.title = std::string(title); });
  }
  HResult set_folder(std::string_view folder) override {
    return step(DialogStep::SetFolder, [&](FileDialogRecord& r) { r.folder = std::string(folder); });
  }
  HResult set_file_name(std::string_view name) override {
    return step(DialogStep::SetFileName, [&](FileDialogRecord& r) { r.file_name = std::string(name); });
  }
  HResult set_file_types(std::span<const FileTypeFilter> types) override {
    return step(DialogStep::SetFileTypes,
                [&](FileDialogRecord& r) { r.file_types.assign(types.begin(), types.end()); });
  }

  HResult show(std::uint64_t owner) override {
    if (auto failure = state_->failures.take(DialogStep::Show)) return *failure;
    FileDialogRecord snapshot;
    std::function<void(const FileDialogRecord&)> hook;
    {
      std::lock_guard lock(state_->mutex);
      auto& r = state_->file_dialogs[index_];
      r.owner = owner;
      r.shown = true;
      snapshot = r;
      hook = state_->on_show;
    }
    if (hook) hook(snapshot);
    std::lock_guard lock(state_->mutex);
    if (!state_->file_answers.empty()) {
      pick_ = std::move(state_->file_answers.front());
      state_->file_answers.pop_front();
    }
    return pick_.cancelled ? kHResultCancelled : kSOk;
  }

  HResult get_results() override {
    if (auto failure = state_->failures.take(DialogStep::GetResults)) return *failure;
    return pick_.cancelled ? kEFail : kSOk;
  }
  std::expected<std::uint32_t, HResult> get_count() override {
    if (auto failure = state_->failures.take(DialogStep::GetCount)) return std::unexpected(*failure);
    return static_cast<std::uint32_t>(pick_.items.size());
  }
  HResult get_item_at(std::uint32_t index) override {
    if (auto failure = state_->failures.take(DialogStep::GetItemAt)) return *failure;
    if (index >= pick_.items.size()) return kEInvalidArg;
    return pick_.items[index].item_failure;
  }
  std::expected<std::optional<std::u16string>, HResult> get_display_name(std::uint32_t index) override {
    if (auto failure = state_->failures.take(DialogStep::GetDisplayName)) return std::unexpected(*failure);
    if (index >= pick_.items.size()) return std::unexpected(kEInvalidArg);
    const auto& item = pick_.items[index];
    if (!hresult_succeeded(item.name_failure)) return std::unexpected(item.name_failure);
    return item.display_name;
  }

 private:
  template <class F>
  HResult step(DialogStep which, F&& apply) {
    if (auto failure = state_->failures.take(which)) return *failure;
    std::lock_guard lock(state_->mutex);
    apply(state_->file_dialogs[index_]);
    return kSOk;
  }

  std::shared_ptr<SimDialogs::State> state_;
  std::size_t index_ = 0;
  FilePick pick_;
};

}  // namespace

PickedItem PickedItem::path(std::string_view utf8) {
  PickedItem item;
  item.display_name = text::utf8_to_utf16(utf8);
  return item;
}

SimDialogs::SimDialogs() : state_(std::make_shared<State>()) {}
SimDialogs::~SimDialogs() = default;

HResult SimDialogs::co_initialize_sta() {
  if (auto failure = state_->failures.take(DialogStep::CoInitialize)) return *failure;
  std::lock_guard lock(state_->mutex);
  int& depth = state_->apartments[std::this_thread::get_id()];
  return depth++ == 0 ? kSOk : kSFalse;
}

void SimDialogs::co_uninitialize() {
  std::lock_guard lock(state_->mutex);
  auto it = state_->apartments.find(std::this_thread::get_id());
  if (it == state_->apartments.end()) return;
  if (--it->second <= 0) state_->apartments.erase(it);
}

std::expected<std::unique_ptr<FileOpenDialog>, HResult> SimDialogs::create_file_open_dialog() {
  if (auto failure = state_->failures.take(DialogStep::Create)) return std::unexpected(*failure);
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->apartments.contains(std::this_thread::get_id())) return std::unexpected(kCoENotInitialized);
  }
  return std::make_unique<SimFileOpenDialog>(state_);
}

FolderBrowseResult SimDialogs::browse_for_folder(const FolderBrowseRequest& request) {
  std::function<void(const FileDialogRecord&)> hook;
  {
    std::lock_guard lock(state_->mutex);
    state_->folder_browses.push_back(request);
    hook = state_->on_show;
  }
  if (hook) {
    FileDialogRecord record;
    record.options = kFosPickFolders;
    record.title = request.title;
    record.folder = request.initial_selection;
    record.owner = request.owner;
    record.shown = true;
    hook(record);
  }
  std::lock_guard lock(state_->mutex);
  if (state_->folder_answers.empty()) return FolderBrowseResult{true, false, {}};
  auto answer = std::move(state_->folder_answers.front());
  state_->folder_answers.pop_front();
  return answer;
}

int SimDialogs::message_box(const MessageBoxRequest& request) {
  if (state_->failures.take(DialogStep::MessageBox)) return 0;
  std::lock_guard lock(state_->mutex);
  state_->message_boxes.push_back(request);
  if (!state_->message_box_answers.empty()) {
    int answer = state_->message_box_answers.front();
    state_->message_box_answers.pop_front();
    return answer;
  }
  return (request.style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
}

void SimDialogs::queue_file_pick(const std::vector<std::string>& paths) {
  std::vector<PickedItem> items;
  for (const auto& path : paths) items.push_back(PickedItem::path(path));
  queue_file_pick_items(std::move(items));
}

void SimDialogs::queue_file_pick_items(std::vector<PickedItem> items) {
  std::lock_guard lock(state_->mutex);
  state_->file_answers.push_back({false, std::move(items)});
}

void SimDialogs::queue_file_cancel() {
  std::lock_guard lock(state_->mutex);
  state_->file_answers.push_back({true, {}});
}

void SimDialogs::queue_folder_pick(std::string_view path) {
  std::lock_guard lock(state_->mutex);
  std::u16string units = text::utf8_to_utf16(path);
  if (units.size() > 259) units.resize(259);  // the 260-unit buffer with its NUL
  state_->folder_answers.push_back({false, false, std::move(units)});
}

void SimDialogs::queue_folder_cancel() {
  std::lock_guard lock(state_->mutex);
  state_->folder_answers.push_back({true, false, {}});
}

void SimDialogs::queue_folder_unreadable() {
  std::lock_guard lock(state_->mutex);
  state_->folder_answers.push_back({false, true, {}});
}

void SimDialogs::queue_message_box_answer(int answer) {
  std::lock_guard lock(state_->mutex);
  state_->message_box_answers.push_back(answer);
}

FailurePlan<DialogStep, HResult>& SimDialogs::failures() { return state_->failures; }

void SimDialogs::set_on_show(std::function<void(const FileDialogRecord&)> hook) {
  std::lock_guard lock(state_->mutex);
  state_->on_show = std::move(hook);
}

std::vector<FileDialogRecord> SimDialogs::file_dialogs() const {
  std::lock_guard lock(state_->mutex);
  return state_->file_dialogs;
}

std::vector<FolderBrowseRequest> SimDialogs::folder_browses() const {
  std::lock_guard lock(state_->mutex);
  return state_->folder_browses;
}

std::vector<MessageBoxRequest> SimDialogs::message_boxes() const {
  std::lock_guard lock(state_->mutex);
  return state_->message_boxes;
}

int SimDialogs::apartment_depth() const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->apartments.find(std::this_thread::get_id());
  return it == state_->apartments.end() ? 0 : it->second;
}

int SimDialogs::live_dialogs() const {
  std::lock_guard lock(state_->mutex);
  return state_->live_dialogs;
}

}  // namespace vantrell::platform::sim

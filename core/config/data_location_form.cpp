#include <utility>

#include "core/base/text.h"
#include "core/config/data_location.h"
#include "core/config/json_members.h"

// The settings page "dataLocation": pick another data folder, go back to the
// default, or switch to the earlier edition's folder. The choice is recorded
// and the program restarts; existing data is never moved or copied.
namespace vantrell {

Result<DataLocationOutcome> apply_data_location_form(const DataLocationIo& io, const DataLocationContext& context,
                                                     const json::Value& values, std::string_view current_root,
                                                     const DataFolderChangeHost& host) {
  const json::Object* object = values.as_object();
  if (!object) return DataLocationOutcome::Unchanged;

  bool legacy = false;
  if (const json::Value* flag = config_detail::first_value(*object, "useLegacyDataRoot")) {
    if (!flag->is_bool()) return fail(Error::other("旧版数据目录选项必须是布尔值。"));
    legacy = *flag->as_bool();
  }
  const json::Value* folder_value = nullptr;
  for (std::string_view key : {"dataFolder", "overrideDataRoot", "DataRoot"}) {
    if ((folder_value = config_detail::first_value(*object, key))) break;
  }
  if (!folder_value && !legacy) return DataLocationOutcome::Unchanged;
  if (context.env_override) return fail(Error::other("环境变量已覆盖数据路径，无法在界面修改。"));

  // The new choice: a folder, or nothing for the default folder.
  std::optional<std::string> choice;
  if (legacy) {
    VANTRELL_ASSIGN_OR_RETURN(auto earlier, find_legacy_data_root(io, context));
    if (!earlier) return fail(Error::other("没有检测到含 userdata.db 的旧版数据目录。"));
    if (is_same_data_folder(io.fs, context, *earlier, current_root)) return DataLocationOutcome::Unchanged;
    choice = std::move(*earlier);
  } else {
    const std::string* text = folder_value->as_string();
    if (!text) return fail(Error::other("数据文件夹必须是路径文本。"));
    std::string_view trimmed = text::trim(*text);
    if (!trimmed.empty()) {
      VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, trimmed));
      choice = std::move(valid);
    }
  }

  VANTRELL_ASSIGN_OR_RETURN(auto config, read_data_root_config(io.fs, context));
  std::optional<std::string> custom;
  if (config && !config->use_default) custom = config->path;

  if (!choice && !custom) return DataLocationOutcome::Unchanged;
  if (choice && custom) {
    auto current = validate_data_folder(io.fs, context, *custom);
    if (current && paths_equal(*current, *choice)) return DataLocationOutcome::Unchanged;
  }

  if (!host.confirm_change || !host.confirm_change()) return DataLocationOutcome::Cancelled;
  if (legacy) {
    VANTRELL_TRY(require_legacy_database(io.fs, *choice));
  }
  VANTRELL_TRY(write_data_root_config(io, context, choice));

  if (!host.restart) return DataLocationOutcome::SavedWithoutRestart;
  auto restarting = host.restart();
  if (!restarting) {
    return fail(Error::other("数据位置已保存，但重启失败，当前程序继续使用原位置。请手动重启。" +
                             restarting.error().message));
  }
  return *restarting ? DataLocationOutcome::SavedAndRestarting : DataLocationOutcome::SavedWithoutRestart;
}

}  // namespace vantrell

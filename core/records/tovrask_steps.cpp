#include "core/records/tovrask_steps.h"

#include <array>

#include "core/base/text.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

constexpr std::string_view kDefaultIcon = "fa:Light_ListOl";
constexpr std::string_view kUnnamedStep = "步骤";
constexpr std::string_view kJsonPreview = "Tovrask 步骤";
constexpr std::size_t kMaxPreviewLines = 4;
constexpr std::size_t kMaxVariableNames = 12;
constexpr std::size_t kMaxFallbackScalars = 80;

struct StepRunner {
  std::string_view key;
  std::string_view label;
  std::string_view icon;
};

constexpr std::array<StepRunner, 13> kStepRunners = {{
    {"sys:assign", "赋值", "fa:Light_Edit:#6aaded"},
    {"sys:notify", "提示消息", "fa:Light_Bullhorn:#6aaded"},
    {"sys:msgbox", "弹窗提示或确认", "fa:Light_ListOl"},
    {"sys:csscript", "运行C#代码", "fa:Light_Scroll:#6aaded"},
    {"sys:keyinput", "模拟按键A（录入）", "fa:Light_Keyboard:#6aaded"},
    {"sys:sendkeys", "模拟按键B（参数）", "fa:Light_Keyboard:#6aaded"},
    {"sys:runscript", "运行脚本", "fa:Light_Scroll:#6aaded"},
    {"sys:subprogram", "运行子程序", "fa:Solid_Cubes:#3196F4"},
    {"sys:getsysinfo", "获取系统或动作信息", "fa:Light_Cog:#6aaded"},
    {"sys:numcompare", "比较数字", "fa:Light_Calculator:#6aaded"},
    {"sys:keyoperation", "按键操作", "fa:Light_Keyboard:#6aaded"},
    {"sys:waitkeyboard", "等待按键", "fa:Light_Keyboard:#6aaded"},
    {"sys:evalexpression", "执行表达式", "fa:Light_Code"},
}};

const StepRunner* find_runner(std::string_view folded_key) {
  for (const auto& runner : kStepRunners) {
    if (runner.key == folded_key) return &runner;
  }
  return nullptr;
}

// The value under `first`, or under `second` only when `first` is absent
// (a present key of the wrong type does not fall back).
const json::Value* member(const json::Object& object, std::string_view first, std::string_view second) {
  if (const json::Value* v = object.find(first)) return v;
  return object.find(second);
}

const std::string* text_member(const json::Object& object, std::string_view first, std::string_view second) {
  const json::Value* v = member(object, first, second);
  return v ? v->as_string() : nullptr;
}

const json::Array* array_member(const json::Object& object, std::string_view first, std::string_view second) {
  const json::Value* v = member(object, first, second);
  return v ? v->as_array() : nullptr;
}

bool disabled_flag(const json::Object& step) {
  const json::Value* v = member(step, "Disabled", "disabled");
  const bool* flag = v ? v->as_bool() : nullptr;
  return flag && *flag;
}

}  // namespace

std::string steps_stats_label(const StepsSummary& summary) {
  return std::to_string(summary.step_count) + " 步 · " + std::to_string(summary.variable_count) + " 变量";
}

StepsSummary empty_steps_summary() { return StepsSummary{}; }

std::int32_t count_action_steps(const json::Array& steps) {
  std::uint32_t count = 0;
  for (const auto& entry : steps) {
    const json::Object* step = entry.as_object();
    if (!step || disabled_flag(*step)) continue;
    count += 1;
    if (const json::Array* branch = array_member(*step, "IfSteps", "ifSteps")) {
      count += static_cast<std::uint32_t>(count_action_steps(*branch));
    }
    if (const json::Array* branch = array_member(*step, "ElseSteps", "elseSteps")) {
      count += static_cast<std::uint32_t>(count_action_steps(*branch));
    }
  }
  return static_cast<std::int32_t>(count);
}

StepPreviewLine step_presentation(const json::Object& step) {
  StepPreviewLine line;
  const std::string* runner_key = text_member(step, "StepRunnerKey", "stepRunnerKey");
  const std::string_view key = runner_key ? text::trim(*runner_key) : std::string_view();
  const StepRunner* runner = nullptr;
  if (key.empty()) {
    line.title = kUnnamedStep;
  } else {
    runner = find_runner(text::ascii_lower(key));
    line.title = runner ? std::string(runner->label) : std::string(key);
  }

  line.summary = line.title;
  const json::Value* params = member(step, "inputParams", "InputParams");
  if (const json::Object* object = params ? params->as_object() : nullptr) {
    if (const std::string* own = text_member(*object, "summary", "Summary")) {
      if (const std::string_view trimmed = text::trim(*own); !trimmed.empty()) line.summary = trimmed;
    }
  }

  line.disabled = disabled_flag(step);
  if (line.summary == line.title) {
    line.display_text = line.title;
  } else {
    line.summary_suffix = ": " + line.summary;
    line.display_text = line.title + line.summary_suffix;
  }

  const std::string* icon = text_member(step, "Icon", "icon");
  if (const std::string_view own_icon = icon ? text::trim(*icon) : std::string_view(); !own_icon.empty()) {
    line.icon = own_icon;
  } else {
    line.icon = runner ? runner->icon : kDefaultIcon;
  }
  return line;
}

StepsSummary summarize_action_steps(std::string_view document) {
  StepsSummary summary = empty_steps_summary();
  if (text::is_blank(document)) return summary;
  const auto parsed = json::json_from_slice(document);
  if (!parsed) {
    summary.preview_text = fallback_steps_preview(document);
    return summary;
  }

  static const json::Array kNone;
  const json::Array* steps = &kNone;
  const json::Array* variables = &kNone;
  if (const json::Object* root = parsed->as_object()) {
    if (const json::Array* a = array_member(*root, "Steps", "steps")) steps = a;
    if (const json::Array* a = array_member(*root, "Variables", "variables")) variables = a;
  }

  summary.step_count = count_action_steps(*steps);
  summary.variable_count = variables->size();
  for (const auto& entry : *steps) {
    if (summary.preview_lines.size() == kMaxPreviewLines) break;
    if (const json::Object* step = entry.as_object()) summary.preview_lines.push_back(step_presentation(*step));
  }

  if (!summary.preview_lines.empty() || summary.step_count != 0) {
    std::string& preview = summary.preview_text;
    for (const auto& line : summary.preview_lines) {
      if (!preview.empty()) preview += '\n';
      preview += line.display_text;
    }
    if (static_cast<std::int64_t>(summary.preview_lines.size()) < summary.step_count) {
      preview += "\n\u2026 共 " + std::to_string(summary.step_count) + " 步";
    }
    std::vector<std::string_view> names;
    for (const auto& entry : *variables) {
      if (names.size() == kMaxVariableNames) break;
      const json::Object* variable = entry.as_object();
      const std::string* key = variable ? text_member(*variable, "Key", "key") : nullptr;
      if (key && !key->empty()) names.push_back(*key);
    }
    if (!names.empty()) {
      preview += "\n变量: ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) preview += "  ";
        preview += names[i];
      }
    }
  }

  const std::string_view first_icon =
      summary.preview_lines.empty() ? std::string_view() : text::trim(summary.preview_lines.front().icon);
  if (!first_icon.empty()) {
    summary.primary_icon = first_icon;
  } else if (summary.step_count >= 1) {
    summary.primary_icon = kDefaultIcon;
  }
  return summary;
}

std::string fallback_steps_preview(std::string_view document) {
  const std::string_view start = text::trim_start(document);
  if (start.starts_with('{') || start.starts_with('[')) return std::string(kJsonPreview);
  std::string_view line = document.substr(0, document.find('\n'));
  if (line.size() < document.size() && line.ends_with('\r')) line.remove_suffix(1);
  line = text::trim(line);
  if (text::scalar_count(line) <= kMaxFallbackScalars) return std::string(line);
  return std::string(text::take_scalars(line, kMaxFallbackScalars)) + "...";
}

std::string action_steps_preview_text(std::string_view document) {
  std::string preview = summarize_action_steps(document).preview_text;
  if (!preview.empty()) return preview;
  return fallback_steps_preview(document);
}

}  // namespace vantrell

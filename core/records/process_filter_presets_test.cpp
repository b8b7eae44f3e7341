#include "core/records/process_filter_presets.h"

#include <gtest/gtest.h>

namespace vantrell::process_filter_presets {
namespace {

std::string presets_error(std::string_view text) {
  auto r = read_presets_source_json(text);
  return r ? std::string("(read)") : r.error().message;
}

TEST(ProcessFilterPresets, PresetForms) {
  auto presets = read_presets_source_json(R"([{"id":"p","includeExeNames":["a.exe"],"color":"red"},["q","Q",[]]])");
  ASSERT_TRUE(presets.has_value()) << presets.error().message;
  EXPECT_EQ(presets->front(), (Preset{"p", "", {"a.exe"}}));
  EXPECT_EQ(presets->back(), (Preset{"q", "Q", {}}));
  EXPECT_EQ(json::to_text(presets->front()), R"({"id":"p","displayName":"","includeExeNames":["a.exe"]})");

  EXPECT_EQ(presets_error(R"([{"id":"p","id":"q","includeExeNames":[]}])"), "duplicate field `id` at line 1 column 15");
  EXPECT_EQ(presets_error(R"([{"id":"p","x":1,"x":2,"includeExeNames":[]}])"), "(read)");
  EXPECT_EQ(presets_error(R"([{"ID":"p","includeExeNames":[]}])"), "missing field `id` at line 1 column 32");
  EXPECT_EQ(presets_error(R"([{"id":"p","x":tru}])"), "expected ident at line 1 column 19");
  EXPECT_EQ(presets_error(R"([["p","P"]])"), "invalid length 2, expected struct Preset with 3 elements at line 1 column 10");
  EXPECT_EQ(presets_error(R"([["p"]])"), "invalid length 2, expected struct Preset with 3 elements at line 1 column 6");
  EXPECT_EQ(presets_error(R"([[]])"), "invalid length 0, expected struct Preset with 3 elements at line 1 column 3");
  EXPECT_EQ(presets_error(R"([] x)"), "trailing characters at line 1 column 4");
  EXPECT_EQ(presets_error(R"({})"), "invalid type: map, expected a sequence at line 1 column 1");
}

TEST(ProcessFilterPresets, StoredDocument) {
  const Document doc{1, "r5", {{"p", "P", {"a.exe"}}}, {"gone"}, {{"https://old", R"([{"id":"x"}])"}}};
  const std::string text = write_document(doc);
  EXPECT_EQ(text,
            R"({"version":1,"revision":"r5","presets":[{"id":"p","displayName":"P","includeExeNames":["a.exe"]}],)"
            R"("deletedIds":["gone"],"imports":[{"origin":"https://old","sourceJson":"[{\"id\":\"x\"}]"}]})");
  EXPECT_EQ(read_document(text), doc);
  EXPECT_EQ(read_document(R"({"version":1.0,"revision":"r","presets":[],"deletedIds":[],"imports":[]})").error().message,
            "invalid type: floating point `1.0`, expected u32 at line 1 column 14");
  EXPECT_EQ(read_document(R"({"version":2,"revision":"r","presets":[],"deletedIds":[],"imports":[]})")->version, 2u);
  EXPECT_EQ(read_document(R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":null})").error().message,
            "invalid type: null, expected a sequence at line 1 column 71");
  EXPECT_EQ(read_document(R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":[{"sourceJson":[]}]})")
                .error()
                .message,
            "invalid type: sequence, expected a string at line 1 column 83");
  EXPECT_EQ(read_document(R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":[{}]})").error().message,
            "missing field `origin` at line 1 column 70");
  EXPECT_EQ(read_document(R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":[["o","[]"]]})")->imports,
            (std::vector<LegacyImport>{{"o", "[]"}}));
  EXPECT_EQ(read_document(R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":[["o"]]})").error().message,
            "invalid length 1, expected struct LegacyImport with 2 elements at line 1 column 73");
}

TEST(ProcessFilterPresets, WriteRequestsRefuseUnknownKeys) {
  auto save = read_save_request(*json::json_from_slice(R"({"expectedRevision":"r","presets":[["p","",["a.exe"]]]})"));
  ASSERT_TRUE(save.has_value()) << save.error().message;
  EXPECT_EQ(save->presets.front().include_exe_names, std::vector<std::string>{"a.exe"});
  EXPECT_EQ(read_save_request(*json::json_from_slice(R"({"expectedRevision":"r","presets":[],"force":true})")).error().message,
            "unknown field `force`, expected `expectedRevision` or `presets`");
  EXPECT_EQ(read_save_request(*json::json_from_slice(R"({"expectedRevision":1,"presets":[]})")).error().message,
            "invalid type: integer `1`, expected a string");
  EXPECT_EQ(read_import_request(*json::json_from_slice(R"({"origin":"o","x":1})")).error().message,
            "unknown field `x`, expected one of `expectedRevision`, `origin`, `sourceJson`");
  auto import = read_import_request(*json::json_from_slice(R"(["r","o","[]"])"));
  EXPECT_EQ(*import, (ImportRequest{"r", "o", "[]"}));
}

}  // namespace
}  // namespace vantrell::process_filter_presets

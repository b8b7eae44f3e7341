#pragma once

#include <type_traits>

#include "core/json/json_record.h"
#include "ui/toolkit/design_tokens.h"

// The field tables of the design records. Floats accept any JSON number,
// narrowed to 32 bits (beyond the float range: infinite); integers accept
// only integer literals within their width.
namespace vantrell::ui {

struct F32Codec {
  static constexpr std::string_view kExpecting = "f32";
  static Status read(json::Reader& r, float& out);
  static Status from_value(const json::Value& v, float& out);
  static void write(json::Writer& w, float f);
  static json::Value to_value(float f);
};

// The shortest decimal text that reads back to `f` as a 32-bit float, with a
// fraction on whole values ("36.0"); nothing when `f` is not finite.
std::optional<std::string> format_f32(float f);

const json::RecordCodec<WindowTokens>& json_record_codec(std::type_identity<WindowTokens>);
const json::RecordCodec<TypographyTokens>& json_record_codec(std::type_identity<TypographyTokens>);
const json::RecordCodec<LayoutTokens>& json_record_codec(std::type_identity<LayoutTokens>);
const json::RecordCodec<TitlebarSearchTokens>& json_record_codec(std::type_identity<TitlebarSearchTokens>);
const json::RecordCodec<KeyboardPasteIndexTokens>& json_record_codec(std::type_identity<KeyboardPasteIndexTokens>);
const json::RecordCodec<TarnixTokens>& json_record_codec(std::type_identity<TarnixTokens>);
const json::RecordCodec<FileBrowserTokens>& json_record_codec(std::type_identity<FileBrowserTokens>);
const json::RecordCodec<SettingsTokens>& json_record_codec(std::type_identity<SettingsTokens>);
const json::RecordCodec<ListSettingsPopoverTokens>& json_record_codec(std::type_identity<ListSettingsPopoverTokens>);
const json::RecordCodec<ThemeTokens>& json_record_codec(std::type_identity<ThemeTokens>);
const json::RecordCodec<ThemeVariants>& json_record_codec(std::type_identity<ThemeVariants>);
const json::RecordCodec<ScrollbarTokens>& json_record_codec(std::type_identity<ScrollbarTokens>);
const json::RecordCodec<DesignTokens>& json_record_codec(std::type_identity<DesignTokens>);

}  // namespace vantrell::ui

#include "core/records/user_icon.h"

#include "core/base/text.h"

namespace vantrell {

const json::RecordCodec<UserIcon>& json_record_codec(std::type_identity<UserIcon>) {
  using U = UserIcon;
  using json::defaulted_field;
  static const json::RecordCodec<U> codec("UserIcon", {
      defaulted_field("File", &U::file),
      defaulted_field("TovraskActionSteps", &U::tovrask_action_steps),
      defaulted_field("Favorites", &U::favorites),
      defaulted_field("Link", &U::link),
      defaulted_field("Directory", &U::directory),
      defaulted_field("Text", &U::text),
      defaulted_field("Html", &U::html),
      defaulted_field("TovraskAction", &U::tovrask_action),
      defaulted_field("QqRichText", &U::qq_rich_text),
      defaulted_field("Image", &U::image),
      defaulted_field("Cmd", &U::cmd),
  });
  return codec;
}

Result<UserIcon> read_user_icon(const json::Value& value) { return json::from_value<UserIcon>(value); }

json::Value user_icon_to_value(const UserIcon& icon) { return json::to_value(icon); }

std::uint8_t read_default_insert_pos(const json::Value& value) {
  if (const std::string* number = value.number_text()) return *number == "1" ? 1 : 0;
  if (const std::string* text = value.as_string()) return text::equals_ascii_ci(*text, "end") ? 1 : 0;
  return 0;
}

json::Value default_insert_pos_to_value(std::uint8_t position) { return json::Value(position == 1 ? 1 : 0); }

}  // namespace vantrell

#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// The user's icon text for each kind of favourite item (`UserIcon` of the
// favourites settings). Every key may be missing (empty text).
struct UserIcon {
  std::string file;
  std::string tovrask_action_steps;
  std::string favorites;
  std::string link;
  std::string directory;
  std::string text;
  std::string html;
  std::string tovrask_action;
  std::string qq_rich_text;
  std::string image;
  std::string cmd;

  friend bool operator==(const UserIcon&, const UserIcon&) = default;
};

Result<UserIcon> read_user_icon(const json::Value& value);
// All eleven keys in order, empty texts included.
json::Value user_icon_to_value(const UserIcon& icon);

// Where new favourites go: 1 at the end, 0 the other position. Read
// leniently: 1 for the integer written exactly as 1 and for the text "end"
// in any ASCII letter case, 0 for anything else; never fails.
std::uint8_t read_default_insert_pos(const json::Value& value);
// Always a number, 0 or 1.
json::Value default_insert_pos_to_value(std::uint8_t position);

const json::RecordCodec<UserIcon>& json_record_codec(std::type_identity<UserIcon>);

}  // namespace vantrell

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// A strict reader of the .NET binary-formatter stream (MS-NRBF) for the one
// thing we take from it: the automation host's action item. It validates the
// whole stream against a small subset of the format under hard limits and
// never interprets type names as anything but text, so no code is ever named
// or loaded on behalf of the data.
namespace vantrell::nrbf {

// Work units one reading may spend: every record and every primitive value
// costs 1, a class record with N members and an array of N elements N more.
inline constexpr std::uint32_t kWorkBudget = 262'144;
inline constexpr std::size_t kMaxObjects = 32'768;
inline constexpr std::uint32_t kMaxMembers = 4'096;
inline constexpr std::uint32_t kMaxArrayElements = 262'144;
inline constexpr std::int32_t kMaxRank = 32;
inline constexpr int kMaxDepth = 64;

struct ActionItemReading {
  // The compact JSON object with the text members `Id`, `Title`,
  // `Description`, `Icon`, `TemplateId` and `SharedActionId` (those present,
  // in that order); none when the stream is not an accepted action object.
  std::optional<std::string> json;
  // Work units spent, never above kWorkBudget.
  std::uint32_t units_spent = 0;
};

// Reads a serialised "Tovrask.Common.ActionItemDragObject" (whose `Action`
// member is taken) or "Tovrask.Common.ActionItem". `stream` starts at the
// serialisation header (any data-object marker already removed).
ActionItemReading read_action_item(std::span<const std::uint8_t> stream);

}  // namespace vantrell::nrbf

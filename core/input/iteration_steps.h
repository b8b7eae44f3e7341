#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/clipboard_formats/im_rich_document.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/json/json_value.h"

// Steps that host operations call repeatedly to walk a sequence lazily: each
// call resumes at the position the previous one left, produces the next
// useful element or reports the end (none), and never revisits an element.
// They keep no state beyond the position and take no lock; what an element
// is built from (a record loader, a node builder, a path resolver) is handed
// in by the operation that owns the step. Comparisons are exact byte
// comparisons unless a step says otherwise.
namespace vantrell {

// A record loaded for a list of requested ids.
template <class Record>
struct LoadedById {
  Record record;
  std::size_t request_position = 0;
  // Where the record's id first occurs in the request.
  std::size_t first_position = 0;
};

// The first position of each id in a request.
std::unordered_map<std::string, std::size_t> first_request_positions(const std::vector<std::string>& ids);

// The next id that loads a record whose id is in `first_positions`; ids
// without a record are passed over. A repeated id loads again.
template <class Record>
std::optional<LoadedById<Record>> next_loaded_by_id(
    const std::vector<std::string>& ids, std::size_t& position,
    const std::unordered_map<std::string, std::size_t>& first_positions,
    const std::function<std::optional<Record>(const std::string& id)>& load) {
  while (position < ids.size()) {
    const std::size_t at = position++;
    std::optional<Record> record = load(ids[at]);
    if (!record) continue;
    const auto first = first_positions.find(record->id);
    if (first == first_positions.end()) continue;
    return LoadedById<Record>{std::move(*record), at, first->second};
  }
  return std::nullopt;
}

// History records (the loader reads the store by id) and favourites.
template <class ClipRecordT>
std::optional<LoadedById<ClipRecordT>> next_loaded_clip_by_id(
    const std::vector<std::string>& ids, std::size_t& position,
    const std::unordered_map<std::string, std::size_t>& first_positions,
    const std::function<std::optional<ClipRecordT>(const std::string&)>& get_clip_record) {
  return next_loaded_by_id<ClipRecordT>(ids, position, first_positions, get_clip_record);
}
template <class FavorRecordT>
std::optional<LoadedById<FavorRecordT>> next_loaded_favorite_by_id(
    const std::vector<std::string>& ids, std::size_t& position,
    const std::unordered_map<std::string, std::size_t>& first_positions,
    const std::function<std::optional<FavorRecordT>(const std::string&)>& get_favor_item) {
  return next_loaded_by_id<FavorRecordT>(ids, position, first_positions, get_favor_item);
}

// Image and file nodes give their path and no text; nodes of the kind that
// gives no segment are passed over; every other node gives its text.
std::optional<RichEditSegment> next_rich_edit_segment(const std::vector<RichEditNode>& nodes, std::size_t& position);

// The node the owner's builder makes of each window the description step
// describes; windows without a description or a node are passed over.
template <class Description, class Node>
std::optional<Node> next_window_menu_node(const std::vector<std::uint64_t>& windows, std::size_t& position,
                                          const std::function<std::optional<Description>(std::uint64_t)>& describe,
                                          const std::function<std::optional<Node>(const Description&)>& build) {
  while (position < windows.size()) {
    const std::optional<Description> description = describe(windows[position++]);
    if (!description) continue;
    if (std::optional<Node> node = build(*description)) return node;
  }
  return std::nullopt;
}

// The lines of a text split at line feeds, each without its trailing
// carriage returns; lines empty or only white space are passed over.
// `position` is a byte offset into the text.
std::optional<std::string> next_non_blank_line(std::string_view text, std::size_t& position);

// Position in several lists walked one after the other.
struct ListsPosition {
  std::size_t list = 0;
  std::size_t item = 0;
};

// For each id of the lists, the first record of `records` with that id; ids
// without one are passed over.
template <class Record>
std::optional<Record> next_favorite_for_id(const std::vector<std::vector<std::string>>& id_lists,
                                           ListsPosition& position, const std::vector<Record>& records) {
  while (position.list < id_lists.size()) {
    const std::vector<std::string>& ids = id_lists[position.list];
    if (position.item >= ids.size()) {
      ++position.list;
      position.item = 0;
      continue;
    }
    const std::string& id = ids[position.item++];
    for (const Record& record : records) {
      if (record.id == id) return record;
    }
  }
  return std::nullopt;
}

struct KnownFolderEntry {
  std::string folder_id;  // the system's known-folder identifier
  std::string label;
};

struct KnownFolderRoot {
  std::string path;
  std::string label;
  friend bool operator==(const KnownFolderRoot&, const KnownFolderRoot&) = default;
};

// Each known folder the system resolves (unverified) and whose path the
// folder browser's rule normalises, with its label.
std::optional<KnownFolderRoot> next_known_folder_root(
    const std::vector<KnownFolderEntry>& folders, std::size_t& position,
    const std::function<std::optional<std::string>(std::string_view folder_id)>& resolve,
    const std::function<std::optional<std::string>(std::string_view path)>& normalize);

// The item built from the map's entry for each name; names without an
// entry, and entries that build nothing, are passed over.
template <class Entry, class Item>
std::optional<Item> next_menu_item_by_name(const std::vector<std::string>& names, std::size_t& position,
                                           const std::map<std::string, Entry, std::less<>>& entries,
                                           const std::function<std::optional<Item>(const Entry&)>& item_from_entry) {
  while (position < names.size()) {
    const auto found = entries.find(names[position++]);
    if (found == entries.end()) continue;
    if (std::optional<Item> item = item_from_entry(found->second)) return item;
  }
  return std::nullopt;
}

// (peer id, kind) for each member of `peerDeviceKindOverrides` whose value is
// exactly "phone" (3), "laptop" (2) or "desktop" (1); every other value,
// "auto" included, is passed over. `overrides` that is not an object has no
// members.
std::optional<std::pair<std::string, std::uint8_t>> next_device_kind_override(const json::Value& overrides,
                                                                              std::size_t& position);

// The ordinary components of a path, ASCII lower-cased; the drive or UNC
// prefix, the root, "." and ".." are passed over. `position` is a byte offset.
std::optional<std::string> next_lower_path_component(std::string_view path, std::size_t& position);

// What a row offers the two shortcut slots.
template <class Action>
struct RowShortcutOffers {
  std::optional<Action> first_open;
  std::optional<Action> simulate;  // when the row allows simulated typing
  std::vector<Action> candidates;  // the row's possible actions in order
};

// Each configured slot name (trimmed, ASCII lower-cased): "none" gives
// nothing, "open" the first open target, "simulate" the simulate action,
// anything else the candidate at the slot's index. Slots that give nothing
// are passed over; the result carries the slot index.
template <class Action>
std::optional<std::pair<Action, std::size_t>> next_row_shortcut_action(
    const std::vector<std::string>& slot_names, std::size_t& position, const RowShortcutOffers<Action>& row,
    const std::function<std::string(std::string_view)>& fold) {
  while (position < slot_names.size()) {
    const std::size_t slot = position++;
    const std::string name = fold(slot_names[slot]);
    std::optional<Action> action;
    if (name == "none") {
      continue;
    } else if (name == "open") {
      action = row.first_open;
    } else if (name == "simulate") {
      action = row.simulate;
    } else if (slot < row.candidates.size()) {
      action = row.candidates[slot];
    }
    if (action) return std::pair<Action, std::size_t>{std::move(*action), slot};
  }
  return std::nullopt;
}

// Trimmed and ASCII lower-cased, the folding the slot names get.
std::string fold_slot_name(std::string_view name);

// The first entry of the two lists (the first list, then the second) whose
// two texts equal the given texts.
std::optional<std::pair<std::string, std::string>> next_matching_pair(
    const std::vector<std::pair<std::string, std::string>>& first,
    const std::vector<std::pair<std::string, std::string>>& second, std::size_t& position, std::string_view a,
    std::string_view b);

}  // namespace vantrell

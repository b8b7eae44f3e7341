#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/storage_core/resources/record_resources.h"

namespace vantrell::platform {
class FileSystem;
}

// What an opening of the newer storage layout keeps beside its connection.
// No ordinary opening makes one: only isolated openings do, and with a
// handle every store operation works on the item rows of that layout.
namespace vantrell {

struct NewerLayoutHandle {
  // The data root the items belong to, and its earlier locations: image
  // locators resolve against them.
  std::string selected_root;
  std::vector<std::string> source_aliases;
  // The core writer scope: 0 free, else who holds it. Shared by every
  // holder of the handle and by the store that carries it.
  std::shared_ptr<std::atomic<std::uint8_t>> writer_scope = std::make_shared<std::atomic<std::uint8_t>>(0);
  // Where the image locators' files live, and the source of fresh records'
  // times; both must outlive the handle.
  platform::FileSystem* fs = nullptr;
  const Clock* clock = nullptr;
  // The document formats that preparing records for output reaches into
  // (rich-edit documents, HTML image sources); supplied by the opening.
  RecordDocumentOps document_ops;
};

}  // namespace vantrell

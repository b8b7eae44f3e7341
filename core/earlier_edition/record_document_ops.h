#pragma once

#include "core/storage_core/resources/record_resources.h"
#include "platform/fs.h"

// The document operations that records need before they leave the store:
// rich-edit documents read and written by the clipboard-format readers, image
// sources rewritten by the earlier edition's image rewriter, CF_HTML
// envelopes built afresh.
namespace vantrell {

// Every member set. `fs` opens the files the checks prove and must outlive
// the answer.
RecordDocumentOps record_document_ops(platform::FileSystem& fs);

}  // namespace vantrell

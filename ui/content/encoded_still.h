#pragma once

#include "ui/content/content_element.h"
#include "ui/framework/encoded_image.h"

// The first frame of an encoded picture as decoded pixels under the same id,
// for the renderers that draw decoded images. Decodes are shared while any
// caller still holds them.
namespace vantrell::ui {

SharedImage decoded_still(const SharedEncodedImage& image);

}  // namespace vantrell::ui

// Drawing on the raster target with the device renderer.
//
// Characters that the scan converter does not take (large, gray, stroked or unfilled ones) are
// drawn by the render state on a device context. This one draws on a copy of the target's bits,
// everything it draws sets bits (ink, whatever the pen or brush), and it is clipped to the target
// rectangle, so that a character never reaches the images beside it. The drawing reaches the
// target only when it is committed: a rendering that fails leaves the target as it was.
//
// While it lives it is the render state's current device context; the previous one comes back
// when it ends.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/draw/raster_op.h"

namespace vm {

class TargetDrawContext {
public:
    /// Fails with OutOfSystemResources when the target's description does not fit its bits.
    TargetDrawContext();
    ~TargetDrawContext();
    TargetDrawContext(const TargetDrawContext&) = delete;
    TargetDrawContext& operator=(const TargetDrawContext&) = delete;

    /// Copies what was drawn into the target's bits.
    void Commit();

private:
    struct Drawing;
    std::unique_ptr<Drawing> drawing_;
};

/// A 1-bit image of `width` × `height` pixels in `bits` (rows of `rowBytes`), as a character
/// image holds it.
struct MonoImageView {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* bits = nullptr;
};

/// Copies the image's rows above `bottomLimit` to the render state's current device context at
/// (x, y) with the raster operation. Fails with OutOfSystemResources when there is no device
/// context or the image does not fit its description.
void BlitMonoImage(const MonoImageView& image, int32_t x, int32_t y, BlitOp op,
                   int32_t bottomLimit);

}  // namespace vm

// The device renderer's drawing surface over the raster target; see target_draw_context.h.
#include "raster/target_draw_context.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/failure.h"
#include "platform/draw/device_context.h"
#include "raster/raster_target.h"
#include "render/render_state.h"

namespace vm {

// Clones the raster target's bits, installs a device context over the clone as the current one,
// where BlitMonoImage finds it, and copies the clone back on Commit. Ending without Commit
// discards the clone. Nested contexts must end in reverse order, because each puts back the
// context it found.
struct TargetDrawContext::Drawing {
    Surface copy;
    DeviceContext dc;
    DeviceContext* previous;

    explicit Drawing(Surface surface)
        : copy(std::move(surface)), dc(copy), previous(CurrentDrawDC()) {}
};

TargetDrawContext::TargetDrawContext() {
    const RasterTarget& target = CurrentRasterTarget();
    const std::optional<Surface> view = target.AsSurface();
    if (!view) Failure(Message::OutOfSystemResources);
    drawing_ = std::make_unique<Drawing>(view->clone());
    DeviceContext& dc = drawing_->dc;
    // Every pixel drawn becomes ink, as a set bit.
    dc.setMix(Mix::White);
    const PixelRect& r = target.rect;
    dc.setClip(Rect{r.left, r.top, r.right, r.bottom});
    SetCurrentDrawDC(&dc);
}

// The switch back happens before drawing_, which holds the installed context, is destroyed.
TargetDrawContext::~TargetDrawContext() { SetCurrentDrawDC(drawing_->previous); }

void TargetDrawContext::Commit() {
    RasterTarget& target = CurrentRasterTarget();
    const auto bytes = drawing_->copy.bytes();
    // The whole clone is copied, so the current target must still be the one cloned, and anything
    // written to its bits since then is overwritten.
    std::memcpy(target.bits, bytes.data(), bytes.size());
}

void BlitMonoImage(const MonoImageView& image, int32_t x, int32_t y, BlitOp op,
                   int32_t bottomLimit) {
    DeviceContext* dc = CurrentDrawDC();
    // Negative dimensions count as 0, since converted to size_t they would become huge.
    const size_t size =
        static_cast<size_t>(std::max(image.rowBytes, 0)) * std::max(image.height, 0);
    const std::optional<Surface> source =
        image.bits ? Surface::wrap(PixelFormat::Mono, image.width, image.height, image.rowBytes,
                                   {image.bits, size})
                   : std::nullopt;
    if (!dc || !source) Failure(Message::OutOfSystemResources);
    // With y 10, bottomLimit 15 and height 8, five rows are copied; from y 15 on, none are.
    const int32_t height = std::min(image.height, bottomLimit - y);
    if (height <= 0) return;
    dc->blit(Point{x, y}, *source, Rect{0, 0, image.width, height}, op);
}

}  // namespace vm

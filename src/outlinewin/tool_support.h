// What the outline window's tools share as they track a press: the path points they reach by
// index, and the drawing mode their feedback is drawn in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontdb/element.h"
#include "platform/draw/device_context.h"
#include "render/render_state.h"

namespace vm {

inline PathPoint& PointAt(MemHandle path, int16_t i) {
    return PathPoints(path)[static_cast<size_t>(i)];
}

/// True when `element` is a path and `i` one of its points.
inline bool ValidPoint(MemHandle element, int16_t i) {
    return element && IsPathElement(element) && i >= 0 && i < PathPointCount(element);
}

/// The current device context's mix for the scope; with no context it does nothing.
class MixScope {
public:
    explicit MixScope(Mix mix) : dc_(CurrentDrawDC()) {
        if (dc_) old_ = dc_->setMix(mix);
    }
    ~MixScope() {
        if (dc_) dc_->setMix(old_);
    }
    MixScope(const MixScope&) = delete;
    MixScope& operator=(const MixScope&) = delete;

private:
    DeviceContext* dc_;
    Mix old_ = Mix::CopyPen;
};

}  // namespace vm

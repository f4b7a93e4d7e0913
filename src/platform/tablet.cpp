// The pen state that the backend reports.
#include "platform/tablet.h"

namespace vm {
namespace {

struct PenState {
    bool present = false;
    std::optional<double> pressure;
};

PenState& State() {
    static PenState state;
    return state;
}

}  // namespace

bool TabletPresent() { return State().present; }
void SetTabletPresent(bool present) { State().present = present; }

std::optional<double> PenPressure() { return State().pressure; }
void SetPenPressure(std::optional<double> pressure) {
    State().pressure = pressure;
    if (pressure) State().present = true;
}

}  // namespace vm

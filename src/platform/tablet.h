// The pressure pen, as the desktop reports it: whether there is one, and how hard it pressed in
// its last event. The backend keeps both up to date; the freehand tool reads them per sample.
#pragma once

#include <optional>

namespace vm {

/// True once the desktop has listed a pen or a pen has sent an event.
bool TabletPresent();
void SetTabletPresent(bool present);

/// The pressure of the pen's last event, 0 (none) to 1 (full); nothing when the last pointer
/// event came from a mouse.
std::optional<double> PenPressure();
void SetPenPressure(std::optional<double> pressure);

}  // namespace vm

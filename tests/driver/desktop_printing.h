// The desktop that the driver's print steps need: an application without a screen, its text
// renderer for the labels of drawn pages, and its printer aimed at each step's PDF file.
#pragma once

#include <memory>

namespace vm {

class DesktopPrinting {
public:
    DesktopPrinting();
    ~DesktopPrinting();
    DesktopPrinting(const DesktopPrinting&) = delete;
    DesktopPrinting& operator=(const DesktopPrinting&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vm

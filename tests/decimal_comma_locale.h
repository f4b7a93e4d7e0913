// Puts the C library under a locale whose decimal separator is a comma, as the desktop toolkit
// does for a German user, and restores the previous locale afterwards.
//
// A machine that has no such locale installed gets one built into a scratch folder from the
// system's locale sources; when even that is impossible, active() is false and the test skips.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "scratch_folder.h"

namespace vm::testing_support {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (TrySet()) return;
        const std::string built = (folder_.path() / kName).string();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + built + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        TrySet();
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        ::unsetenv("LOCPATH");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";

    bool TrySet() {
        active_ = std::setlocale(LC_ALL, kName) != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
        return active_;
    }

    std::string previous_;
    ScratchFolder folder_;
    bool active_ = false;
};

}  // namespace vm::testing_support

// The one application object of the window tests, made on first use.
#pragma once

#include <QApplication>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vm::testing_support {

/// How long a test waits for a state its window must reach: long enough for a machine that runs
/// the other tests on every core, in the sanitizer build. A wait ends as soon as the state holds.
inline constexpr int kStateWaitMilliseconds = 30'000;

/// It is never destroyed: it must outlive every widget, whatever order static objects go in.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

/// The scale the tests run at: QT_SCALE_FACTOR, or 1.
inline double ExpectedScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    double scale = 1.0;
    if (factor) std::from_chars(factor, factor + std::string_view(factor).size(), scale);
    return scale;
}

}  // namespace vm::testing_support

// The fixture of the tests of the editor's own windows: the frame is made once for the suite,
// and each test leaves no font open, no answer queued for a later test and no event pending.
#pragma once

#include <gtest/gtest.h>

#include "app/font_joins.h"
#include "app_frame_setup.h"
#include "docwin/documents.h"
#include "platform/recording_host.h"

namespace vm::testing_support {

class AppWindowFixture : public ::testing::Test {
protected:
    /// More answers than any test's closing of fonts asks for.
    static constexpr size_t kClosingAnswers = 8;

    static void SetUpTestSuite() {
        ShowAppFrame();
        InstallFontJoins();
    }
    void TearDown() override {
        host.answers.assign(kClosingAnswers, BoxButton::No);
        CloseAllFonts();
        TestDesktop().processPendingEvents();
    }

    RecordingHost host;
};

}  // namespace vm::testing_support

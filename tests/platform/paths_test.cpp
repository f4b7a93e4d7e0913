/*
 * Checks how paths are derived from the environment, from file names and from folder contents. The
 * environment tests change process-wide variables through ScopedEnv, whose nested scopes restore
 * them in reverse order.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../scratch_folder.h"

namespace vm {
namespace {

using testing_support::ScratchFolder;
using testing_support::WriteFile;

/// Sets an environment variable for a scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

TEST(Paths, ConfigFolderFollowsXdgAndFallsBackToHome) {
    ScopedEnv home("HOME", "/home/ann");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(UserConfigDirectory(), "/srv/config/vellumetrica");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
        EXPECT_EQ(UserConfigDirectory(), "/home/ann/.config/vellumetrica");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(UserConfigDirectory(), "/home/ann/.config/vellumetrica");
}

TEST(Paths, ExtensionsMatchInAnyCase) {
    struct Case {
        const char* path;
        const char* extension;
        bool expected;
    };
    // Only the last extension counts: font.vlm.bak ends in .bak, and a file named vlm has none.
    for (const Case& c : {Case{"/f/Font.VLM", ".vlm", true}, Case{"/f/font.vlm", ".VLM", true},
                          Case{"/f/font.vlm.bak", ".VLM", false}, Case{"/f/vlm", ".VLM", false},
                          Case{"/f/font.pfb", ".PFM", false}}) {
        EXPECT_EQ(HasExtension(c.path, c.extension), c.expected) << c.path;
    }
}

TEST(Paths, SiblingIsFoundInAnyCaseAndTheExactSpellingWins) {
    ScratchFolder folder;
    WriteFile(folder / "Sans.pfb", "");
    WriteFile(folder / "sans.AFM", "");
    EXPECT_EQ(FindSiblingFile(folder / "Sans.pfb", ".afm"), folder / "sans.AFM");
    EXPECT_EQ(FindSiblingFile(folder / "Sans.pfb", ".pfm"), std::nullopt);
    // Both spellings now exist side by side, which needs a case-sensitive file system.
    WriteFile(folder / "Sans.afm", "");
    EXPECT_EQ(FindSiblingFile(folder / "Sans.pfb", ".afm"), folder / "Sans.afm");
}

TEST(Paths, AbsolutePathResolvesDotsWithoutCutting) {
    // These folders need not exist for the dots to be resolved.
    EXPECT_EQ(AbsolutePath("/a/b/../c/./d.vlm"), "/a/c/d.vlm");
    EXPECT_TRUE(AbsolutePath("rel/x.vlm").is_absolute());
}

}  // namespace
}  // namespace vm

// What the tests of real installed fonts share: a fixture that closes every font it opened, a
// FreeType face to judge them by, and damaged copies of a font that must fail with one message.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fontdb/font.h"
#include "foundation/failure.h"
#include "foundation/message.h"
#include "platform/recording_host.h"

namespace vm::testing {

class RealFontFixture : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }
    RecordingHost host_;
};

/// A font file as FreeType reads it; `ok` is false when FreeType cannot open it.
struct FreeTypeFace {
    explicit FreeTypeFace(const std::filesystem::path& path) {
        ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = false;
};

/// How a font is damaged: cut short at each of `cuts` even steps from `firstCut` on, then in
/// `copies` copies, `headFlips` bytes of the first kilobyte (where a directory or a header
/// misleads most) and `anywhereFlips` bytes anywhere changed at random from `seed`.
struct Damage {
    size_t firstCut;
    size_t cuts;
    unsigned seed;
    int copies;
    int headFlips;
    int anywhereFlips;
};

/// Every damaged copy of `source` either opens through `import` or fails with `expected`,
/// leaving no font open.
template <class Import>
void ExpectDamagedCopiesFailCleanly(const std::filesystem::path& source, const Damage& damage,
                                    Import import, Message expected) {
    namespace fs = std::filesystem;
    constexpr size_t kHeadBytes = 1024;
    const auto size = static_cast<size_t>(fs::file_size(source));
    std::vector<uint8_t> original(size);
    std::ifstream(source, std::ios::binary)
        .read(reinterpret_cast<char*>(original.data()), static_cast<std::streamsize>(size));
    const fs::path damaged =
        fs::temp_directory_path() /
        ("vm-damaged-" + std::to_string(::getpid()) + source.extension().string());
    const auto attempt = [&](const std::vector<uint8_t>& bytes) {
        std::ofstream(damaged, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        try {
            CloseFont(import(damaged));
        } catch (const FailureError& error) {
            EXPECT_EQ(error.code(), expected);
            EXPECT_FALSE(FirstOpenFont());
        }
    };
    for (size_t cut = damage.firstCut; cut < damage.cuts; ++cut)
        attempt({original.begin(), original.begin() + cut * size / damage.cuts});
    std::mt19937 random(damage.seed);
    for (int i = 0; i < damage.copies; ++i) {
        std::vector<uint8_t> bytes = original;
        for (int k = 0; k < damage.headFlips; ++k)
            bytes[random() % kHeadBytes] ^= static_cast<uint8_t>(1 + random() % 255);
        for (int k = 0; k < damage.anywhereFlips; ++k)
            bytes[random() % size] ^= static_cast<uint8_t>(1 + random() % 255);
        attempt(bytes);
    }
    fs::remove(damaged);
}

}  // namespace vm::testing

// The native font file: a file assembled by hand, round trips, failed saves and reverts, and
// damaged files.
#include "fontdb/native_file/native_file.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "fontdb/guide_list.h"
#include "fontdb/kerning.h"
#include "fontdb/native_file/chunk_format.h"
#include "fontdb/native_file/font_file_writer.h"
#include "fontdb/native_file/font_info.h"
#include "fontdb/serialized_char.h"
#include "fontdb/strike_list.h"
#include "fontdb_fixture.h"
#include "foundation/bytes.h"
#include "foundation/failure_file_name.h"
#include "foundation/handle_string_list.h"
#include "platform/atomic_file.h"

namespace vm::testing {
namespace {

namespace fs = std::filesystem;

// Builds font files in memory chunk by chunk, writes them to a folder of the running test and
// loads them through the ordinary entry points. FileBuilder and the small byte helpers produce the
// input, and HandMadeFile joins them into one rich file that many tests share, cut or damage.
// Fingerprint turns a loaded font into text, so that a save, a failed save or a revert can be
// judged by comparing strings. FailingSink stands in for the real output to make a chosen write
// fail. The tests also watch the list of open fonts and the number of files in the folder, which
// show whether a failure left anything behind.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

/// Assembles a file chunk by chunk, as the layout tables give it.
class FileBuilder {
public:
    // A chunk is an 8-byte header (tag, id, length of the data) followed by the data without
    // padding. The length is taken from the data, so a test that needs a wrong length has to alter
    // the finished bytes.
    FileBuilder& chunk(uint16_t tag, uint16_t id, std::span<const uint8_t> data) {
        out_.u16(tag);
        out_.u16(id);
        out_.u32(static_cast<uint32_t>(data.size()));
        out_.append(data);
        // offset_ still holds the end of the previous chunk here, which is where this one's header
        // begins. It moves on only after the data is appended.
        starts_.push_back(offset_);
        offset_ = out_.size();
        return *this;
    }
    FileBuilder& chunk(ChunkTag tag, uint16_t id, std::span<const uint8_t> data) {
        return chunk(static_cast<uint16_t>(tag), id, data);
    }
    FileBuilder& record(FontRecordId id, std::span<const uint8_t> data) {
        return chunk(ChunkTag::FontRecord, static_cast<uint16_t>(id), data);
    }
    FileBuilder& signature() {
        // The text is padded with zeros to the fixed signature size, which must be at least as
        // long as the string copied in.
        std::vector<uint8_t> text(kSignatureSize, 0);
        const std::string s = "II Vellumetrica DB vers:101";
        std::copy(s.begin(), s.end(), text.begin());
        return chunk(ChunkTag::Signature, kSignatureId, text);
    }
    FileBuilder& end() { return chunk(ChunkTag::End, 0, std::vector<uint8_t>(kEndChunkSize, 0)); }
    std::vector<uint8_t> bytes() const { return out_.bytes(); }
    /// Where each chunk starts.
    const std::vector<size_t>& starts() const { return starts_; }

private:
    ByteWriter out_;
    std::vector<size_t> starts_;
    size_t offset_ = 0;
};

// Yields a 58-byte record: 32 bytes up to the stroke width, five single bytes and 21 zeros. Ascent
// and descent follow from the em, so 2048 gives 1536 and 512, and 1000 gives 750 and 250. Version,
// slot count and em are parameters because the tests of refused files vary them.
std::vector<uint8_t> FontInfo(uint16_t version, uint16_t slots, int16_t em, uint32_t flags = 0) {
    ByteWriter out;
    out.u16(version);
    out.u16(slots);
    out.u32(flags);
    out.i32(4123456);  // unique id
    out.i16(em);
    out.i16(static_cast<int16_t>(em * 3 / 4));  // ascent
    out.i16(static_cast<int16_t>(em / 4));      // descent
    out.i16(10);                                // leading
    out.i16(-100);                              // underline position
    out.i16(25);                                // underline width
    out.i16(700);                               // weight
    out.i16(-120);                              // italic angle
    out.u16(2000);                              // font id
    out.i16(40);                                // stroke width
    out.u8(3);
    out.u8(1);
    out.u8(2);
    out.u8(0);
    out.u8(0x21);
    out.zeros(21);
    return out.take();
}

std::vector<uint8_t> Words(std::initializer_list<int> values) {
    ByteWriter out;
    // The cast keeps the low 16 bits, so negative values are stored in two's complement (-20
    // becomes 0xFFEC) and values such as 0x9000 fit as well.
    for (const int v : values) out.u16(static_cast<uint16_t>(v));
    return out.take();
}

/// A strike of codes 0 and 1 whose images are 2 rows of one word.
std::vector<uint8_t> SmallStrike(int marker) {
    // The result is 23 words or 46 bytes: 13 of header, 2 of image, 4 locations and 4 offset and
    // width entries. The marker is the first image word, so strikes made with different markers
    // have the same layout but can be told apart.
    return Words({0x9000, 0,      1,      4, 0, -1, 4, 2, 11, 1, 1, 0, 1,  // header
                  marker, 0x00FF,                                          // bit image
                  0,      2,      2,      5,                               // locations
                  0x0004, -1,     0x0104, -1});                            // offsets and widths
}

// Consumes the character: it is freed once its bytes are taken, so the caller's handle must not be
// used afterwards. The tests pass characters made without a font, which never enter a font's
// slots.
std::vector<uint8_t> Record(CharHandle ch) {
    std::vector<uint8_t> bytes = SerializeChar(ch);
    UnlinkAndFreeChar(ch->font, ch);
    return bytes;
}

// The view keeps embedded NULs only if its length was given. Callers with several strings
// therefore build a std::string with an explicit count, such as 12 for "Full", "Family" and their
// two NULs.
std::vector<uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

/// Everything of a font that its file holds, for comparing fonts.
std::string Fingerprint(FontHandle font) {
    // Each block is written with its name and size before its bytes, so a difference in length
    // shows even where the common bytes agree, and a failed comparison tells which part differs.
    std::ostringstream out;
    auto put = [&](const char* what, std::span<const uint8_t> bytes) {
        out << what << ':' << bytes.size() << ':';
        for (const uint8_t b : bytes) out << int(b) << ',';
        out << '\n';
    };
    put("info", PackFontInfo(font));
    put("kern", HandleData(font->kernTable));
    put("guides", HandleData(font->guides));
    put("hints", HandleData(font->hints));
    put("strings", HandleData(font->fontStrings));
    for (const MemHandle block : font->glyphNameBlocks) put("names", HandleData(block));
    put("os2", HandleData(font->os2));
    put("extra", PackFontExtra(font->extra));
    put("blue", {reinterpret_cast<const uint8_t*>(font->BlueValues), sizeof font->BlueValues});
    out << font->StdHW[0] << font->StdHW[1] << font->StdVW[0] << font->StdVW[1] << '\n';
    // Walks the whole chain of each slot, so background characters and characters without elements
    // count too, and so does the order within a chain.
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        for (MemHandle at = SlotHead(font, slot); at; at = CharHandle(at)->next) {
            out << "char " << CharHandle(at)->code << ' ' << CharHandle(at)->unicode << '\n';
            put("", SerializeChar(CharHandle(at)));
        }
    }
    // The guideline character hangs on a field of its own and not on a slot, so the loop above
    // does not reach it.
    if (font->guidelineChar) put("guideline", SerializeChar(CharHandle(font->guidelineChar)));
    // Reading reverses the order of the strikes, so they are compared by size.
    std::map<uint16_t, std::vector<uint8_t>> strikes;
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        strikes[StrikeNodeHandle(at)->pixelSize] = HandleData(StrikeNodeHandle(at)->strike);
    for (const auto& [size, strike] : strikes) {
        out << "strike " << size << '\n';
        put("", strike);
    }
    return out.str();
}

class NativeFileTest : public FontDbTest {
protected:
    void SetUp() override {
        FontDbTest::SetUp();
        // The process id and the test name keep tests that run at the same time out of each
        // other's files. The folder is emptied first in case an earlier process with the same id
        // left one.
        dir_ = fs::temp_directory_path() /
               ("vm-native-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        FontDbTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path file(const std::string& name) const { return dir_ / name; }
    // Counts the entries directly in the folder. The save tests use it to notice a temporary file
    // that was not removed or renamed.
    size_t filesInDir() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    /// Loads bytes as File > Open would.
    LoadedFont load(std::span<const uint8_t> bytes, const std::string& name = "in.VLM") {
        // The file stays in the folder after loading, so it is part of what filesInDir counts, and
        // the font's path leads to it.
        WriteFile(file(name), bytes);
        return LoadFontDatabase(file(name));
    }

    fs::path dir_;
};

/// The hint table of the hand-made file: 66 entries, a block for code 65 with one of each list.
std::vector<uint8_t> HintTableBytes() {
    ByteWriter out;
    out.i16(66);
    out.u16(1);
    // Offsets count from the start of the table. The block follows the 4 leading bytes and 66
    // offsets of 4 bytes, so it starts at 4 + 264 = 268, and 0 marks a code without a block.
    for (int code = 0; code < 66; ++code) out.u32(code == 65 ? 4 + 66 * 4 : 0);
    for (const int v : {0, 1, 1, 65, 1, 10, 60, 50, 0, -10, -60, 50})
        out.i16(static_cast<int16_t>(v));
    return out.take();
}

/// A file with every chunk kind, every element kind and the old record ids.
FileBuilder HandMadeFile() {
    FileBuilder file;
    file.signature();
    // Stands before the font information on purpose: the reader has to accept name strings while
    // it does not yet know the font's size.
    file.chunk(ChunkTag::FontStrings, 1, TextBytes(std::string("Full\0Family\0", 12)));
    file.record(FontRecordId::Info, FontInfo(100, 300, 2048, 0x44000001));
    // After the count, each pair is right code, left code, value and a zero word. Read that way
    // the pairs are (A, T), (A, V) and (V, A), which is the ascending order by left and then right
    // that the reader insists on.
    file.record(FontRecordId::Kerning,
                Words({3, 'T', 'A', 0, 0, 'V', 'A', -80, 0, 'A', 'V', -70, 0}));
    file.record(FontRecordId::OldNotice, TextBytes(std::string("Old notice\0junk", 15)));
    file.record(FontRecordId::OldFamilyName, TextBytes("Old Family"));  // no NUL at its end
    // The first two words count the guides of each direction: two x positions, then one y
    // position. Six zero words separate the counts from the positions 100, -20000 and -16384.
    file.record(FontRecordId::Guides, Words({2, 1, 0, 0, 0, 0, 0, 0, 100, -20000, -16384}));
    file.record(FontRecordId::OldStrike24, SmallStrike(0x24));
    file.record(FontRecordId::Hints, HintTableBytes());
    file.record(FontRecordId::BlueValues, Words({-20, 0, 700, 720, -250, -230}));
    // The vertical stems come before the horizontal ones: 90 and 91 end up in StdVW, 80 and 81 in
    // StdHW.
    file.record(FontRecordId::StandardStems, Words({2, 90, 91, 80, 81}));
    {
        ByteWriter old;
        old.zeros(kOldOS2Offset);
        // Each byte holds its own index, so a reader that starts at the wrong offset gets shifted
        // values. The test looks at byte 77, which must be 77.
        for (uint32_t i = 0; i < kFontOS2RecordSize; ++i) old.u8(uint8_t(i));
        old.i16(5);  // caretSlopeRise, then the rest of the extra values cut short
        file.record(FontRecordId::OldOS2AndExtra, old.bytes());
    }
    {
        FontExtra extra{};
        extra.caretSlopeRise = 7;
        extra.caretSlopeRun = 3;
        extra.lowestRecPPEM = 9;
        extra.pclSymbolSet = 629;
        // Comes after the old combined record, so its caretSlopeRise of 7 must win over the 5
        // stored there.
        file.record(FontRecordId::Extra, PackFontExtra(extra));
    }
    file.record(static_cast<FontRecordId>(99), Words({1, 2, 3}));  // unknown: ignored
    {
        std::string names;
        // A block is 256 strings in code order, each closed by a NUL. An empty name is just its
        // NUL, and only code 65 has text.
        for (int code = 0; code < 256; ++code)
            names += (code == 65 ? "Aalt" : "") + std::string(1, '\0');
        file.chunk(ChunkTag::GlyphNames, 0, TextBytes(names));
        file.chunk(ChunkTag::GlyphNames, 16, TextBytes(names));  // no such block: ignored
    }
    file.chunk(0x9999, 1, Words({1}));  // an unknown chunk kind: ignored

    // The four elements are added in the order in which the test later reads them by index: closed
    // path, open path, image, part.
    CharHandle a = NewChar({}, 'A');
    AddPath(a, ElementKind::ClosedPath,
            {Corner(0, 0), Curve(500, -1400, {400, -1300}, {600, -1450}), Corner(1000, 0)});
    AddPath(a, ElementKind::OpenPath, {Corner(10, 10), Corner(20, 20)});
    AddImage(a, 24, 3, 0x5A);
    AddPart(a, 'B', 120, -300);
    a->width = 1100;
    a->unicode = 0;  // no Unicode value, and none is made up for it
    // The chunk's id decides the code under which the character is loaded. Other tests rely on
    // this and record characters of code 0 under the ids they need.
    file.chunk(ChunkTag::Character, 'A', Record(a));
    CharHandle b = NewChar({}, 'B');
    AddPath(b, ElementKind::ClosedPath, {Corner(1, 1), Corner(2, 2), Corner(3, 1)});
    b->unicode = 0x42;
    file.chunk(ChunkTag::Character, 'B', Record(b));
    CharHandle aBack = NewChar({}, 'A' | kBackgroundBit);
    AddImage(aBack, 8, 1, 0xFF);
    file.chunk(ChunkTag::Character, 'A' | kBackgroundBit, Record(aBack));
    CharHandle guides = NewChar({}, kGuidelineCode);
    AddPath(guides, ElementKind::OpenPath, {Corner(-100, -100)});
    file.chunk(ChunkTag::Character, kGuidelineCode, Record(guides));
    // 299 is the last slot of a font of 300 slots, so this checks the upper end of the slot range.
    CharHandle high = NewChar({}, 299);
    AddPath(high, ElementKind::OpenPath, {Corner(5, 5)});
    file.chunk(ChunkTag::Character, 299, Record(high));
    // The chunk's id is the pixel size of the strike. The old record above has no such id and
    // stands for size 24 by its kind.
    file.chunk(ChunkTag::Strike, 0, SmallStrike(0x00));
    file.chunk(ChunkTag::Strike, 12, SmallStrike(0x12));
    file.end();
    return file;
}

TEST_F(NativeFileTest, AFileAssembledByHandLoadsRightly) {
    const std::vector<uint8_t> bytes = HandMadeFile().bytes();
    const LoadedFont loaded = load(bytes);
    const FontHandle font = loaded.font;
    EXPECT_EQ(loaded.outcome, ReadOutcome::Complete);

    // A copy of the font record stays in place while the calls below allocate memory, whereas a
    // reference through the handle might not. The handles copied with it still name the font's own
    // blocks.
    const Font f = *font;
    EXPECT_EQ(f.slotCount, 300);
    EXPECT_EQ(f.flags.bits(), 0x44000001u);  // stored bits come back as they were
    EXPECT_EQ(f.em, 2048);
    EXPECT_EQ(f.viewExtent, 2048);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italicAngle, -120);
    EXPECT_EQ(f.pitchAndFamily, 0x21);
    EXPECT_TRUE(f.style.has(FontStyle::Italic));
    EXPECT_EQ(f.BlueValues[2], 700);
    EXPECT_EQ(f.BlueValues[6], 0);  // beyond the six stored: as before
    EXPECT_EQ(f.StdVW[1], 91);
    EXPECT_EQ(f.StdHW[0], 80);

    // Kerning: the pair of value 0 is dropped; the others keep their order.
    EXPECT_EQ(KernPairCount(f.kernTable), 2);
    // The file holds this pair as 'V', 'A', -80. A reader that took the left code first would give
    // -70 here.
    EXPECT_EQ(LookupKernPair(f.kernTable, 'A', 'V'), -80);
    EXPECT_EQ(LookupKernPair(f.kernTable, 'V', 'A'), -70);

    // Guides: -20000 is pulled in to -16383, -16384 stays.
    ASSERT_EQ(GuideCount(f.guides), 3);
    EXPECT_EQ(GuidePoint(f.guides, 0), (FontPoint{100, kNoCoordinate}));
    EXPECT_EQ(GuidePoint(f.guides, 1), (FontPoint{-16383, kNoCoordinate}));
    EXPECT_EQ(GuidePoint(f.guides, 2), (FontPoint{kNoCoordinate, -16384}));

    EXPECT_EQ(HandleData(f.hints), HintTableBytes());

    // The name strings, with the old records written into them.
    EXPECT_EQ(GetHandleListString(f.fontStrings, 0), "Full");
    // The strings chunk had set entry 1 to "Family", and the old record replaces it although its
    // text has no closing NUL. The notice is the opposite case: its text ends at the NUL, and the
    // "junk" after it is dropped.
    EXPECT_EQ(GetHandleListString(f.fontStrings, 1), "Old Family");
    EXPECT_EQ(GetHandleListString(f.fontStrings, 4), "Old notice");
    EXPECT_EQ(GetHandleListString(f.glyphNameBlocks[0], 65), "Aalt");
    for (size_t block = 1; block < kGlyphNameBlocks; ++block)
        EXPECT_FALSE(f.glyphNameBlocks[block]);

    // The OS/2 record of id 19 is absent, so the old combined record's stays; record 20 then
    // sets the extra values.
    ASSERT_EQ(GetHandleSize(f.os2), kFontOS2RecordSize);
    EXPECT_EQ(HandleData(f.os2)[77], 77);
    EXPECT_EQ(f.extra.caretSlopeRise, 7);
    EXPECT_EQ(f.extra.caretSlopeRun, 3);
    EXPECT_EQ(f.extra.pclSymbolSet, 629);
    EXPECT_EQ(f.extra.lowestRecPPEM, 9);

    // Characters of every plane and element kind.
    {
        const HeldChar a(font, 'A');
        ASSERT_TRUE(a);
        EXPECT_EQ(a->width, 1100);
        EXPECT_EQ(a->unicode, 0);
        ASSERT_EQ(a->elementCount, 4);
        EXPECT_EQ(GetElementKind(CharElement(a.get(), 0)), ElementKind::ClosedPath);
        EXPECT_EQ(PathPoints(CharElement(a.get(), 0))[1].out, (FontPoint{600, -1450}));
        EXPECT_EQ(GetElementKind(CharElement(a.get(), 1)), ElementKind::OpenPath);
        const Handle<ImageElement> image(CharElement(a.get(), 2));
        EXPECT_EQ(HandleData(image->bits), std::vector<uint8_t>(12, 0x5A));
        const PartElement part = *Handle<PartElement>(CharElement(a.get(), 3));
        EXPECT_EQ(part.code, 'B');
        // The offset given to AddPart is kept in the part's matrix, as a fixed-point number.
        EXPECT_EQ(GetElementMatrix(part).FixedAt(MatrixElement::Ty), Fixed::FromInt(-300));
        EXPECT_EQ(a->flags.bits() & kPersistentCharFlagBits, 0u);
    }
    EXPECT_EQ(GetCharUnicode(font, 'B'), 0x42);
    EXPECT_TRUE(CharExists(font, 'A' | kBackgroundBit));
    EXPECT_TRUE(CharExists(font, kGuidelineCode));
    EXPECT_TRUE(CharExists(font, 299));

    // Strikes come back in the reverse of the file's order, the old record's first in the file.
    std::vector<uint16_t> sizes;
    for (MemHandle at = f.strikes; at; at = StrikeNodeHandle(at)->next)
        sizes.push_back(StrikeNodeHandle(at)->pixelSize);
    // The file order is 24, 0, 12. Each strike read goes to the front of the list, which gives 12,
    // 0, 24.
    EXPECT_EQ(sizes, (std::vector<uint16_t>{12, 0, 24}));
}

TEST_F(NativeFileTest, ASavedFontReadsBackEqual) {
    const LoadedFont loaded = load(HandMadeFile().bytes());
    const FontHandle font = loaded.font;
    // A freshly loaded font may already count as unmodified, so the flag is set to let the checks
    // after the save show that the save clears it.
    font->flags.set(FontFlag::Modified);
    const CharHandle empty = NewChar(font, 'E');  // a character without elements is not saved
    (void)empty;
    SetFontPath(font, file("out.VLM"));
    SaveFont(font);
    EXPECT_FALSE(IsFontModified(font));
    EXPECT_FALSE(IsCharModified(font, 'A'));

    const LoadedFont again = LoadFontDatabase(file("out.VLM"));
    EXPECT_EQ(again.outcome, ReadOutcome::Complete);
    EXPECT_FALSE(CharExists(again.font, 'E'));
    // The fingerprint lists characters without elements too, so the one the file left out must go
    // before the fonts can be equal.
    UnlinkAndFreeChar(font, GetCharByCode(font, 'E'));
    EXPECT_EQ(Fingerprint(again.font), Fingerprint(font));

    EXPECT_EQ(filesInDir(), 2u);  // in and out: nothing left over
}

TEST_F(NativeFileTest, ANewFontSurvivesASaveWithItsSpace) {
    const FontHandle font = NewUntitledFont(800, 200, 256);
    SetFontPath(font, file("new.VLM"));
    SaveFont(font);
    const LoadedFont again = LoadFontDatabase(file("new.VLM"));
    // The space and its width come from NewUntitledFont. Nothing in this test adds a character.
    EXPECT_EQ(HeldChar(again.font, 32)->width, 500);
    EXPECT_EQ(Fingerprint(again.font), Fingerprint(font));
}

/// A sink that fails its n-th write (counting from 0), or its commit when n is the number of
/// writes.
class FailingSink final : public FontFileSink {
public:
    FailingSink(const fs::path& target, int failAt) : file_(target), failAt_(failAt) {}
    bool ok() const override { return file_.ok(); }
    bool write(std::span<const uint8_t> bytes) override {
        // The count goes up even for the failing write, and nothing of that write reaches the
        // file. With three writes, failAt 0 to 2 each stop one of them, 3 stops the commit, and
        // from 4 on all succeeds.
        if (writes_++ == failAt_) return false;
        return file_.write(bytes);
    }
    // After a failed write the count is already failAt + 1, so this would let a commit through. A
    // writer that commits in spite of a failed write therefore replaces the old file, which the
    // test notices.
    bool commit() override { return writes_ != failAt_ && file_.commit(); }
    int writes() const { return writes_; }

private:
    AtomicFile file_;
    int failAt_;
    int writes_ = 0;
};

TEST_F(NativeFileTest, EachFailedWriteOfASaveLeavesTheOldFileAndTheFont) {
    const LoadedFont loaded = load(HandMadeFile().bytes(), "font.VLM");
    const FontHandle font = loaded.font;
    font->flags.set(FontFlag::Modified);
    const std::vector<uint8_t> oldFile = ReadFile(file("font.VLM"));
    const std::string before = Fingerprint(font);
    int failAt = 0;
    for (;; ++failAt) {
        const std::optional<Message> failure = FailureOf([&] {
            // The sink is made inside the lambda so that it is destroyed before the checks. Only
            // then must its temporary file be gone and the folder hold a single file again.
            FailingSink sink(file("font.VLM"), failAt);
            WriteFontTo(font, sink);
        });
        // The first run without a failure is one past the failed commit, so the loop finds the
        // number of writes by itself and does not depend on how the writer splits its output.
        if (!failure) break;
        SCOPED_TRACE(failAt);
        EXPECT_TRUE(*failure == Message::CannotCreateFile ||
                    *failure == Message::CannotCreateFont || *failure == Message::CannotSaveFont);
        EXPECT_EQ(FailureFileName(), file("font.VLM").string());
        EXPECT_EQ(ReadFile(file("font.VLM")), oldFile);
        EXPECT_EQ(Fingerprint(font), before);
        EXPECT_TRUE(IsFontModified(font));
        EXPECT_EQ(filesInDir(), 1u);
    }
    EXPECT_GT(failAt, 20);  // every chunk header and body was failed once
    EXPECT_FALSE(IsFontModified(font));
    // The old fingerprint was taken while the font was marked as modified. Equality thus also
    // needs that mark to stay out of what the fingerprint holds.
    EXPECT_EQ(Fingerprint(LoadFontDatabase(file("font.VLM")).font), before);
}

TEST_F(NativeFileTest, ASaveIntoAFolderThatCannotBeWrittenFails) {
    const FontHandle font = NewUntitledFont(800, 200, 256);
    // No one creates the folder "missing", so the save fails before it has written anything.
    SetFontPath(font, file("missing") / "font.VLM");
    EXPECT_EQ(FailureOf([&] { SaveFont(font); }), Message::CannotCreateFile);
    EXPECT_TRUE(IsFontModified(font));
}

TEST_F(NativeFileTest, RevertTakesTheFileOnlyWhenItReadsWhole) {
    const std::vector<uint8_t> bytes = HandMadeFile().bytes();
    const LoadedFont loaded = load(bytes, "font.VLM");
    const FontHandle font = loaded.font;
    const std::string saved = Fingerprint(font);

    // Edit, then make every step of the read fail in turn: chunk k is replaced by a character of
    // a code that is refused.
    const CharHandle added = NewChar(font, 'Z');
    // These two edits change the fingerprint, one through a character and one through the kerning
    // table. A failed revert must keep both and a successful one must undo both.
    AddPath(added, ElementKind::OpenPath, {Corner(1, 1)});
    SetKernPair(font->kernTable, 'Z', 'Z', 5);
    font->selFirst = 3;
    const std::string edited = Fingerprint(font);
    // The builder is kept in a variable because starts() returns a reference into it, which would
    // dangle if taken from a temporary.
    FileBuilder builder = HandMadeFile();
    const std::vector<size_t>& starts = builder.starts();
    // Leaves out the signature at the start and the end chunk at the finish. The chunks between
    // them are damaged one at a time, so the read fails after a different amount of data has been
    // taken in.
    for (size_t k = 1; k + 1 < starts.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> damaged = bytes;
        // Only the tag and id are overwritten, low byte first: 0x00, 0x10 is 0x1000 or 4096, one
        // above the highest code. Length and data stay, so the chunk still has its proper extent.
        damaged[starts[k]] = 0x44;
        damaged[starts[k] + 1] = 0x44;
        damaged[starts[k] + 2] = 0x00;
        damaged[starts[k] + 3] = 0x10;  // code 4096
        WriteFile(file("font.VLM"), damaged);
        EXPECT_EQ(FailureOf([&] { ReloadFontDatabase(font); }), Message::UnknownFileFormat);
        EXPECT_EQ(Fingerprint(font), edited);
        EXPECT_EQ(FirstOpenFont(), font);
        // The open fonts form a ring, so a font that is its own successor is the only one open.
        EXPECT_EQ(NextOpenFont(font), font);  // the font read aside is gone again
    }
    std::filesystem::remove(file("font.VLM"));
    EXPECT_EQ(FailureOf([&] { ReloadFontDatabase(font); }), Message::CannotOpenFile);
    EXPECT_EQ(Fingerprint(font), edited);

    WriteFile(file("font.VLM"), bytes);
    EXPECT_EQ(ReloadFontDatabase(font), ReadOutcome::Complete);
    EXPECT_EQ(Fingerprint(font), saved);
    EXPECT_EQ(font->selFirst, 3);  // the window's selection belongs to the document
    EXPECT_EQ(GetFontPath(font), file("font.VLM"));
    const HeldChar a(font, 'A');
    // The characters come from a font that was read aside, so their back pointers have to be set
    // to the font that stays. The caller's handle remains good throughout.
    EXPECT_EQ(a->font, font);
}

TEST_F(NativeFileTest, FilesThatCannotBeReadFailWithTheRightMessage) {
    const std::vector<uint8_t> info = FontInfo(101, 256, 1000);
    const std::vector<uint8_t> strike = SmallStrike(1);
    // The version and em are fine here, so that 5000 slots, more than the 4096 allowed, are the
    // only reason for refusal.
    std::vector<uint8_t> longInfo = FontInfo(101, 5000, 1000);
    const CharHandle scratch = NewChar({}, 0);
    AddPath(scratch, ElementKind::OpenPath, {Corner(0, 0)});
    const std::vector<uint8_t> ch = Record(scratch);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Message failure;
    };
    // Each case breaks one thing, so its message has one cause. Seven bytes are one short of a
    // chunk header. The hint table with one entry has its first free offset at 4 + 4 = 8, so 2
    // points into the offsets and 100 lies past the end. The strike keeps 40 of its 46 bytes,
    // which cuts into the last table. The kerning record announces three pairs and holds one.
    const Case cases[] = {
        {"an empty file", {}, Message::CannotOpenFile},
        {"seven bytes", {0x56, 0x4C, 0x4D, 0, 0, 0, 0}, Message::CannotOpenFile},
        {"an end chunk first", FileBuilder().end().bytes(), Message::UnknownFileFormat},
        {"no font information", FileBuilder().signature().end().bytes(),
         Message::UnknownFileFormat},
        {"an em of 0",
         FileBuilder().signature().record(FontRecordId::Info, FontInfo(101, 256, 0)).end().bytes(),
         Message::UnknownFileFormat},
        {"font information of version 102",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, FontInfo(102, 256, 1000))
             .end()
             .bytes(),
         Message::BadDatabaseNumber},
        {"more than 4096 slots",
         FileBuilder().signature().record(FontRecordId::Info, longInfo).end().bytes(),
         Message::MoreThan256Characters},
        {"short font information",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, std::span(info).first(40))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a code above 4095",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .chunk(ChunkTag::Character, 4096, ch)
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"kerning out of order",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::Kerning, Words({2, 'B', 'A', 5, 0, 'A', 'A', 5, 0}))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a kerning count beyond the record",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::Kerning, Words({3, 'B', 'A', 5, 0}))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"guides beyond the record",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::Guides, Words({4, 0, 0, 0, 0, 0, 0, 0, 1}))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a hint offset beyond the table",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::Hints, Words({1, 1, 100, 0}))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a hint offset into the offsets",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::Hints, Words({1, 1, 2, 0, 0, 0, 0, 0}))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a strike whose tables do not fit",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .chunk(ChunkTag::Strike, 0, std::span(strike).first(40))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a short OS/2 record",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .record(FontRecordId::OS2, std::vector<uint8_t>(60))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
        {"a name list without its last NUL",
         FileBuilder()
             .signature()
             .record(FontRecordId::Info, info)
             .chunk(ChunkTag::FontStrings, 1, TextBytes("Sans"))
             .end()
             .bytes(),
         Message::UnknownFileFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file("bad.VLM"), c.bytes);
        // Clears the name left by the previous case, which used the same path and would otherwise
        // satisfy the check below without being set again.
        SetFailureFileName("");
        EXPECT_EQ(FailureOf([&] { LoadFontDatabase(file("bad.VLM")); }), c.failure);
        // For the two messages left out here the test makes no demand on the recorded file name.
        if (c.failure != Message::BadDatabaseNumber &&
            c.failure != Message::MoreThan256Characters) {
            EXPECT_EQ(FailureFileName(), file("bad.VLM").string());
        }
        // Fonts are found through a shared list, so a half-read font that stayed in it would show
        // up here and also disturb the next case.
        EXPECT_FALSE(FirstOpenFont());  // nothing is left behind
    }
    EXPECT_EQ(FailureOf([&] { LoadFontDatabase(file("none.VLM")); }), Message::CannotOpenFile);
    EXPECT_EQ(FailureFileName(), file("none.VLM").string());
}

TEST_F(NativeFileTest, SmallerFilesReadAsTheyMust) {
    const std::vector<uint8_t> info = FontInfo(101, 256, 1000);
    // The character is made with code 0. The chunk id passed later gives it its real code.
    auto charOf = [](int16_t width) {
        const CharHandle ch = NewChar({}, 0);
        AddPath(ch, ElementKind::OpenPath, {Corner(0, 0)});
        ch->width = width;
        return Record(ch);
    };
    // Without kerning and guides, a font gets empty ones; a repeated code keeps its last record.
    std::vector<uint8_t> oldExtra(kOldExtraOffset + 2, 0);
    // The value is stored low byte first, so setting the first of its two bytes makes it 5. The
    // later extra record then replaces it with -2.
    oldExtra[kOldExtraOffset] = 5;  // caretSlopeRise; the rest of the values are cut short
    const LoadedFont loaded = load(FileBuilder()
                                       .signature()
                                       .record(FontRecordId::Info, info)
                                       .record(FontRecordId::OldOS2AndExtra, oldExtra)
                                       .record(FontRecordId::Extra, Words({-2, 4}))
                                       .chunk(ChunkTag::Character, 'A', charOf(100))
                                       .chunk(ChunkTag::Character, 'A', charOf(200))
                                       .end()
                                       .bytes());
    EXPECT_EQ(KernPairCount(loaded.font->kernTable), 0);
    EXPECT_EQ(GuideCount(loaded.font->guides), 0);
    // Short extra records fill what they hold over the defaults.
    EXPECT_EQ(loaded.font->extra.caretSlopeRise, -2);
    EXPECT_EQ(loaded.font->extra.caretSlopeRun, 4);
    // Neither extra record reaches this value or the next, so 11 and 629 are the defaults.
    EXPECT_EQ(loaded.font->extra.lowestRecPPEM, 11);
    EXPECT_EQ(loaded.font->extra.pclSymbolSet, 629);
    EXPECT_EQ(HeldChar(loaded.font, 'A')->width, 200);
    // The second record for the code must replace the first and not join it in the chain: the
    // slot's head is the character found by code, and nothing follows it.
    EXPECT_EQ(SlotHead(loaded.font, 'A'), GetCharByCode(loaded.font, 'A').raw());
    EXPECT_FALSE(CharHandle(SlotHead(loaded.font, 'A'))->next);
}

TEST_F(NativeFileTest, AFileCutShortOpensWithWhatItHolds) {
    SetMoveEveryAllocation(false);  // a read for every length of the file
    const std::vector<uint8_t> bytes = HandMadeFile().bytes();
    size_t opened = 0;
    // Stops before the full length, so even the longest file lacks the last byte of its end chunk
    // and must be reported as cut short.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        try {
            const LoadedFont loaded = load(std::span(bytes).first(length), "cut.VLM");
            EXPECT_EQ(loaded.outcome, ReadOutcome::CutShort);
            // An em above 0 means that the font information was read. A cut before the end of that
            // record has to be refused instead.
            EXPECT_GT(loaded.font->em, 0);
            // Closed in each round, or the open fonts would pile up over all the lengths.
            CloseFont(loaded.font);
            ++opened;
        } catch (const FailureError& error) {
            EXPECT_TRUE(error.code() == Message::CannotOpenFile ||
                        error.code() == Message::UnknownFileFormat);
        }
    }
    // Guards against a reader that refuses most short files, which the catch branch alone would
    // accept. The font information lies near the start, so more than half of the lengths must
    // open.
    EXPECT_GT(opened, bytes.size() / 2);
    EXPECT_EQ(load(bytes).outcome, ReadOutcome::Complete);
}

TEST_F(NativeFileTest, MutatedFilesEndInAMessageOrAValidFont) {
    SetMoveEveryAllocation(false);
    const std::vector<uint8_t> bytes = HandMadeFile().bytes();
    // The fixed seed makes the rounds the same in each run, so a failing round can be repeated.
    std::mt19937 random(99);
    int opened = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> mutated = bytes;
        const int flips = 1 + static_cast<int>(random() % 3);
        // Changes one to three bytes, at positions from 8 on, so the header of the signature chunk
        // stays whole. A new byte may happen to equal the old one.
        for (int i = 0; i < flips; ++i)
            mutated[8 + random() % (mutated.size() - 8)] = uint8_t(random());
        try {
            const LoadedFont loaded = load(mutated, "mutated.VLM");
            EXPECT_GT(loaded.font->em, 0);
            // What was read can be saved and read again.
            SetFontPath(loaded.font, file("resaved.VLM"));
            // Holds the reader to a stricter rule than not failing: whatever it accepts must be
            // consistent enough for the writer, and the result must be readable again.
            SaveFont(loaded.font);
            CloseFont(LoadFontDatabase(file("resaved.VLM")).font);
            CloseFont(loaded.font);
            ++opened;
        } catch (const FailureError& error) {
            const Message code = error.code();
            EXPECT_TRUE(code == Message::UnknownFileFormat || code == Message::BadDatabaseNumber ||
                        code == Message::BadItemType || code == Message::MoreThan256Characters ||
                        code == Message::OutOfMemory)
                << MessageNumber(code);
        }
        // Also covers the save and the second read: if either fails, the catch branch is entered
        // before the font is closed, and it is still in the list here.
        EXPECT_FALSE(FirstOpenFont());
    }
    // Without this, a reader that refused all the mutated files would pass and the save would
    // never be tried.
    EXPECT_GT(opened, 0);
}

TEST_F(NativeFileTest, CyclicPartsLoadAndSave) {
    const std::vector<uint8_t> info = FontInfo(101, 256, 1000);
    auto partOf = [](uint16_t code) {
        const CharHandle ch = NewChar({}, 0);
        AddPart(ch, code);
        return Record(ch);
    };
    // A and B refer to each other and C to itself. Loading and saving must treat a part's code as
    // plain data, because following it from character to character would never end.
    const LoadedFont loaded = load(FileBuilder()
                                       .signature()
                                       .record(FontRecordId::Info, info)
                                       .chunk(ChunkTag::Character, 'A', partOf('B'))
                                       .chunk(ChunkTag::Character, 'B', partOf('A'))
                                       .chunk(ChunkTag::Character, 'C', partOf('C'))
                                       .end()
                                       .bytes());
    SetFontPath(loaded.font, file("cycle.VLM"));
    SaveFont(loaded.font);
    EXPECT_EQ(Fingerprint(LoadFontDatabase(file("cycle.VLM")).font), Fingerprint(loaded.font));
}

}  // namespace
}  // namespace vm::testing

// The serialised character: its layout, its round trip, rescaling, and damaged records.
#include "fontdb/serialized_char.h"

#include <random>

#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using SerializedCharTest = FontDbTest;

/// A character of every element kind, with selection and caches that must not survive.
CharHandle RichChar(FontHandle font, uint16_t code) {
    // The order of the elements matters to the round trip test, which finds the images by index:
    // closed path 0, open path 1, image with bits 2, image without bits 3, part 4.
    const CharHandle ch = NewChar(font, code);
    PathPoint selected = Curve(100, -200, {90, -190}, {110, -210});
    selected.flags = PointFlag::Selected | PointFlag::AutomaticControls;
    selected.work = 7;
    const MemHandle path =
        AddPath(ch, ElementKind::ClosedPath, {Corner(0, 0), selected, Corner(-50, 25)});
    Handle<PathHeader>(path)->flags.set(ElementFlag::Selected | ElementFlag::DirectionKnown);
    AddPath(ch, ElementKind::OpenPath, {Corner(1, 2), Corner(3, 4)});
    const MemHandle image = AddImage(ch, 20, 3);
    Handle<ImageElement>(image)->flags.set(ElementFlag::RenderingValid);
    AddImage(ch, 5, 0);  // an image without bits
    AddPart(ch, 'B', 30, -40);
    ch->width = 612;
    ch->strokeWidth = 12;
    ch->fillGray = 50;
    ch->strokeGray = 25;
    ch->unicode = 0x263A;
    ch->basepoint = PackPoint({10, -20});
    // 0x2C5 is what has to come back. Modified and BoundsValid are set on top of it, so a round
    // trip that lets either through fails the comparison of the flags.
    ch->flags = Flags<CharFlag>::FromBits(0x2C5) | CharFlag::Modified | CharFlag::BoundsValid;
    return ch;
}

/// An element's bytes without its handles, which are its own in each copy.
std::vector<uint8_t> ElementBytes(MemHandle element) {
    std::vector<uint8_t> bytes = HandleData(element);
    if (GetElementKind(element) == ElementKind::Image)
        std::fill(bytes.begin() + 36, bytes.begin() + 44, 0);  // bits and rendering handles
    return bytes;
}

/// The element bytes a reader should give back: selection and caches gone.
std::vector<uint8_t> ExpectedElementBytes(MemHandle element) {
    std::vector<uint8_t> bytes = ElementBytes(element);
    bytes[1] = 0;  // element flags
    // A path point keeps its flags in its second byte, so the loop starts one past the header and
    // steps by whole points. The mask takes the selection out and leaves the coordinates alone.
    if (IsPathElement(element)) {
        for (size_t at = kPathHeaderSize + 1; at < bytes.size(); at += kPathPointSize)
            bytes[at] &= kStoredPointFlags.bits();
    }
    return bytes;
}

// A record is 26 bytes of header, then for each element a four-byte length and the element itself.
// The open path of two points takes 56 bytes, so 26 + 4 + 56 gives 86.
TEST_F(SerializedCharTest, SizesFollowTheLayout) {
    const CharHandle ch = NewChar({}, 'A');
    EXPECT_EQ(SerializeChar(ch).size(), kSerializedCharHeaderSize);
    AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(5, 5)});
    EXPECT_EQ(SerializeChar(ch).size(), 86u);
    AddImage(ch, 5, 0);
    const std::vector<uint8_t> bytes = SerializeChar(ch);
    ASSERT_EQ(bytes.size(), 86u + 4 + kImageElementSize + 4);
    EXPECT_EQ(bytes[bytes.size() - 4], 0);  // bits length 0, nothing after it
    // Serialising edits the character it is given: the empty path goes in as a third element and
    // elementCount is 2 afterwards, so an element index taken before the call may be out of date.
    AddPath(ch, ElementKind::OpenPath, {});
    EXPECT_EQ(SerializeChar(ch).size(), bytes.size());  // the empty path is purged first
    EXPECT_EQ(ch->elementCount, 2);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(SerializedCharTest, ARoundTripKeepsContentsAndDropsSelectionAndCaches) {
    const FontHandle font = NewFont(256);
    font->em = 1000;
    const CharHandle source = RichChar(font, 'A');
    const std::vector<uint8_t> bytes = SerializeChar(source);
    // The record holds no handle: the image's bits and rendering are written as zero.
    EXPECT_TRUE(
        Handle<ImageElement>(CharElement(source, 2))->flags.has(ElementFlag::RenderingValid));

    // The reader takes one record and stops right behind it, so atEnd shows that writer and reader
    // agree on the length to the byte.
    ByteReader in(bytes, Message::UnknownFileFormat);
    const CharHandle copy = DeserializeChar(font, in);
    EXPECT_TRUE(in.atEnd());
    // A character just read is not linked to a slot: it knows its font but has code 0 and no next.
    // That is why it is freed with an empty font handle below.
    EXPECT_EQ(copy->code, 0);
    EXPECT_EQ(copy->font, font);
    EXPECT_FALSE(copy->next);
    EXPECT_EQ(copy->width, 612);
    EXPECT_EQ(copy->strokeWidth, 12);
    EXPECT_EQ(copy->fillGray, 50);
    EXPECT_EQ(copy->strokeGray, 25);
    EXPECT_EQ(copy->unicode, 0x263A);
    EXPECT_EQ(copy->basepoint, PackPoint({10, -20}));
    EXPECT_EQ(copy->flags.bits(), 0x2C5u);  // persistent bits only
    ASSERT_EQ(copy->elementCount, source->elementCount);
    for (uint16_t i = 0; i < copy->elementCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ElementBytes(CharElement(copy, i)), ExpectedElementBytes(CharElement(source, i)));
    }
    const Handle<ImageElement> image(CharElement(copy, 2));
    EXPECT_EQ(HandleData(image->bits), std::vector<uint8_t>(12, 0xA5));
    EXPECT_FALSE(image->rendering);
    EXPECT_FALSE(Handle<ImageElement>(CharElement(copy, 3))->bits);
    UnlinkAndFreeChar({}, copy);
}

TEST_F(SerializedCharTest, OldVersionReadsAndOthersFail) {
    const CharHandle ch = NewChar({}, 'A');
    AddPath(ch, ElementKind::OpenPath, {Corner(0, 0)});
    std::vector<uint8_t> bytes = SerializeChar(ch);
    struct Case {
        uint16_t version;
        std::optional<Message> failure;
    };
    // Versions 100 and 101 are both accepted. The others fail with a message of their own, not
    // with the one given to the ByteReader.
    for (const Case c :
         {Case{100, std::nullopt}, Case{101, std::nullopt}, Case{102, Message::BadDatabaseNumber},
          Case{0, Message::BadDatabaseNumber}}) {
        SCOPED_TRACE(c.version);
        bytes[0] = static_cast<uint8_t>(c.version);
        bytes[1] = static_cast<uint8_t>(c.version >> 8);
        EXPECT_EQ(FailureOf([&] {
                      ByteReader in(bytes, Message::UnknownFileFormat);
                      // A character that was read has to be freed here, inside the lambda. When
                      // DeserializeChar throws, the outer call does not happen and the caller
                      // holds nothing to free.
                      UnlinkAndFreeChar({}, DeserializeChar({}, in));
                  }),
                  c.failure);
    }
    UnlinkAndFreeChar({}, ch);
}

TEST_F(SerializedCharTest, ACopyFromAnotherEmIsRescaled) {
    const FontHandle target = NewFont(256);
    const CharHandle ch = NewChar({}, 'A');
    AddPath(ch, ElementKind::OpenPath, {Curve(100, -250, {1, 3}, {-501, 2})});
    AddPart(ch, 'B', 100, -50);
    ch->width = 500;
    ch->basepoint = PackPoint({10, -20});
    struct Case {
        int16_t sourceEm;
        int16_t targetEm;
        int16_t width;
        FontPoint point;
        FontPoint in;
        FontPoint out;
        int32_t partTx;
        FontPoint basepoint;
    };
    // From 1000 to 2048 the factor is 2.048: width 500 gives 1024, x 100 gives 204.8 and so 205.
    // Halving shows that ties round away from zero: 1 gives 0.5 and so 1, -501 gives -250.5 and so
    // -251. A source em of 0 means that nothing is scaled.
    const Case cases[] = {
        {1000, 2048, 1024, {205, -512}, {2, 6}, {-1026, 4}, 0x00CCCCCD, {20, -41}},  // 100 × 2.048
                                                                                     // as 16.16
        {1000, 1000, 500, {100, -250}, {1, 3}, {-501, 2}, 100 * kFixedOneRaw, {10, -20}},
        {0, 2048, 500, {100, -250}, {1, 3}, {-501, 2}, 100 * kFixedOneRaw, {10, -20}},
        {2000, 1000, 250, {50, -125}, {1, 2}, {-251, 1}, 50 * kFixedOneRaw, {5, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceEm);
        ch->sourceEm = c.sourceEm;
        target->em = c.targetEm;
        const std::vector<uint8_t> bytes = SerializeChar(ch);
        ByteReader in(bytes, Message::CannotPasteCharacter);
        const CharHandle pasted = DeserializeChar(target, in);
        // Reading uses the source em up. If it stayed in the copy, serialising that copy and
        // reading it again would scale it twice.
        EXPECT_EQ(pasted->sourceEm, 0);
        EXPECT_EQ(pasted->width, c.width);
        const PathPoint point = PathPoints(CharElement(pasted, 0))[0];
        EXPECT_EQ(point.pos, c.point);
        EXPECT_EQ(point.in, c.in);
        EXPECT_EQ(point.out, c.out);
        const PartElement part = *Handle<PartElement>(CharElement(pasted, 1));
        // The translation is held as 16.16, so a part keeps the fraction that a point loses: 204.8
        // times 65536 is 13421772.8, rounded to 0x00CCCCCD.
        EXPECT_EQ(GetElementMatrix(part).FixedAt(MatrixElement::Tx).raw(), c.partTx);
        EXPECT_EQ(GetElementMatrix(part).FixedAt(MatrixElement::A),
                  kFixedOne);  // the linear part stays
        EXPECT_EQ(UnpackPoint(pasted->basepoint), c.basepoint);
        UnlinkAndFreeChar({}, pasted);
    }
    UnlinkAndFreeChar({}, ch);
}

TEST_F(SerializedCharTest, ACharacterLargerThanOneHandleRoundTrips) {
    SetMoveEveryAllocation(false);
    const CharHandle ch = NewChar({}, 'A');
    // The record of 45 paths outgrows two handles although each path fits in one. The coordinates
    // are the path and point numbers, so a lost or swapped point changes the bytes compared at the
    // end.
    for (int16_t i = 0; i < 45; ++i) {
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        for (int16_t j = 0; j < 200; ++j) {
            const PathPoint point = Corner(i, j);
            InsertPoint(path, j, &point);
        }
    }
    const std::vector<uint8_t> bytes = SerializeChar(ch);
    ASSERT_GT(bytes.size(), kMaxHandleSize * 2);
    ByteReader in(bytes, Message::UnknownFileFormat);
    const CharHandle copy = DeserializeChar({}, in);
    EXPECT_EQ(SerializeChar(copy), bytes);
    UnlinkAndFreeChar({}, copy);
    UnlinkAndFreeChar({}, ch);
}

/// Patches a record in place, as a damaged file or a foreign clipboard block would.
struct Damage {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
    Message failure;
};

TEST_F(SerializedCharTest, DamagedRecordsAreRefusedWhole) {
    const FontHandle font = NewFont(256);
    const CharHandle ch = NewChar({}, 'A');
    AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(1, 1)});  // record at 26
    AddPart(ch, 'B');                                                  // record at 86
    AddImage(ch, 16, 2);                                               // record at 130
    const std::vector<uint8_t> good = SerializeChar(ch);
    constexpr Message kBad = Message::UnknownFileFormat;
    // An element's bytes start four past its record, behind the length: at 30, 90 and 134. Values
    // are stored low byte first, so the part code {0x00, 0x10} is 4096. The path length of 40
    // falls short of the 56 bytes that two points need.
    const Damage damages[] = {
        {"more elements than fit", 24, {0xFF, 0xFF}, kBad},
        {"an element longer than the record", 26, {0xFF, 0xFF, 0, 0}, kBad},
        {"an element longer than a handle", 26, {0xE8, 0xFF, 0, 0}, kBad},
        {"a path shorter than its points", 26, {40, 0, 0, 0}, kBad},
        {"a point count beyond the path", 30 + 22, {9, 0}, kBad},
        {"an unknown kind", 30, {24}, Message::BadItemType},
        {"a part of another size", 86, {44, 0, 0, 0}, kBad},
        {"a part code beyond the slots", 90 + 38, {0x00, 0x10}, kBad},
        {"unknown matrix flags", 90 + 10, {0x09, 0x08}, kBad},
        {"a float matrix holding NaN", 90 + 10, {0x09, 0x02, 0x00, 0x00, 0xC0, 0x7F}, kBad},
        {"image bits short of their description", 134 + 72, {2, 0, 0, 0}, kBad},
        {"an image of two planes", 134 + 52, {2}, kBad},
        {"a negative source em", 12, {0xFF, 0xFF}, kBad},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bytes = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(d.offset));
        EXPECT_EQ(FailureOf([&] {
                      ByteReader in(bytes, kBad);
                      UnlinkAndFreeChar({}, DeserializeChar(font, in));
                  }),
                  d.failure);
    }
    // The record itself is sound, and every cut of it fails cleanly.
    ByteReader whole(good, kBad);
    // Reading the unpatched bytes must succeed, or the refusals above would say nothing about the
    // patches.
    UnlinkAndFreeChar({}, DeserializeChar(font, whole));
    // The full size is left out, as only shorter prefixes, the empty one included, have to fail.
    // The message depends on where the cut falls, so just the presence of a failure is checked.
    for (size_t length = 0; length < good.size(); ++length) {
        const std::span<const uint8_t> cut(good.data(), length);
        EXPECT_TRUE(FailureOf([&] {
                        ByteReader in(cut, kBad);
                        UnlinkAndFreeChar({}, DeserializeChar(font, in));
                    }).has_value())
            << length;
    }
    UnlinkAndFreeChar({}, ch);
}

TEST_F(SerializedCharTest, StoredMatrixFlagsAreTakenAsTheElementsSay) {
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle part = AddPart(ch, 'B', 5, 0);
    // The reader works the flags out again from the matrix elements: 0x0401 goes in and 0x19 comes
    // out, with 0x0400 dropped and 0x08 and 0x10 added. The 0x0809 in the damage table is refused
    // instead.
    Handle<PartElement>(part)->matrixFlags = MatrixFlags::FromBits(0x0401);  // identity, no d or tx
    const std::vector<uint8_t> bytes = SerializeChar(ch);
    ByteReader in(bytes, Message::UnknownFileFormat);
    const CharHandle copy = DeserializeChar({}, in);
    EXPECT_EQ(Handle<PartElement>(CharElement(copy, 0))->matrixFlags.bits(), 0x19);
    UnlinkAndFreeChar({}, copy);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(SerializedCharTest, ClipboardBlocksCarrySeveralCharactersAndSurviveDamage) {
    SetMoveEveryAllocation(false);  // many thousands of reads below
    const FontHandle font = NewFont(256);
    font->em = 1000;
    const CharHandle a = RichChar(font, 'A');
    const CharHandle b = NewChar(font, 'B');
    AddPath(b, ElementKind::OpenPath, {Corner(4, 4)});
    const CharHandle both[] = {a, b};
    const std::vector<uint8_t> block = BuildClipboardBlock(both);
    std::vector<CharHandle> pasted = ReadClipboardBlock(font, block);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(SerializeChar(pasted[1]), SerializeChar(b));
    for (const CharHandle ch : pasted) UnlinkAndFreeChar({}, ch);

    // Random damage ends in a message or in characters; never in a crash (the sanitizer build
    // watches the reads).
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> damaged = block;
        const int flips = 1 + static_cast<int>(random() % 4);
        // One to four bytes are replaced. A new byte can equal the old one, so a round may leave
        // the block intact, and the characters it then yields have to be freed.
        for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = uint8_t(random());
        // Every third round also cuts the block, to a length from zero to one byte short of the
        // whole.
        if (round % 3 == 0) damaged.resize(random() % damaged.size());
        try {
            for (const CharHandle ch : ReadClipboardBlock(font, damaged)) UnlinkAndFreeChar({}, ch);
        } catch (const FailureError& error) {
            // The clipboard reader reports damage as CannotPasteCharacter, while the version and
            // element kind checks keep their own messages. An exception of another type is not
            // caught here and fails the test.
            EXPECT_TRUE(error.code() == Message::CannotPasteCharacter ||
                        error.code() == Message::BadDatabaseNumber ||
                        error.code() == Message::BadItemType)
                << MessageNumber(error.code());
        }
    }
}

}  // namespace
}  // namespace vm::testing

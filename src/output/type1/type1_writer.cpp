#include "output/type1/type1_writer.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "hinting/type1_hint_tables.h"
#include "output/postscript/template_expander.h"
#include "output/postscript/template_values.h"
#include "output/type1/type1_cipher.h"

namespace vm {
namespace {

using Op = Type1Operator;

/// The VMusage numbers of a font record that keeps none: the first is a fixed estimate, the
/// second adds it to the font program's size.
constexpr int64_t kVmUsageBase = 1024;
constexpr std::array<uint8_t, 2> kPfbEnd = {0x80, 0x03};
/// Room for the decimal text of any size_t.
constexpr size_t kMaxNumberText = 24;
/// The room held for the private part, per slot of the font: well above what a charstring
/// takes, so that the part never grows by copying itself. Room that is never written costs no
/// memory: the system only hands out a page when it is first touched.
constexpr size_t kPrivateRoomPerSlot = 1024;

}  // namespace

Type1Writer::Type1Writer(FontHandle font, OutputStream& out, int16_t flexLimit)
    : font_(font), out_(out), builder_(font, out, flexLimit) {}

Type1Writer::~Type1Writer() {
    MemHandle tables = font_->t1HintTables;
    font_->t1HintTables = {};
    FreeType1HintTables(tables);
}

void Type1Writer::MoveBlockToPrivatePart() {
    out_.Flush();
    privatePart_.Append(out_.TakeBlock());
}

void Type1Writer::WriteHeader() {
    BuildType1HintTables(font_);
    privatePart_.Reserve(size_t{font_->slotCount} * kPrivateRoomPerSlot);
    out_.SetToBlock(true);
    out_.TakeBlock();
    for (const StringListId list :
         {StringListId::Type1Header, StringListId::Type1FontDict, StringListId::Type1ClearEnd})
        ExpandTemplate(list, font_, out_);
    out_.Flush();
    clearPart_ = out_.TakeBlock();

    ExpandTemplate(StringListId::Type1PrivateDict, font_, out_);
    if (font_->flags.has(FontFlag::UseFlex))
        ExpandTemplate(StringListId::Type1OtherSubrs, font_, out_);
    ExpandTemplate(StringListId::Type1SubrsHead, font_, out_);
    MoveBlockToPrivatePart();

    WriteStandardSubrs();
    ExpandTemplate(StringListId::Type1CharStringsHead, font_, out_);
    ExpandTemplate(StringListId::Type1NotDef, font_, out_);
    MoveBlockToPrivatePart();
    out_.SetToBlock(false);
}

void Type1Writer::AppendEntry(std::string_view head, std::string_view key, std::string_view tail) {
    // The block holds the plain charstring; it is emptied again, keeping its room for the next.
    std::vector<uint8_t>& plain = out_.block();
    std::array<char, kMaxNumberText> length{};
    const char* lengthEnd = std::to_chars(length.data(), length.data() + length.size(),
                                          plain.size() + static_cast<size_t>(kType1LeadBytes))
                                .ptr;
    privatePart_.Append({head, key, " ", std::string_view(length.data(), lengthEnd), " RD "});
    privatePart_.AppendCharString(plain, kType1LeadBytes);
    privatePart_.Append({tail});
    plain.clear();
}

void Type1Writer::WriteCharString(CharHandle ch, FontRect& bounds, std::string_view name) {
    out_.Flush();
    out_.block().clear();
    builder_.Build(ch, bounds);
    AppendEntry("/", name, " ND\r");
}

void Type1Writer::WriteSubr(int n) {
    out_.EmitCharStringOperator(Op::Return);
    AppendEntry("dup ", std::to_string(n), " NP\r");
}

// Subrs 0 to 2 hand flex to the OtherSubrs, 4 switches hints, 11 to 15 hold the stems that
// most characters share (the baseline, x-height and cap-height edges at the standard width).
void Type1Writer::WriteStandardSubrs() {
    out_.TakeBlock();
    const MemHandle tables = font_->t1HintTables;
    const int32_t stdHW =
        tables ? ToType1Units(GetType1HintHeader(tables).horizontalByFrequency.stems[0], font_->em)
               : 0;
    const int16_t* blue = font_->BlueValues;
    for (int n = 0; n < kStandardSubrCount; ++n) {
        switch (n) {
            case 0:
                out_.current = {};
                out_.EmitCharStringNumber(3);
                out_.EmitNumberOperator(0, Op::CallOtherSubr);
                out_.EmitCharStringOperator(Op::Pop);
                out_.EmitCharStringOperator(Op::Pop);
                out_.EmitCharStringOperator(Op::SetCurrentPoint);
                break;
            case 1:
            case 2:
                out_.EmitCharStringNumber(0);
                out_.EmitNumberOperator(n, Op::CallOtherSubr);
                break;
            case 4:
                out_.EmitCharStringNumber(1);
                out_.EmitNumberOperator(3, Op::CallOtherSubr);
                out_.EmitCharStringOperator(Op::Pop);
                out_.EmitCharStringOperator(Op::CallSubr);
                break;
            case 11:
                out_.EmitCharStringNumber(0);
                out_.EmitNumberOperator(stdHW, Op::HStem);
                break;
            case 12:
            case 14:
                out_.EmitCharStringNumber(blue[n == 12 ? 4 : 2]);
                out_.EmitNumberOperator(-stdHW, Op::HStem);
                break;
            case 13:
            case 15:
                out_.EmitNumberOperator(11, Op::CallSubr);
                out_.EmitNumberOperator(n == 13 ? 12 : 14, Op::CallSubr);
                break;
            default:
                break;
        }
        WriteSubr(n);
    }
}

void Type1Writer::PatchVmUsage(size_t privateSize, size_t trailerSize) {
    const size_t at = out_.vmUsageAt;
    if (at == 0 || at + kVmUsageFieldWidth > clearPart_.size()) return;
    const int64_t total =
        static_cast<int64_t>(clearPart_.size() + privateSize + trailerSize) + kVmUsageBase;
    const std::string numbers = std::to_string(kVmUsageBase) + ' ' + std::to_string(total);
    // The field has room for fifteen characters; numbers that need more are left out rather
    // than written over the next line.
    if (numbers.size() > kVmUsageFieldWidth) return;
    std::copy(numbers.begin(), numbers.end(), clearPart_.begin() + static_cast<ptrdiff_t>(at));
}

void Type1Writer::WriteTrailer() {
    out_.SetToBlock(true);
    out_.TakeBlock();
    ExpandTemplate(StringListId::Type1PrivateEnd, font_, out_);
    MoveBlockToPrivatePart();
    const std::vector<uint8_t>& privatePart = privatePart_.bytes();
    ExpandTemplate(StringListId::Type1Trailer, font_, out_);
    out_.Flush();
    const std::vector<uint8_t> trailer = out_.TakeBlock();
    out_.SetToBlock(false);
    PatchVmUsage(privatePart.size(), trailer.size());

    switch (out_.mode()) {
        case OutputMode::PcFile:
            out_.WritePfbSegment(clearPart_, false);
            out_.WritePfbSegment(privatePart, true);
            out_.WritePfbSegment(trailer, false);
            out_.WriteBytes(kPfbEnd, true);
            break;
        case OutputMode::UnixFile:
            out_.WriteBytes(clearPart_, false);
            out_.WriteHexLines(privatePart);
            out_.WriteBytes(trailer, false);
            break;
        case OutputMode::Printer:
            out_.WriteBytes(clearPart_, false);
            out_.WriteBytes(privatePart, true);
            out_.WriteBytes(trailer, false);
            break;
    }
}

}  // namespace vm

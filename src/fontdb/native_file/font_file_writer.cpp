// The native file writer: signature, font-level records, name strings, characters, strikes and
// the end mark, in that order.
#include "fontdb/native_file/font_file_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/native_file/chunk_format.h"
#include "fontdb/native_file/font_info.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/serialized_char.h"
#include "fontdb/strike_list.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "platform/atomic_file.h"

namespace vm {
namespace {

/// Raises a failure of the save that names the font's file.
[[noreturn]] void FailSave(FontHandle font, Message code) {
    SetFailureFileName(GetFontPath(font));
    Failure(code);
}

class ChunkWriter {
public:
    ChunkWriter(FontHandle font, FontFileSink& sink) : font_(font), sink_(sink) {}

    void chunk(ChunkTag tag, uint16_t id, std::span<const uint8_t> data) {
        ByteWriter header;
        header.u16(static_cast<uint16_t>(tag));
        header.u16(id);
        header.u32(static_cast<uint32_t>(data.size()));
        if (!sink_.write(header.bytes())) FailSave(font_, Message::CannotCreateFile);
        if (!data.empty() && !sink_.write(data)) FailSave(font_, Message::CannotCreateFont);
    }

    void record(FontRecordId id, std::span<const uint8_t> data) {
        chunk(ChunkTag::FontRecord, static_cast<uint16_t>(id), data);
    }

    /// A chunk holding a handle's data; nothing for a null handle.
    void handle(ChunkTag tag, uint16_t id, MemHandle data) {
        if (!data) return;
        const uint8_t* bytes = DerefHandle(data);
        const std::vector<uint8_t> copy(bytes, bytes + GetHandleSize(data));
        chunk(tag, id, copy);
    }

private:
    FontHandle font_;
    FontFileSink& sink_;
};

std::vector<uint8_t> SignatureBytes() {
    std::vector<uint8_t> bytes(kSignatureSize, 0);
    std::snprintf(reinterpret_cast<char*>(bytes.data()), bytes.size(), kSignatureTemplate,
                  kFileVersion);
    return bytes;
}

std::vector<uint8_t> BlueValuesBytes(const Font& font) {
    ByteWriter out;
    for (const int16_t value : font.BlueValues) out.i16(value);
    return out.take();
}

std::vector<uint8_t> StemBytes(const Font& font) {
    ByteWriter out;
    out.u16(kStoredStemCount);
    for (const int16_t value : font.StdVW) out.i16(value);
    for (const int16_t value : font.StdHW) out.i16(value);
    return out.take();
}

void WriteFontRecords(FontHandle font, ChunkWriter& out) {
    out.record(FontRecordId::Info, PackFontInfo(font));
    out.handle(ChunkTag::FontRecord, static_cast<uint16_t>(FontRecordId::Kerning), font->kernTable);
    out.handle(ChunkTag::FontRecord, static_cast<uint16_t>(FontRecordId::Guides), font->guides);
    out.handle(ChunkTag::FontRecord, static_cast<uint16_t>(FontRecordId::Hints), font->hints);
    out.record(FontRecordId::BlueValues, BlueValuesBytes(*font));
    out.record(FontRecordId::StandardStems, StemBytes(*font));
    out.handle(ChunkTag::FontStrings, 1, font->fontStrings);
    for (uint16_t block = 0; block < kGlyphNameBlocks; ++block)
        out.handle(ChunkTag::GlyphNames, block, font->glyphNameBlocks[block]);
    out.handle(ChunkTag::FontRecord, static_cast<uint16_t>(FontRecordId::OS2), font->os2);
    out.record(FontRecordId::Extra, PackFontExtra(font->extra));
}

/// A character without elements is not stored; the others lose their empty paths on the way.
void WriteCharChunk(CharHandle ch, ChunkWriter& out) {
    if (ch->elementCount == 0) return;
    const uint16_t code = ch->code;
    out.chunk(ChunkTag::Character, code, SerializeChar(ch));
}

void WriteCharChunks(FontHandle font, ChunkWriter& out) {
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        for (MemHandle at = SlotHead(font, slot); at; at = CharHandle(at)->next)
            WriteCharChunk(CharHandle(at), out);
    }
    if (const MemHandle guides = font->guidelineChar) WriteCharChunk(CharHandle(guides), out);
}

void WriteStrikeChunks(FontHandle font, ChunkWriter& out) {
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next) {
        const StrikeNodeHandle node(at);
        out.handle(ChunkTag::Strike, node->pixelSize, node->strike);
    }
}

class AtomicFileSink final : public FontFileSink {
public:
    explicit AtomicFileSink(const std::filesystem::path& target) : file_(target) {}
    bool ok() const override { return file_.ok(); }
    bool write(std::span<const uint8_t> bytes) override { return file_.write(bytes); }
    bool commit() override { return file_.commit(); }

private:
    AtomicFile file_;
};

}  // namespace

void WriteFontTo(FontHandle font, FontFileSink& sink) {
    if (!sink.ok()) FailSave(font, Message::CannotCreateFile);
    ChunkWriter out(font, sink);
    out.chunk(ChunkTag::Signature, kSignatureId, SignatureBytes());
    WriteFontRecords(font, out);
    WriteCharChunks(font, out);
    WriteStrikeChunks(font, out);
    out.chunk(ChunkTag::End, 0, std::vector<uint8_t>(kEndChunkSize, 0));
    if (!sink.commit()) FailSave(font, Message::CannotSaveFont);
    font->flags.clear(FontFlag::Modified);
}

void WriteFontDatabase(FontHandle font) {
    AtomicFileSink sink(GetFontPath(font));
    WriteFontTo(font, sink);
}

void SaveFont(FontHandle font) {
    WriteFontDatabase(font);
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        const HeldChar ch(font, slot);
        if (ch) ch->flags.clear(CharFlag::Modified);
    }
    if (const MemHandle guides = font->guidelineChar)
        CharHandle(guides)->flags.clear(CharFlag::Modified);
}

}  // namespace vm

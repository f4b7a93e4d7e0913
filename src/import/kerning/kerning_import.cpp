#include "import/kerning/kerning_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "fontdb/announcements.h"
#include "fontdb/character.h"
#include "fontdb/kerning.h"
#include "foundation/bytes.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/handle.h"
#include "foundation/show_message.h"
#include "foundation/text_utils.h"
#include "foundation/wait_cursor.h"
#include "import/name_table.h"
#include "platform/file.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEndCharMetrics = "EndCharMetrics";
constexpr std::string_view kStartKernPairs = "StartKernPairs";
constexpr std::string_view kEndKernPairs = "EndKernPairs";
constexpr std::string_view kItalicAngle = "ItalicAngle";
constexpr std::string_view kPairKey = "KPX";
/// Metric files give their values in 1000ths of the em.
constexpr int16_t kMetricUnitsPerEm = 1000;
constexpr double kTenthsPerDegree = 10.0;

// The three fixed blocks at the start of a PFM file, and the fields read from them.
constexpr size_t kPfmHeaderSize = 117;
constexpr size_t kPfmExtensionSize = 30;
constexpr size_t kPfmExtMetricsSize = 52;
constexpr size_t kDfItalic = 80;
constexpr size_t kDfUnderline = 81;
constexpr size_t kDfStrikeOut = 82;
constexpr size_t kDfWeight = 83;
constexpr size_t kDfCharSet = 85;
constexpr size_t kDfPitchAndFamily = 90;
constexpr size_t kDfPairKernTable = 14;
constexpr size_t kEtmSlant = 22;
constexpr size_t kEtmKernPairs = 48;
/// The pair table begins with a count that the extended metrics repeat.
constexpr size_t kPairTableCountSize = 2;
constexpr size_t kPfmPairSize = 4;

/// The table stops at its own limit, or where its handle is full.
constexpr size_t kKernTableCapacity =
    std::min<size_t>(kMaxKernPairs, (kMaxHandleSize - kKernCountSize) / kKernPairSize);

std::string Lowercase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

/// Enters pairs, counting those that a full table leaves out.
///
/// The pairs are gathered in order of key and the font's table is written once, at the end: a
/// metric file holds thousands of pairs, and inserting each into the sorted table would move
/// the table once per pair. Each pair is entered as SetKernPair would enter it.
class PairSink {
public:
    explicit PairSink(FontHandle font) : font_(font) {
        for (const KernPair& pair : GetKernPairs(font->kernTable))
            pairs_.emplace(KernKey(pair.left, pair.right), pair);
    }

    /// `value` in 1000ths of the em.
    void add(uint16_t left, uint16_t right, int32_t value) {
        const int16_t scaled =
            MulDivRound16(static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)),
                          font_->em, kMetricUnitsPerEm);
        const auto known = pairs_.find(KernKey(left, right));
        if (known == pairs_.end()) {
            if (scaled == 0) return;
            if (pairs_.size() >= kKernTableCapacity) {
                ++leftOut_;
                return;
            }
            pairs_.emplace(KernKey(left, right), KernPair{right, left, scaled, 0});
        } else if (scaled != 0) {
            known->second.value = scaled;
        } else {
            pairs_.erase(known);
        }
    }

    /// Writes the pairs gathered into the font's table.
    void commit() const {
        std::vector<KernPair> sorted;
        sorted.reserve(pairs_.size());
        for (const auto& [key, pair] : pairs_) sorted.push_back(pair);
        SetKernPairs(font_->kernTable, sorted);
    }

    void reportLeftOut(const fs::path& path) const {
        if (leftOut_ == 0) return;
        ShowMessage(Message::KerningTableFull, Caption::KerningPairs, Box::OkInformation,
                    std::to_string(leftOut_), path.string());
    }

private:
    FontHandle font_;
    std::map<int32_t, KernPair> pairs_;
    size_t leftOut_ = 0;
};

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::optional<double> ParseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

/// The leading integer of a text, as a %d conversion reads it.
std::optional<int32_t> ParseLeadingInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

void ReadAfmHeader(File& file, FontHandle font) {
    for (std::string line = file.readLine(kMaxShortText); !line.empty();
         line = file.readLine(kMaxShortText)) {
        line = WithoutLineEnd(line);
        size_t at = 0;
        const std::string key = GetNextToken(line, at, kWhiteSpace, false);
        if (key == kEndCharMetrics) return;
        if (key != kItalicAngle) continue;
        const std::string number = GetNextToken(line, at, kWhiteSpace, false);
        if (const std::optional<double> degrees = ParseReal(number)) {
            const double tenths = std::round(*degrees * kTenthsPerDegree);
            font->italicAngle = static_cast<int16_t>(std::clamp(tenths, -32768.0, 32767.0));
        }
    }
}

void ReadAfmKerning(File& file, FontHandle font, PairSink& sink) {
    ReadAfmHeader(file, font);
    if (!SeekToKeywordLine(file, kStartKernPairs)) return;
    const NameTable names = MakeGlyphNameTable(font);
    for (std::string line = file.readLine(kMaxShortText); !line.empty();
         line = file.readLine(kMaxShortText)) {
        line = WithoutLineEnd(line);
        size_t at = 0;
        const std::string key = GetNextToken(line, at, kWhiteSpace, false);
        if (key == kEndKernPairs) return;
        if (key != kPairKey) continue;
        const std::string first = GetNextToken(line, at, kWhiteSpace, false);
        const std::string second = GetNextToken(line, at, kWhiteSpace, false);
        const std::optional<int32_t> value =
            ParseLeadingInteger(GetNextToken(line, at, kWhiteSpace, false));
        if (first.empty() || second.empty() || !value) continue;
        const int32_t left = names.lookup(first);
        const int32_t right = names.lookup(second);
        if (left == kNameAbsent || right == kNameAbsent) continue;
        if (!CharExists(font, static_cast<uint16_t>(left)) ||
            !CharExists(font, static_cast<uint16_t>(right)))
            continue;
        sink.add(static_cast<uint16_t>(left), static_cast<uint16_t>(right), *value);
    }
}

/// The next `size` bytes, or nothing on a short read.
std::optional<std::vector<uint8_t>> ReadBlock(File& file, size_t size) {
    std::vector<uint8_t> block(size);
    if (file.read(block) != size) return std::nullopt;
    return block;
}

void ApplyPfmStyle(FontHandle font, const std::vector<uint8_t>& header,
                   const std::vector<uint8_t>& metrics) {
    ByteReader h(header, Message::UnknownFileFormat);
    Font& f = *font;
    if (header[kDfItalic]) f.style.set(FontStyle::Italic);
    if (header[kDfUnderline]) f.style.set(FontStyle::Underline);
    if (header[kDfStrikeOut]) f.style.set(FontStyle::Strikeout);
    h.seek(kDfWeight);
    f.weight = h.i16();
    f.charSet = header[kDfCharSet];
    f.pitchAndFamily = header[kDfPitchAndFamily];
    ByteReader m(metrics, Message::UnknownFileFormat);
    m.seek(kEtmSlant);
    f.italicAngle = m.i16();
}

void ReadPfmKerning(File& file, FontHandle font, PfmStyle style, PairSink& sink) {
    const std::optional<std::vector<uint8_t>> header = ReadBlock(file, kPfmHeaderSize);
    if (!header) return;
    const std::optional<std::vector<uint8_t>> extension = ReadBlock(file, kPfmExtensionSize);
    if (!extension) return;
    const std::optional<std::vector<uint8_t>> metrics = ReadBlock(file, kPfmExtMetricsSize);
    if (!metrics) return;
    ByteReader ext(*extension, Message::UnknownFileFormat);
    ext.seek(kDfPairKernTable);
    const uint32_t pairTable = ext.u32();
    ByteReader etm(*metrics, Message::UnknownFileFormat);
    etm.seek(kEtmKernPairs);
    const uint16_t pairCount = etm.u16();
    if (pairCount != 0 && pairTable != 0) {
        if (!file.seek(int64_t{pairTable} + int64_t{kPairTableCountSize})) return;
        const std::optional<std::vector<uint8_t>> pairs =
            ReadBlock(file, size_t{pairCount} * kPfmPairSize);
        if (!pairs) return;
        ByteReader in(*pairs, Message::UnknownFileFormat);
        for (uint16_t i = 0; i < pairCount; ++i) {
            const uint8_t left = in.u8();
            const uint8_t right = in.u8();
            const int16_t amount = in.i16();
            if (CharExists(font, left) && CharExists(font, right)) sink.add(left, right, amount);
        }
    }
    if (style == PfmStyle::Apply) ApplyPfmStyle(font, *header, *metrics);
}

}  // namespace

KerningFileKind KerningFileKindOf(const fs::path& path) {
    const std::string extension = Lowercase(path.extension().string());
    if (extension == ".afm") return KerningFileKind::Afm;
    if (extension == ".pfm") return KerningFileKind::Pfm;
    return KerningFileKind::Unknown;
}

bool ImportKerningFile(const fs::path& path, FontHandle font, PfmStyle style) {
    const KerningFileKind kind = KerningFileKindOf(path);
    if (kind == KerningFileKind::Unknown) {
        ShowMessage(Message::UnknownFileFormat, Caption::Open, Box::OkStop, path.string());
        return false;
    }
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) return false;
    PairSink sink(font);
    {
        const WaitCursor wait;
        try {
            if (kind == KerningFileKind::Afm) {
                ReadAfmKerning(*file, font, sink);
            } else {
                ReadPfmKerning(*file, font, style, sink);
            }
        } catch (...) {
            // The pairs read before a failure are kept, as they always were.
            sink.commit();
            throw;
        }
        sink.commit();
        file->close();
    }
    MarkFontChanged(font, FontChangeReason::Kerning);
    sink.reportLeftOut(path);
    return true;
}

bool ImportKerningCommand(FontHandle font) {
    fs::path path;
    if (RunOpenFileDialog(path, FileFilterList::MetricFiles) != FileChoice::Chosen) return false;
    return ImportKerningFile(path, font, PfmStyle::Ignore);
}

}  // namespace vm

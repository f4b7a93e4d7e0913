#include "import/kerning/kerning_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "fontdb/announcements.h"
#include "fontdb/character.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "foundation/bytes.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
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

// A PFM file begins with its header and the header's extension, at fixed places; the extension
// declares where the extended text metrics and the pair table lie. This editor writes the
// metrics right after the extension, other programs put the device and face names first.
constexpr size_t kPfmHeaderSize = 117;
constexpr size_t kPfmExtensionSize = 30;
constexpr size_t kPfmExtMetricsSize = 52;
// Fields of the header, from the start of the file.
constexpr size_t kDfItalic = 80;
constexpr size_t kDfUnderline = 81;
constexpr size_t kDfStrikeOut = 82;
constexpr size_t kDfWeight = 83;
constexpr size_t kDfCharSet = 85;
constexpr size_t kDfPitchAndFamily = 90;
// Fields of the extension, from the start of the file: 32-bit offsets.
constexpr size_t kDfExtMetricsOffset = 119;
constexpr size_t kDfPairKernTable = 131;
// Fields of the extended text metrics, from the start of that block.
constexpr size_t kEtmSlant = 22;
constexpr size_t kEtmKernPairs = 48;
/// A declared block that does not lie inside the file: "File ^1 is of unknown file format."
constexpr Message kPfmDamaged = Message::UnknownFileFormat;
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
/// Each pair is entered as SetKernPair would enter it, in the order offered: a later value
/// replaces an earlier one, a value 0 removes the pair, and a new pair is left out while the
/// table is full. A metric file holds thousands of pairs, so they are only listed as they come
/// and the font's table is written once, at the end, after one sort by key.
class PairSink {
public:
    explicit PairSink(FontHandle font)
        : font_(font), em_(font->em), offers_(GetKernPairs(font->kernTable)) {
        stored_ = offers_.size();
    }

    /// `value` in 1000ths of the em.
    void add(uint16_t left, uint16_t right, int32_t value) {
        const auto clamped = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
        // In an em of the metric files' own size the value stands as it is, and the pairs are
        // spared a division each.
        const int16_t scaled =
            em_ == kMetricUnitsPerEm ? clamped : MulDivRound16(clamped, em_, kMetricUnitsPerEm);
        offers_.push_back(KernPair{right, left, scaled, 0});
    }

    /// Writes the pairs gathered into the font's table.
    void commit() {
        std::vector<KernPair> keys;
        std::vector<uint32_t> keyOf = NumberKeys(keys);
        size_t count = 0;
        for (size_t i = 0; i < offers_.size(); ++i) {
            KernPair& entered = keys[keyOf[i]];
            const int16_t value = offers_[i].value;
            if (i < stored_) {
                // The font's own pairs are there from the start.
                entered.value = value;
                ++count;
            } else if (entered.value != 0) {
                entered.value = value;
                if (value == 0) --count;
            } else if (value != 0) {
                if (count >= kKernTableCapacity) {
                    ++leftOut_;
                    continue;
                }
                entered.value = value;
                ++count;
            }
        }
        std::erase_if(keys, [](const KernPair& pair) { return pair.value == 0; });
        SetKernPairs(font_->kernTable, keys);
    }

    void reportLeftOut(const fs::path& path) const {
        if (leftOut_ == 0) return;
        ShowMessage(Message::KerningTableFull, Caption::KerningPairs, Box::OkInformation,
                    std::to_string(leftOut_), path.string());
    }

private:
    static int32_t KeyOf(const KernPair& pair) { return KernKey(pair.left, pair.right); }

    /// Fills `keys` with one pair of value 0 for each key offered, ascending, and answers the
    /// index in `keys` of each offer's key.
    std::vector<uint32_t> NumberKeys(std::vector<KernPair>& keys) const {
        struct KeyedOffer {
            int32_t key;
            uint32_t offer;
        };
        std::vector<KeyedOffer> byKey;
        byKey.reserve(offers_.size());
        for (uint32_t i = 0; i < offers_.size(); ++i) byKey.push_back({KeyOf(offers_[i]), i});
        std::ranges::sort(byKey, {}, &KeyedOffer::key);
        std::vector<uint32_t> keyOf(offers_.size());
        keys.reserve(offers_.size());
        for (const KeyedOffer& keyed : byKey) {
            if (keys.empty() || KeyOf(keys.back()) != keyed.key) {
                const KernPair& offer = offers_[keyed.offer];
                keys.push_back(KernPair{offer.right, offer.left, 0, 0});
            }
            keyOf[keyed.offer] = static_cast<uint32_t>(keys.size() - 1);
        }
        return keyOf;
    }

    FontHandle font_;
    /// The font's em, which an import leaves as it is: read once, not for each of the pairs.
    int16_t em_;
    /// The font's pairs, then the pairs offered, in order; a value 0 asks for a removal.
    std::vector<KernPair> offers_;
    /// How many of the offers are the font's own pairs.
    size_t stored_ = 0;
    size_t leftOut_ = 0;
};

/// The rest of a file.
std::vector<uint8_t> ReadToEnd(File& file) {
    constexpr size_t kChunk = 64 * 1024;
    // Room for all of the rest and a byte more, so that one read reaches the end; a file whose
    // length is unknown, or that grows meanwhile, is read on a chunk at a time.
    const int64_t rest = file.length() - file.position();
    std::vector<uint8_t> bytes(rest > 0 ? static_cast<size_t>(rest) + 1 : kChunk);
    size_t got = 0;
    for (;;) {
        got += file.read(std::span(bytes).subspan(got));
        if (got < bytes.size()) break;
        bytes.resize(bytes.size() + kChunk);
    }
    bytes.resize(got);
    return bytes;
}

/// The rest of a metrics file, read in one go and handed out line by line as File::readLine
/// hands it out: each line with its line feed, but at most kMaxShortText bytes of it.
class TextLines {
public:
    explicit TextLines(File& file) : bytes_(ReadToEnd(file)) {}

    /// Empty at the end of the file.
    std::string_view next() {
        if (at_ == bytes_.size()) return {};
        const auto* rest = reinterpret_cast<const char*>(bytes_.data()) + at_;
        const size_t window = std::min(bytes_.size() - at_, kMaxShortText);
        const void* feed = std::memchr(rest, '\n', window);
        const size_t length =
            feed ? static_cast<size_t>(static_cast<const char*>(feed) - rest) + 1 : window;
        at_ += length;
        return {rest, length};
    }

    /// Hands `line`, the last one handed out, out again.
    void unread(std::string_view line) { at_ -= line.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

/// kWhiteSpace as a table of byte values: the pair lines are split a few thousand times.
constexpr ByteSet kWhiteSpaceBytes = MakeByteSet(kWhiteSpace);

bool IsWhiteSpace(char c) { return kWhiteSpaceBytes[static_cast<unsigned char>(c)]; }

/// The first words of a line, the runs of characters outside kWhiteSpace; those that the line
/// lacks are empty. A line is split in one pass, however many of its words are wanted.
template <size_t Count>
std::array<std::string_view, Count> FirstWords(std::string_view line) {
    std::array<std::string_view, Count> words{};
    const char* at = line.data();
    const char* const end = at + line.size();
    for (std::string_view& word : words) {
        while (at != end && IsWhiteSpace(*at)) ++at;
        const char* const start = at;
        while (at != end && !IsWhiteSpace(*at)) ++at;
        word = {start, static_cast<size_t>(at - start)};
    }
    return words;
}

std::string_view FirstWord(std::string_view line) { return FirstWords<1>(line)[0]; }

/// Moves to the line that begins with `keyword`, which is read next; false when none does.
bool SeekToKeyword(TextLines& lines, std::string_view keyword) {
    for (std::string_view line = lines.next(); !line.empty(); line = lines.next()) {
        if (FirstWord(line) == keyword) {
            lines.unread(line);
            return true;
        }
    }
    return false;
}

/// FNV-1a, for the glyph names of the pairs: they are a few bytes long, too short to repay the
/// library's string hash, and thousands of them are looked up.
struct GlyphNameHash {
    static constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
    static constexpr uint64_t kPrime = 1099511628211ULL;
    size_t operator()(std::string_view name) const {
        uint64_t hash = kOffsetBasis;
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
        return static_cast<size_t>(hash);
    }
};

/// The code of each glyph name of the font that a pair can refer to: the lower code keeps a name
/// given twice, and a name whose code holds no character refers to nothing. Only the codes below
/// the slot count can hold characters, so a name above them could only hide codes higher still.
class PairGlyphNames {
public:
    explicit PairGlyphNames(FontHandle font)
        : font_(font),
          names_(GetGlyphNamesBelow(font, font->slotCount)),
          codes_(names_.size(), &arena_) {
        for (uint32_t code = 0; code < names_.size(); ++code) {
            if (names_[code].origin != NameOrigin::Stored) continue;
            // Names are keys up to their first NUL, as in the name tables.
            const std::string_view text = names_[code].text;
            const std::string_view key = text.substr(0, text.find('\0'));
            codes_.try_emplace(key, NamedCode{static_cast<uint16_t>(code)});
        }
    }

    /// The code, or kNameAbsent.
    int32_t find(std::string_view name) {
        const auto found = codes_.find(name);
        if (found == codes_.end()) return kNameAbsent;
        NamedCode& named = found->second;
        // Most names are in no pair: whether a code holds a character is asked once, when the
        // first pair names it.
        if (!named.holdsChar) named.holdsChar = CharExists(font_, named.code);
        return *named.holdsChar ? int32_t{named.code} : kNameAbsent;
    }

private:
    struct NamedCode {
        uint16_t code;
        std::optional<bool> holdsChar;
    };

    FontHandle font_;
    std::vector<NameResult> names_;
    /// The map is made and dropped in one go, so its nodes come from one arena.
    std::pmr::monotonic_buffer_resource arena_;
    std::pmr::unordered_map<std::string_view, NamedCode, GlyphNameHash> codes_;
};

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

void ReadAfmHeader(TextLines& lines, FontHandle font) {
    for (std::string_view line = lines.next(); !line.empty(); line = lines.next()) {
        const auto [key, value] = FirstWords<2>(line);
        if (key == kEndCharMetrics) return;
        if (key != kItalicAngle) continue;
        if (const std::optional<double> degrees = ParseReal(value)) {
            const double tenths = std::round(*degrees * kTenthsPerDegree);
            font->italicAngle = static_cast<int16_t>(std::clamp(tenths, -32768.0, 32767.0));
        }
    }
}

void ReadAfmKerning(File& file, FontHandle font, PairSink& sink) {
    TextLines lines(file);
    ReadAfmHeader(lines, font);
    if (!SeekToKeyword(lines, kStartKernPairs)) return;
    PairGlyphNames names(font);
    // The pairs of one glyph usually come one after another: its name is looked up once.
    std::string_view lastFirst;
    int32_t lastLeft = kNameAbsent;
    for (std::string_view line = lines.next(); !line.empty(); line = lines.next()) {
        const auto [key, first, second, amount] = FirstWords<4>(line);
        if (key == kEndKernPairs) return;
        if (key != kPairKey) continue;
        const std::optional<int32_t> value = ParseLeadingInteger(amount);
        if (first.empty() || second.empty() || !value) continue;
        if (first != lastFirst) {
            lastFirst = first;
            lastLeft = names.find(first);
        }
        const int32_t left = lastLeft;
        const int32_t right = names.find(second);
        if (left == kNameAbsent || right == kNameAbsent) continue;
        sink.add(static_cast<uint16_t>(left), static_cast<uint16_t>(right), *value);
    }
}

/// The `size` bytes at `offset` of a PFM file, which must lie inside it.
std::span<const uint8_t> DeclaredBlock(std::span<const uint8_t> file, uint64_t offset,
                                       uint64_t size, const fs::path& path) {
    if (offset > file.size() || size > file.size() - offset) {
        SetFailureFileName(path);
        Failure(kPfmDamaged);
    }
    return file.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
}

void ApplyPfmStyle(FontHandle font, std::span<const uint8_t> header,
                   std::span<const uint8_t> metrics, PfmStyle style) {
    ByteReader h(header, kPfmDamaged);
    Font& f = *font;
    if (header[kDfItalic]) f.style.set(FontStyle::Italic);
    if (header[kDfUnderline]) f.style.set(FontStyle::Underline);
    if (header[kDfStrikeOut]) f.style.set(FontStyle::Strikeout);
    h.seek(kDfWeight);
    f.weight = h.i16();
    f.charSet = header[kDfCharSet];
    f.pitchAndFamily = header[kDfPitchAndFamily];
    // Beside an AFM the italic angle is the AFM's own.
    if (style == PfmStyle::BesideAfm) return;
    ByteReader m(metrics, kPfmDamaged);
    m.seek(kEtmSlant);
    f.italicAngle = m.i16();
}

void ReadPfmKerning(File& file, const fs::path& path, FontHandle font, PfmStyle style,
                    PairSink& sink) {
    const std::vector<uint8_t> bytes = ReadToEnd(file);
    // A file too short for its header and extension holds nothing to read.
    if (bytes.size() < kPfmHeaderSize + kPfmExtensionSize) return;
    const std::span<const uint8_t> header = std::span(bytes).first(kPfmHeaderSize);
    ByteReader in(bytes, kPfmDamaged);
    in.seek(kDfExtMetricsOffset);
    const uint32_t metricsAt = in.u32();
    in.seek(kDfPairKernTable);
    const uint32_t pairTable = in.u32();
    const std::span<const uint8_t> metrics =
        DeclaredBlock(bytes, metricsAt, kPfmExtMetricsSize, path);
    ByteReader etm(metrics, kPfmDamaged);
    etm.seek(kEtmKernPairs);
    const uint16_t pairCount = etm.u16();
    if (pairCount != 0 && pairTable != 0 && style != PfmStyle::BesideAfm) {
        ByteReader pairs(DeclaredBlock(bytes, uint64_t{pairTable} + kPairTableCountSize,
                                       uint64_t{pairCount} * kPfmPairSize, path),
                         kPfmDamaged);
        for (uint16_t i = 0; i < pairCount; ++i) {
            const uint8_t left = pairs.u8();
            const uint8_t right = pairs.u8();
            const int16_t amount = pairs.i16();
            if (CharExists(font, left) && CharExists(font, right)) sink.add(left, right, amount);
        }
    }
    if (style != PfmStyle::Ignore) ApplyPfmStyle(font, header, metrics, style);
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
                ReadPfmKerning(*file, path, font, style, sink);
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

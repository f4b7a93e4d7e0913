/*
 * Builds a PostScript job as one string in memory and delivers it once, when the job finishes.
 * Passthrough bytes join the string at once, whereas drawing collects on a surface that is turned
 * into an image when the page ends. Both mark the page as having content, and that mark decides
 * whether ending it emits a showpage. Finishing or aborting sets a flag that makes later
 * passthrough, page breaks and finishes return false. Delivery goes through an atomic file, or
 * through a temporary file that lp reads.
 */
#include "platform/postscript_printer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/atomic_file.h"

namespace vm {
namespace {

constexpr double kPointsPerInch = 72.0;
/// Bytes of a run-length record: a literal run of up to 128 bytes, or a repeat of 2 to 128.
constexpr size_t kLongestRun = 128;
constexpr uint8_t kEndOfData = 128;
constexpr size_t kHexBytesPerLine = 40;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The weights of the usual luminance formula, in thousandths.
constexpr uint32_t kRedWeight = 299;
constexpr uint32_t kGreenWeight = 587;
constexpr uint32_t kBlueWeight = 114;
constexpr uint32_t kWeightSum = 1000;

// Rounds to the nearest pixel: an A4 width of 595 points gives 595 * 300 / 72 = 2479.17, so 2479.
int32_t ToPixels(double points) {
    return static_cast<int32_t>(std::lround(points * kPostScriptDotsPerInch / kPointsPerInch));
}

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The alpha byte is ignored. The weights add up to 1000, so white stays exactly 255, while pure
// red gives 255 * 299 / 1000 = 76 after truncation.
uint8_t GreyOf(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF;
    const uint32_t g = (argb >> 8) & 0xFF;
    const uint32_t b = argb & 0xFF;
    return static_cast<uint8_t>((r * kRedWeight + g * kGreenWeight + b * kBlueWeight) / kWeightSum);
}

// Breaks the line after every 40 bytes (80 digits). The closing '>' is the end mark of
// ASCIIHexDecode; without it the filter would read on into the operators that follow the image.
void AppendHex(std::string& out, std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(kHexDigits[bytes[i] >> 4]);
        out.push_back(kHexDigits[bytes[i] & 0x0F]);
        if ((i + 1) % kHexBytesPerLine == 0) out.push_back('\n');
    }
    out.append(">\n");
}

/// A temporary file that is removed when it goes out of scope.
class SpoolFile {
public:
    SpoolFile() {
        std::error_code ignored;
        std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
        if (folder.empty()) folder = "/tmp";
        std::string pattern = (folder / "vellumetrica-job-XXXXXX").string();
        fd_ = mkstemp(pattern.data());
        // mkstemp has replaced the X's in place by now. The path is kept only on success, so the
        // destructor never removes a file that this object did not create.
        if (fd_ >= 0) path_ = pattern;
    }
    ~SpoolFile() {
        if (fd_ >= 0) close(fd_);
        if (!path_.empty()) std::remove(path_.c_str());
    }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Takes the whole content in one call, since success closes the descriptor; a second call
    // returns false. The loop is needed because a write may accept only part of the bytes.
    bool write(std::string_view bytes) {
        if (fd_ < 0) return false;
        while (!bytes.empty()) {
            const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
            if (wrote <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(wrote));
        }
        // The exchange clears fd_ first, so the destructor cannot close the descriptor again. A
        // failing close counts as a failed write, because an error in storing the data may show up
        // only there.
        return close(std::exchange(fd_, -1)) == 0;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace

std::string PlainJobText(std::string_view text) {
    std::string plain(text);
    // The cast matters where char is signed: bytes from 0x80 up would be negative, compare below '
    // ' and be lost. Replacing line breaks keeps a title inside its %%Title comment.
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') c = ' ';
    return plain;
}

// Greedy, in one pass: the bytes 5 5 5 7 9 9 become 254 5, 0 7, 255 9 and the end mark 128. Empty
// input gives the end mark alone.
std::vector<uint8_t> RunLengthEncode(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t run = 1;
        while (i + run < bytes.size() && run < kLongestRun && bytes[i + run] == bytes[i]) ++run;
        if (run >= 2) {
            // A repeat's length byte runs from 255 for two bytes down to 129 for 128, and a
            // literal's from 0 to 127, so neither can collide with the end mark 128.
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        // A literal run ends where a repeat of two begins.
        size_t literal = 1;
        while (i + literal < bytes.size() && literal < kLongestRun &&
               !(i + literal + 1 < bytes.size() && bytes[i + literal] == bytes[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
    out.push_back(kEndOfData);
    return out;
}

PostScriptPrinterJob::PostScriptPrinterJob(PrintDestination destination, std::string title)
    : destination_(std::move(destination)), title_(std::move(title)) {
    body_ = Header();
}

std::string PostScriptPrinterJob::Header() const {
    std::string header = "%!PS-Adobe-3.0\n%%Title: " + PlainJobText(title_) +
                         "\n%%Creator: Vellumetrica\n%%Orientation: " +
                         (destination_.landscape ? "Landscape" : "Portrait") + "\n%%EndComments\n";
    // The page size is the upright sheet even for landscape; the turn is made in the page's own
    // coordinates. A copy count below 1 becomes 1.
    header += "<< /PageSize [" + Number(destination_.paper.width) + " " +
              Number(destination_.paper.height) + "] /NumCopies " +
              std::to_string(std::max<int16_t>(destination_.copies, 1)) + " >> setpagedevice\n";
    return header;
}

PageExtent PostScriptPrinterJob::pageSize() const {
    const PaperSize& paper = destination_.paper;
    const int32_t across = ToPixels(paper.width);
    const int32_t down = ToPixels(paper.height);
    return destination_.landscape ? PageExtent{down, across} : PageExtent{across, down};
}

// The surface starts white and is made on first use, so a page of passthrough alone never
// allocates one. Asking for the page already counts as content, even if nothing is drawn. The
// context draws on surface_, so the two are made and dropped together.
DeviceContext& PostScriptPrinterJob::page() {
    if (!surface_) {
        const PageExtent size = pageSize();
        surface_.emplace(PixelFormat::Argb32, size.width, size.height, RowAlignment::Word32,
                         kWhite.argb);
        dc_.emplace(*surface_);
    }
    pageHasContent_ = true;
    return *dc_;
}

bool PostScriptPrinterJob::sendPassThrough(std::string_view bytes) {
    if (ended_) return false;
    body_.append(bytes);
    pageHasContent_ = true;
    return true;
}

// Samples go out row by row from the top without padding, so Width and Height alone describe the
// layout.
void PostScriptPrinterJob::WriteDrawnPage() {
    const Surface& surface = *surface_;
    const int32_t width = surface.width();
    const int32_t height = surface.height();
    std::vector<uint8_t> grey;
    grey.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) grey.push_back(GreyOf(surface.pixel(x, y)));
    const PaperSize& paper = destination_.paper;
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    body_ += "gsave\n";
    if (destination_.landscape) {
        // The origin moves to the sheet's top left corner and the axes turn clockwise: the image's
        // width then runs down the paper's height, and its top edge lies along the right side of
        // the sheet.
        body_ += "0 " + Number(paper.height) + " translate -90 rotate " + Number(paper.height) +
                 " " + Number(paper.width) + " scale\n";
    } else {
        body_ += Number(paper.width) + " " + Number(paper.height) + " scale\n";
    }
    // The image fills the unit square that was just scaled to the page. The negative height in the
    // matrix puts the first row at the top. The data must follow the image operator directly,
    // since currentfile reads on from there; the filters undo the hex first and then the run
    // lengths.
    body_ += "/DeviceGray setcolorspace\n<< /ImageType 1 /Width " + w + " /Height " + h +
             " /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [" + w + " 0 0 -" + h + " 0 " + h +
             "]\n/DataSource currentfile /ASCIIHexDecode filter /RunLengthDecode filter"
             " >> image\n";
    AppendHex(body_, RunLengthEncode(grey));
    body_ += "grestore\n";
    surface_.reset();
    dc_.reset();
}

// Does nothing on a page without content, so finishing right after a page break adds no blank
// sheet.
void PostScriptPrinterJob::EndPage() {
    if (!pageHasContent_) return;
    if (surface_) WriteDrawnPage();
    // Passthrough lines end in CR; the page's own operators start on a line of their own.
    body_ += "\nshowpage\n";
    pageHasContent_ = false;
}

bool PostScriptPrinterJob::newPage() {
    if (ended_) return false;
    pageHasContent_ = true;  // a page break always yields the page, blank or not
    EndPage();
    return true;
}

bool PostScriptPrinterJob::finish() {
    if (ended_) return false;
    EndPage();
    body_ += "%%EOF\n";
    // Set before delivery, so a job whose delivery failed cannot be finished a second time.
    ended_ = true;
    if (destination_.route == PrintRoute::PostScriptQueue) {
        // The temporary file lives until this block is left, which is after SpoolWithLp has waited
        // for lp to exit.
        SpoolFile spool;
        return spool.write(body_) &&
               SpoolWithLp(destination_.queue, title_, destination_.copies, spool.path());
    }
    AtomicFile file(destination_.file);
    return file.ok() && file.write(body_) && file.commit();
}

// With ended_ set, a later finish() returns false before it reaches any file or queue.
void PostScriptPrinterJob::abort() {
    ended_ = true;
    body_.clear();
    surface_.reset();
    dc_.reset();
}

bool SpoolWithLp(const std::string& queue, const std::string& title, int16_t copies,
                 const std::filesystem::path& file) {
    // Every value is an argument of its own, after its option, so that no queue name or title
    // can become an option or reach a shell.
    std::vector<std::string> args = {"lp",
                                     "-d",
                                     PlainJobText(queue),
                                     "-t",
                                     PlainJobText(title),
                                     "-n",
                                     std::to_string(std::max<int16_t>(copies, 1)),
                                     "--",
                                     file.string()};
    // argv points into the strings of args, so args must not change from here until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated; any other error counts as
    // failure.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vm

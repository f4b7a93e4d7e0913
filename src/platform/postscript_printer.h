// The PostScript printer of our own, for PostScript files and PostScript printer queues.
//
// It takes passthrough and drawing alike. A job is kept in memory until it finishes, and only
// then written whole: to the chosen file through an AtomicFile, or to a queue by running
// `lp` with an argument list (never a shell). So a failed or cancelled job prints nothing and
// leaves no file. The printer supplies the job's header (the paper size included) and the
// showpage that ends each page; a drawn page goes down as one grey image of its surface, run-
// length encoded, placed so that a landscape page lies as the landscape PostScript of the proof
// pages does (rotated a quarter turn clockwise on the upright sheet).
#pragma once

#include <optional>
#include <vector>

#include "platform/printer.h"

namespace vm {

/// The resolution of drawn pages.
inline constexpr int32_t kPostScriptDotsPerInch = 300;

class PostScriptPrinterJob : public PrinterJob {
public:
    PostScriptPrinterJob(PrintDestination destination, std::string title);

    std::string technology() const override { return std::string(kPostScriptTechnology); }
    bool landscape() const override { return destination_.landscape; }
    int32_t dotsPerInch() const override { return kPostScriptDotsPerInch; }
    PageExtent pageSize() const override;
    DeviceContext& page() override;
    bool sendPassThrough(std::string_view bytes) override;
    bool newPage() override;
    bool finish() override;
    void abort() override;

    /// The whole job as it would be written now (header, pages so far, no trailer).
    const std::string& body() const { return body_; }

private:
    void EndPage();
    void WriteDrawnPage();
    std::string Header() const;

    PrintDestination destination_;
    std::string title_;
    std::string body_;
    std::optional<Surface> surface_;
    std::optional<DeviceContext> dc_;
    bool pageHasContent_ = false;
    bool ended_ = false;
};

/// Runs `lp` (found through PATH) to print `file` on `queue`; true when it reports success.
bool SpoolWithLp(const std::string& queue, const std::string& title, int16_t copies,
                 const std::filesystem::path& file);

/// `text` fit for a comment line or a command argument: control bytes become spaces.
std::string PlainJobText(std::string_view text);

/// The PostScript run-length encoding of `bytes`, its end-of-data byte included.
std::vector<uint8_t> RunLengthEncode(std::span<const uint8_t> bytes);

}  // namespace vm

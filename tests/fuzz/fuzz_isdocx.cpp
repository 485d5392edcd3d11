#include <zip.h>

#include <string>
#include <string_view>

#include "core/documents/isdoc.h"
#include "tests/fuzz/isdoc_checks.h"

// The bytes of an .isdocx file. A mutated archive mostly fails its CRC before its XML is read,
// so when the first byte is odd the rest is packed by libzip into an archive as its .isdoc
// (with a manifest beside it), and the reader's way through the archive to the XML is fuzzed
// too.
namespace {

std::string packed(std::string_view xml) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (target == nullptr) return {};
    zip_source_keep(target);
    zip_t *zip = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (zip == nullptr) {
        zip_source_free(target);
        zip_source_free(target);
        return {};
    }
    static constexpr std::string_view kManifest =
        "<manifest xmlns=\"http://isdoc.cz/namespace/2013/manifest\">"
        "<maindocument filename=\"f.isdoc\"/></manifest>";
    zip_source_t *manifest = zip_source_buffer(zip, kManifest.data(), kManifest.size(), 0);
    zip_source_t *invoice = zip_source_buffer(zip, xml.data(), xml.size(), 0);
    if (manifest != nullptr && zip_file_add(zip, "manifest.xml", manifest, 0) < 0) {
        zip_source_free(manifest);
    }
    if (invoice != nullptr && zip_file_add(zip, "f.isdoc", invoice, 0) < 0) {
        zip_source_free(invoice);
    }
    std::string bytes;
    if (zip_close(zip) < 0) {
        zip_discard(zip);
    } else if (zip_source_open(target) == 0) {
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string bytes = data[0] % 2 == 1 ? packed(rest) : std::string(rest);
    const korvato::isdoc::Result result = korvato::isdoc::readIsdocx(bytes, "f.isdocx");
    fuzz::checkInvoiceResult(result, "f.isdocx");
    return 0;
}

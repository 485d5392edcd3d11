// The reader of the copies of unsaved accounts, which the next start reads from the user's state
// folder: any bytes give a copy or a reason, and a copy read is written back to the same copy.
#include <cstdint>
#include <cstdlib>

#include "recovery/recovery.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<recovery::WindowCopy> copy = recovery::readCopy(bytes, &error);
    check(copy.has_value() == error.isEmpty());
    if (!copy) return 0;
    check(copy->fields.size() == 7 && copy->asOf.isValid());
    const std::optional<recovery::WindowCopy> again =
        recovery::readCopy(recovery::writeCopy(*copy));
    check(again && again->fields == copy->fields && again->invoices == copy->invoices &&
          again->payments == copy->payments && again->asOf == copy->asOf &&
          again->file == copy->file);
    return 0;
}

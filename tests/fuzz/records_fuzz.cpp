// The records file as the companion reads it: any text is either a table of
// records or damaged with a reason, and a table written out reads back as
// the same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "companion/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<tessera::companion::RecordTable> table = tessera::companion::parse_records(text, why);
    if (!table) {
        if (why.empty()) std::abort();
        return 0;
    }
    std::string again_why;
    const std::optional<tessera::companion::RecordTable> again =
        tessera::companion::parse_records(tessera::companion::format_records(*table), again_why);
    if (!again || *again != *table) std::abort();
    return 0;
}

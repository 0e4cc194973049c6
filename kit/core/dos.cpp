// DOS services without state of their own: the time of day and the delay
// (both the host's clock), and the printer (the host's device).
#include "kit/core/clock.h"
#include "kit/core/dos_parts.h"
#include "kit/core/internal.h"

namespace kit::core {

void reset_dos() {
    reset_files();
    reset_runtime();
}

}  // namespace kit::core

namespace kit {
using namespace kit::core;

TimeOfDay time_of_day() {
    charge(CallNs);
    return host().time_of_day();
}

void delay_ms(uint32_t ms) { wait_ns(static_cast<int64_t>(ms) * NsPerMs); }

bool printer_write(std::string_view bytes) {
    charge(CallNs);
    note_activity();
    return host().printer_write(bytes);
}

}  // namespace kit

// Output files that a failed write can never damage: what was at the path
// before stays as it was unless the new contents were written whole.
#pragma once

#include <string>
#include <string_view>

namespace tessera::headless {

// Writes `bytes` as the file at `path`. Returns an empty string, or what went
// wrong.
//
// A regular file (or a name not yet taken) is written to a new file in the
// same folder that is renamed over the name once complete, so a failure part
// way (a full disk, say) leaves the old file as it was, or no file at all.
// The new file keeps the old one's permissions. An existing file the runner
// may not write is refused as it would be when opened for writing.
//
// Anything else at the path (a device, a FIFO) is opened and written as it
// is, and never created, truncated or removed; on failure it is left alone.
//
// Symbolic links are followed: the file they lead to is written, and the
// links stay.
std::string write_output_file(const std::string& path, std::string_view bytes);

}  // namespace tessera::headless

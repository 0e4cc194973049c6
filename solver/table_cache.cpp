// The tables' folder: read whole, replaced whole, never trusted unchecked
// (the solver checks the format, layout and checksum of what is read).
#include "solver/table_cache.h"

#include <atomic>
#include <cstdlib>

#include "kit/files/whole_file.h"

namespace tessera::solver {
namespace {

// A folder that cannot be written is said once a process: every side and
// every run would say the same.
std::atomic<bool> said_unwritable{false};

void say_unwritable(std::ostream& errors, const std::string& folder, const std::string& why) {
    if (said_unwritable.exchange(true)) return;
    errors << "cannot keep the solver's tables in " << folder << " (" << why
           << "); they are built anew on each run\n";
}

}  // namespace

FolderTableStore::FolderTableStore(std::string folder, std::ostream& errors)
    : folder_(std::move(folder)), errors_(errors) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string FolderTableStore::path(const std::string& name) const { return folder_ + name; }

std::optional<std::string> FolderTableStore::load(const std::string& name) {
    files::ReadFile file =
        files::read_file(path(name), name == strong_table_name() ? kMaxStrongTableBytes : kMaxTableBytes);
    if (!file.found) return std::nullopt;
    if (!file.error.empty()) {
        errors_ << "cannot read the solver's tables " << path(name) << " (" << file.error
                << "); building them again\n";
        return std::nullopt;
    }
    return std::move(file.bytes);
}

void FolderTableStore::save(const std::string& name, std::string_view bytes) {
    if (std::string why = files::make_folders(folder_); !why.empty()) return say_unwritable(errors_, folder_, why);
    if (std::string why = files::replace_file(path(name), bytes, 0644); !why.empty())
        say_unwritable(errors_, folder_, why);
}

void FolderTableStore::rejected(const std::string& name, const std::string& why) {
    errors_ << "the solver's tables " << path(name) << " are of no use (" << why << "); building them again\n";
}

bool prepare(int side, const std::string& folder, std::ostream& errors, const StopFlag* stop, Need need) {
    if (folder.empty()) return prepare(side, nullptr, stop, need);
    FolderTableStore store(folder, errors);
    return prepare(side, &store, stop, need);
}

}  // namespace tessera::solver

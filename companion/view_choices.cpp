/*
 * Keeps the player's view switches as a small text file. format_view_choices writes the first line
 * and one name=0|1 line per switch; parse_view_choices reads such text back and says why when it
 * cannot. load_view_choices asks the storage for the file's path, reads it and parses it, falling
 * back to both switches off; keep_view_choices writes the formatted text and then tells the
 * storage it changed.
 */
#include "companion/view_choices.h"

#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"

namespace tessera::companion {
namespace {

constexpr std::string_view FirstLine = "tessera-view 1";
// Far more than the file ever holds.
constexpr size_t LargestFile = 4096;

}  // namespace

std::string format_view_choices(const ViewChoices& choices) {
    std::string text(FirstLine);
    text += "\nnumbers=";
    text += choices.numbers ? "1" : "0";
    text += "\nto_go=";
    text += choices.to_go ? "1" : "0";
    text += "\n";
    return text;
}

std::optional<ViewChoices> parse_view_choices(std::string_view text, std::string& why) {
    ViewChoices choices;
    bool seen_numbers = false, seen_to_go = false;
    int line_number = 0;
    // Splits on '\n'; a last line without one is still read, and text becomes empty after it.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line_number;
        // Lines ended by "\r\n" read the same as those ended by '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first line must match exactly, after the '\r' is dropped.
        if (line_number == 1) {
            if (line != FirstLine) {
                why = "it does not start with '" + std::string(FirstLine) + "'";
                return std::nullopt;
            }
            continue;
        }
        // Blank lines and lines starting with '#' are skipped; a file of only the first line
        // leaves both switches off.
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        const std::string_view name = line.substr(0, equals);
        // A line without '=' gets an empty value, which the check below refuses.
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        bool* target = name == "numbers" ? &choices.numbers : name == "to_go" ? &choices.to_go : nullptr;
        bool* seen = name == "numbers" ? &seen_numbers : name == "to_go" ? &seen_to_go : nullptr;
        // An unknown name, a value other than 0 or 1, or a name met twice fails the whole file:
        // "numbers=1" then "numbers=0" stops at the second.
        if (!target || (value != "0" && value != "1") || *seen) {
            why = "line " + std::to_string(line_number) + " is not numbers=0|1 or to_go=0|1, each once";
            return std::nullopt;
        }
        *target = value == "1";
        *seen = true;
    }
    // Only fully empty text gets here with no lines; "\n" counts as one empty first line and fails
    // above instead.
    if (line_number == 0) {
        why = "it is empty";
        return std::nullopt;
    }
    return choices;
}

ViewChoices load_view_choices(Storage& storage, std::ostream& errors) {
    const std::string path = storage.path(Area::State, ViewChoicesFileName);
    // An empty path means the storage keeps nothing, so the defaults come back without a message.
    if (path.empty()) return {};
    const files::ReadFile file = files::read_file(path, LargestFile);
    // A missing file is the usual first run and is not reported.
    if (!file.found) return {};
    std::string why;
    // Too large is checked first, then a read error, then the content.
    if (file.too_large)
        why = "it is larger than any such file";
    else if (!file.error.empty())
        why = file.error;
    else if (std::optional<ViewChoices> choices = parse_view_choices(file.bytes, why))
        return *choices;
    errors << "tessera: ignoring what was kept of the numbers and moves to go in '" << files::quoted(path)
           << "': " << why << std::endl;
    return {};
}

void keep_view_choices(Storage& storage, const ViewChoices& choices, std::ostream& errors) {
    const std::string path = storage.path(Area::State, ViewChoicesFileName);
    if (path.empty()) return;
    std::string error = files::make_folders(files::folder_of(path));
    // The file is replaced only once its folders exist; either failure is reported below.
    if (error.empty()) error = files::replace_file(path, format_view_choices(choices), 0644);
    if (!error.empty()) {
        errors << "tessera: cannot keep the numbers and moves to go for the next runs in '" << files::quoted(path)
               << "': " << files::quoted(error) << std::endl;
        return;
    }
    // The storage hears of the change only after a successful write.
    storage.changed(Area::State, ViewChoicesFileName);
}

}  // namespace tessera::companion

#include "frontends/headless/text_screen.h"

#include "kit/host.h"

namespace tessera::headless {

std::string text_screen_lines(const char* screen) {
    std::string lines;
    for (int row = 0; row < kit::core::TextRows; ++row) {
        std::string line(screen + row * kit::core::TextColumns, kit::core::TextColumns);
        // A cell that was never written may hold 0; it shows as a blank.
        for (char& c : line)
            if (c == '\0') c = ' ';
        line.erase(line.find_last_not_of(' ') + 1);
        lines += line;
        lines += '\n';
    }
    return lines;
}

}  // namespace tessera::headless

/*
 * Builds the window's title from a TitleFacts record: picture_name, difficulty_name, clock_text
 * and moves_text turn single facts into words, and title_text joins them with " - " in a fixed
 * order. Without a game only the program's name shows; during a game the moves, time and any
 * chosen extras follow; after a win the result, then the shortest way and the records.
 */
#include "companion/title.h"

#include "kit/files/quoted.h"

namespace tessera::companion {

std::string picture_name(int picture) {
    switch (picture) {
    case 1: return "Earth";
    case 2: return "Rocks";
    case 3: return "Grass";
    default: return "picture " + std::to_string(picture);
    }
}

std::string difficulty_name(int side) {
    switch (side) {
    case 3: return "Easy";
    case 4: return "Hard";
    case 5: return "Mind Boggling";
    default: return std::to_string(side) + " x " + std::to_string(side);
    }
}

// Negative times read as 0:00. For 125000 ms: 125 seconds, 0 hours, 2 minutes, 5 left, so "2:05";
// 3725000 ms gives "1:02:05".
std::string clock_text(int64_t ms) {
    const int64_t seconds = ms < 0 ? 0 : ms / 1000;
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    // Pads minutes and seconds to two digits; hours and the leading minutes stay unpadded.
    auto two = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
    return std::to_string(minutes) + ":" + two(rest);
}

std::string moves_text(int moves) { return std::to_string(moves) + (moves == 1 ? " move" : " moves"); }

std::string title_text(const TitleFacts& facts) {
    std::string title = "Tessera";
    if (!facts.showing) return title;
    // An empty picture_name falls back to the built-in picture's name; a player's name goes
    // through files::shown_name, limited to LongestNameShown.
    title += " - " +
             (facts.picture_name.empty() ? picture_name(facts.picture)
                                         : files::shown_name(facts.picture_name, LongestNameShown)) +
             ", " +
             difficulty_name(facts.side);
    if (!facts.won) {
        title += " - " + moves_text(facts.moves) + " - " + clock_text(facts.time_ms);
        if (facts.to_go_shown) title += " - " + to_go_text(facts.to_go);
        // A loaded game still shows its moves and time, only marked as setting no records.
        if (!facts.counts) title += " - loaded, no records";
        // At most one of these shows: thinking wins over near_shortest.
        if (facts.thinking) title += " - thinking";
        else if (facts.near_shortest) title += " - near-shortest";
        return title;
    }
    title += " - solved in " + moves_text(facts.moves) + ", " + clock_text(facts.time_ms);
    // A loaded game's win stops here, so neither the shortest way nor the records appear.
    if (!facts.counts) return title + " - loaded, no records";
    if (facts.shortest_moves)
        title += facts.shortest_known ? " - shortest " + std::to_string(*facts.shortest_moves)
                                      : " - " + std::to_string(*facts.shortest_moves) + " or fewer";
    if (facts.records_busy) title += " - " + std::string(RecordsBusyLine);
    if (facts.best) {
        // Each part of the best gets its own "(new)" when this game improved it.
        title += " - best " + moves_text(facts.best->moves) + (facts.improved.fewer_moves ? " (new)" : "") + ", " +
                 clock_text(facts.best->time_ms) + (facts.improved.better_time ? " (new)" : "");
    }
    return title;
}

}  // namespace tessera::companion

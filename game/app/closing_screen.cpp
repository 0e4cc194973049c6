// The closing sequence: a random wipe of the last picture, the closing
// notice on the text screen, and the order form on the printer if the
// player asks for it. Nothing of the graphics side is running any more, so
// the keyboard is the BIOS's again.
#include "app/closing_screen.h"

#include "kit/kit.h"
#include "puzzle/shuffle.h"
#include "shared/version.h"

namespace {

constexpr int RuleLength = 78;
// What the run-time library raised when a device would not take a write it
// did not check itself.
constexpr int16_t FaultDeviceWrite = 160;
constexpr int MaxOrderLine = PString::MaxLength;

constexpr PString Rule() {
    PString rule;
    for (int i = 0; i < RuleLength; ++i) rule += '-';
    return rule;
}

// `text` after `spaces` blanks.
constexpr PString Indented(int spaces, std::string_view text) {
    PString line;
    for (int i = 0; i < spaces; ++i) line += ' ';
    line += text;
    return line;
}

constexpr PString Title_Line() {
    PString title = ProgramName;
    title += ", Version ";
    title += ProgramVersion;
    title += "  -  The Sliding Picture Puzzle Game";
    return Indented(10, title.view());
}

constexpr PString Maker_Line() {
    PString maker = "Copyright (c) ";
    maker += ProgramYear;
    maker += " by the ";
    maker += ProgramName;
    maker += " team";
    return Indented(19, maker.view());
}

constexpr PString Address_Line() {
    PString address = "c/o The ";
    address += ProgramName;
    address += " team";
    return Indented(28, address.view());
}

constexpr PString Fuller_Edition_Heading() {
    PString heading = "Some day ";
    heading += ProgramName;
    heading += " may add:";
    return Indented(1, heading.view());
}

}  // namespace

// Pattern and pause together make each wipe last one to one and a half
// seconds on the full screen (see the kit's transitions).
const std::array<TransitionChoice, 6> TransitionChoices = {{
    {0, 0},
    {1, 8},
    {35, 10},
    {1, 5},
    {35, 0},
    {15, 2},
}};

uint32_t Seed_From_Time(const kit::TimeOfDay& now) {
    return static_cast<uint32_t>(now.minute) | static_cast<uint32_t>(now.hour) << 8 |
           static_cast<uint32_t>(now.hundredths) << 16 | static_cast<uint32_t>(now.second) << 24;
}

// The widths of the lines are those of the notice's layout, whatever the
// name, version and year: a new version means rewording the title line.
constexpr std::array<PString, ClosingNoticeLines> Notice_Lines() {
    return {{
        Rule(),
        Title_Line(),
        Maker_Line(),
        Indented(25, "Free software: MIT licence."),
        Rule(),
        PString(),
        " Enjoyed it? Tell a friend or write to: ",
        PString(),
        Address_Line(),
        Indented(31, "where you got"),
        Indented(28, "this game. Thank you!"),
        " ",
        Fuller_Edition_Heading(),
        Indented(25, "* Your own pictures made into tiles"),
        Indented(25, "* Boards of 6 x 6 and 7 x 7, for the really patient!"),
        Indented(25, "* A clock and a move counter"),
        Indented(25, "* A table of your best times"),
        Indented(25, "* Hints when you are truly stuck!"),
        Indented(25, "* And more..."),
        PString(),
    }};
}

constexpr bool Notice_Widths_Hold() {
    constexpr int Widths[ClosingNoticeLines] = {78, 68, 57, 52, 78, 0, 40, 0, 48, 44, 49, 1, 26, 60, 77, 53, 53, 58, 38, 0};
    const std::array<PString, ClosingNoticeLines> lines = Notice_Lines();
    for (int i = 0; i < ClosingNoticeLines; ++i)
        if (lines[i].length() != Widths[i]) return false;
    return true;
}
static_assert(Notice_Widths_Hold(), "a line of the closing notice has the wrong width; reword it");

const std::array<PString, ClosingNoticeLines> ClosingNotice = Notice_Lines();

void Print_Order_Form() {
    kit::File file;
    if (kit::file_open_read(file, OrderFormName) != kit::Ok) {
        kit::console_write("Unable to find file: ODERFORM.TXT");
        kit::console_end_line();
    } else {
        bool PrintFailed = false;
        while (!kit::file_eof(file) && !PrintFailed) {
            char read[MaxOrderLine];
            const int length = kit::file_read_line(file, read, MaxOrderLine);
            const PString OrderLine(std::string_view(read, static_cast<size_t>(length)));

            // The margin and the line together are cut at 255; the line end
            // comes after.
            const PString printed = PString("     ") + OrderLine;
            std::array<char, PString::MaxLength + 2> bytes{};
            std::copy_n(printed.view().data(), printed.length(), bytes.begin());
            bytes[printed.length()] = '\r';
            bytes[printed.length() + 1] = '\n';
            if (!kit::printer_write(std::string_view(bytes.data(), static_cast<size_t>(printed.length()) + 2))) {
                kit::console_write("Unable to access printer....");
                kit::console_end_line();
                kit::console_end_line();
                kit::console_write("Please view the file: ODERFORM.TXT for ordering information");
                kit::console_end_line();
                PrintFailed = true;
            }
        }
        // The form feed is not checked: a printer that takes every line but
        // not this ends the program as the run-time library did.
        if (!PrintFailed && !kit::printer_write("\f\r\n")) kit::fault(FaultDeviceWrite);
    }
    kit::file_close(file);
}

void Closing_Sequence() {
    RandomSeed = Seed_From_Time(kit::time_of_day());
    const TransitionChoice& choice = TransitionChoices[Random(5) + 1];
    kit::set_effect_delay(choice.Pause);
    kit::set_effect_pattern(choice.Pattern);
    kit::screen_transition(0, 0, 319, 199, 0, 1);
    kit::display_mode(0);

    // Keys typed during the last sound and the wipe do not answer.
    while (kit::key_available()) kit::read_key();

    kit::console_clear();
    for (const PString& line : ClosingNotice) {
        kit::console_write(line.view());
        kit::console_end_line();
    }
    kit::console_write(OrderPrompt);
    const auto answer = static_cast<char>(kit::read_key() & 0xFF);
    kit::console_clear();

    if (answer == 'Y' || answer == 'y') Print_Order_Form();
    kit::halt(0);
}

// The message box and the two marquees.
//
// A marquee moves the inside of its box one pixel to the left eight times,
// then draws the next character in the cell that opened up at the right: a
// character's cell is 8 pixels wide, so characters follow each other without
// gaps. The column just inside the right edge is never moved over, so it keeps
// the box's colour and feeds it in behind each character. The input test of a
// cycle comes before its steps: a marquee ends only after the cycle in which
// the event was seen.
#include "widgets/message_box.h"

#include "media/assets.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"
#include "shared/globals.h"
#include "shared/version.h"
#include "widgets/boxes.h"
#include "widgets/saved_areas.h"

namespace {

constexpr int16_t MessageTop = 85, MessageBottom = 105;
constexpr int16_t MessageTextY = 92;
constexpr int16_t CentreColumn = 160;

constexpr int16_t AboutX1 = 10, AboutY1 = 85, AboutX2 = 309, AboutY2 = 105;
constexpr int16_t VictoryX1 = 10, VictoryY1 = 80, VictoryX2 = 309, VictoryY2 = 118;
// Where each new character is drawn: the last cell of the moving area.
constexpr int16_t FeedX = 298, FeedY = 92;
constexpr int StepsPerCharacter = 8;
constexpr uint32_t AboutStepPauseMs = 5;
constexpr uint32_t VictoryStepPauseMs = 1;
constexpr int VictoryRotationSteps = 10;
// Entries 0..254 turn; entry 255 keeps its colour.
constexpr int RotatedEntries = 255;

constexpr std::string_view Thanks = "Thanks!";

// The About notice in the program's words: name, version, year, and the
// credits the photographs' licences ask for.
constexpr std::string_view AboutWords =
    " - a sliding picture puzzle.  Earth: NASA Visible Earth.  Rocks: \"Picos de Europa\" by Aitzol"
    " Berasategi, CC BY 4.0.  Grass: \"Seeding\" by Clemens Engelhardt, CC0.  Free software.";

constexpr PString Notice_Text() {
    PString text = ProgramName;
    text += " ";
    text += ProgramVersion;
    text += " (c) ";
    text += ProgramYear;
    text += AboutWords;
    text += "     ";
    return text;
}
// The marquee's cycle of blank cells between two showings depends on it.
static_assert(Notice_Text().length() == 204, "the About notice is 204 characters; reword it for a new version");

bool Event_Queued() {
    int count = 0, lost = 0;
    kit::event_queue_status(count, lost);
    return count > 0;
}

// The inside of the box, (x1 + 4, y1 + 3)-(x2 - 3, y2 - 3), one pixel to the
// left, eight times with the pause after each.
void Scroll_One_Cell(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t pause_ms) {
    for (int step = 0; step < StepsPerCharacter; ++step) {
        kit::move_block(x1 + 4, y1 + 3, x2 - 3, y2 - 3, 0, x1 + 3, y1 + 3, 0);
        kit::delay_ms(pause_ms);
    }
}

void Feed_Character(char c) {
    kit::set_text_position(FeedX, FeedY);
    kit::draw_text(std::string_view(&c, 1));
}

// Runs cycles of the marquee until an event was queued at the start of one.
// `shown` characters of `text` are drawn in turn (1-based); after the last,
// one cycle draws nothing and the text starts again.
void Run_Marquee(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t pause_ms, const char* text, int shown) {
    int index = 1;
    bool queued = false;
    do {
        queued = Event_Queued();
        Scroll_One_Cell(x1, y1, x2, y2, pause_ms);
        if (index <= shown) {
            Feed_Character(text[index - 1]);
            ++index;
        } else {
            index = 1;
        }
    } while (!queued);
}

}  // namespace

constinit const PString AboutNotice = Notice_Text();

void Show_Message(const PString& message) {
    const int length = message.length();
    const auto tx = static_cast<int16_t>(CentreColumn - 4 * length);
    kit::VirtualBuffer save;
    Draw_Box_ND(static_cast<int16_t>(tx - 8), MessageTop, static_cast<int16_t>(tx + 8 * length + 8), MessageBottom,
                save, DefaultBoxColour);
    // No font or colour is chosen: the box left its dark shade and the
    // caption font current.
    kit::cursor_show(0);
    kit::set_text_position(tx, MessageTextY);
    kit::draw_text(message.view());
    kit::cursor_show(1);
    for (;;) {
        const bool queued = Event_Queued();
        Play_Queued_Sound();
        if (queued) break;
    }
    UnDrawBox_ND(static_cast<int16_t>(tx - 8), MessageTop, save);
}

void Show_About() {
    kit::VirtualBuffer save;
    Draw_Box_ND(AboutX1, AboutY1, AboutX2, AboutY2, save, DefaultBoxColour);
    kit::cursor_show(0);
    // The notice's last character (a space) is never drawn.
    Run_Marquee(AboutX1, AboutY1, AboutX2, AboutY2, AboutStepPauseMs, AboutNotice.view().data(),
                AboutNotice.length() - 1);
    kit::cursor_show(1);
    UnDrawBox_ND(AboutX1, AboutY1, save);
}

void Play_Victory() {
    Queue_Sound(SoundBells);
    Play_Queued_Sound();

    // The whole picture, its colours turned round ten entries, then true.
    Show_Picture();
    kit::set_effect_delay(1);
    kit::read_dac_palette(PaletteBuffer.data());
    kit::rotate_palette(PaletteBuffer.data(), 0, RotatedEntries, VictoryRotationSteps);
    Show_Picture();
    Wait_For_Sound();

    Queue_Sound(SoundFanfare);
    Play_Queued_Sound();
    DrawBox_Out(VictoryX1, VictoryY1, VictoryX2, VictoryY2, DefaultBoxColour);
    kit::cursor_show(0);
    Play_Queued_Sound();

    // Only an input made from here on ends the text: the click that solved
    // the puzzle, or anything typed during the flourish, is dropped.
    kit::clear_event_queue();
    kit::select_font(kit::Font8x16, 1);
    kit::set_draw_colour(WhiteIndex);
    // The text's last character is never drawn.
    const auto* text = reinterpret_cast<const char*>(VictoryText.Address);
    Run_Marquee(VictoryX1, VictoryY1, VictoryX2, VictoryY2, VictoryStepPauseMs, text, VictoryText.Size - 1);

    // An empty box; "Thanks!" in its dark shade, still in the 8 x 16 font.
    DrawBox_Out(VictoryX1, VictoryY1, VictoryX2, VictoryY2, DefaultBoxColour);
    kit::set_text_position(VictoryX1 + (VictoryX2 - VictoryX1) / 2 - 28, FeedY);
    kit::draw_text(Thanks);
    kit::cursor_show(1);

    Queue_Sound(SoundCadence);
    Play_Queued_Sound();
    Wait_For_Sound();
}

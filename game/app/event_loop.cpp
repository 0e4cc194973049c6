// The game between start-up and shutdown. The loop polls the kit's input
// queue; while a drop-down is open it follows the pointer, switching menus as
// it passes over other buttons and drawing the item under it in white. Each
// queued press or key is then dispatched to the menus or to the board.
#include <cstdint>

#include "app/event_loop.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"
#include "puzzle/board.h"
#include "puzzle/session_file.h"
#include "puzzle/shuffle.h"
#include "puzzle/sliding.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"
#include "widgets/message_box.h"

namespace {

constexpr uint8_t EscCharacter = 27;

// State of one run of the loop.
bool QuitRequested = false;
uint8_t HighlightedItem = 0;  // the open menu's item last drawn in white, 0 = none

// A sound that should start before the command that follows it runs.
void Queue_Sound_Now(uint8_t code) {
    Queue_Sound(code);
    Play_Queued_Sound();
}

// Closes the open menu and pops its button up.
void Release_Open_Menu() { Release_Button(Open_Menu_Owner()); }

void Choose_Difficulty(uint8_t difficulty, uint8_t grid_size, uint8_t sound, char easy, char hard,
                       char mind_boggling) {
    Queue_Sound(sound);
    // The marks change the menu's text only; they show the next time the menu
    // opens, and the board on the screen keeps its grid until a new game.
    Set_Menu_Char(DifficultyKey, HardMark, hard);
    Set_Menu_Char(DifficultyKey, MindBogglingMark, mind_boggling);
    Set_Menu_Char(DifficultyKey, EasyMark, easy);
    Release_Open_Menu();
    Difficulty = difficulty;
    GridSize = grid_size;
}

void Project_Command(uint8_t item) {
    switch (item) {
        case 1:
            Queue_Sound_Now(SoundTick);
            Release_Open_Menu();
            Load_Session();
            break;
        case 2:
            Queue_Sound_Now(SoundTick);
            Release_Open_Menu();
            Save_Session();
            break;
        case 3:
            Queue_Sound_Now(SoundTick);
            Release_Open_Menu();
            Show_About();
            break;
        case 4:
            // Started by the shutdown, which waits for it.
            Queue_Sound(SoundCadence);
            Release_Open_Menu();
            QuitRequested = true;
            break;
        default:  // the bottom margin
            Release_Open_Menu();
            break;
    }
}

void Picture_Command(uint8_t item) {
    if (item < 1 || item > 3) return;  // the bottom margin: the menu stays open
    Queue_Sound_Now(SoundTick);
    PictureIndex = item;
    Release_Open_Menu();
    // The new picture is shown whole, with the bar drawn over it again; the
    // game on the old picture is over.
    if (MenuVisible) Hide_Menu_Bar();
    Show_Picture();
    if (!MenuVisible) Show_Menu_Bar();
    GameStarted = false;
}

void Difficulty_Command(uint8_t item) {
    switch (item) {
        case 1: Choose_Difficulty(1, 3, SoundTick, '>', ' ', ' '); break;
        case 2: Choose_Difficulty(2, 4, SoundFanfare, ' ', '>', ' '); break;
        case 3: Choose_Difficulty(3, 5, SoundBells, ' ', ' ', '>'); break;
        default: break;  // the bottom margin: the menu stays open
    }
}

void Go_Command(uint8_t item) {
    switch (item) {
        case 1:
            // New_Board starts the sound, pops GO! up, closes its menu and
            // hides the bar.
            Queue_Sound(SoundSwoosh);
            New_Board();
            Shuffle_Board();
            break;
        case 2:
            if (MenuVisible) {
                Release_Button(GoKey);
                Hide_Menu_Bar();
            }
            break;
        default: break;  // the bottom margin: the menu stays open
    }
}

// A drop-down is open: presses choose commands or close the menu; keys are
// ignored.
void Menu_Dispatch(const kit::InputEvent& event) {
    const auto x = static_cast<int16_t>(event.PointerX);
    const auto y = static_cast<int16_t>(event.PointerY);

    if (event.Kind == kit::EventLeftPress) {
        uint8_t menu_key = 0, item = 0, button_key = 0;
        Menu_Item_At(x, y, menu_key, item);
        Button_At(x, y, button_key);
        // A press on the pressed button closes its menu.
        if (Open_Menu_Owner() == button_key) Release_Button(button_key);
        if (menu_key == 0 || item == 0) {
            // Outside the open menu or on its top margin.
            Release_Open_Menu();
            return;
        }
        switch (menu_key) {
            case ProjectKey: Project_Command(item); break;
            case PictureKey: Picture_Command(item); break;
            case DifficultyKey: Difficulty_Command(item); break;
            case GoKey: Go_Command(item); break;
            default: Release_Open_Menu(); break;
        }
    } else if (event.Kind == kit::EventRightPress && GameStarted && MenuVisible) {
        Release_Open_Menu();
        Hide_Menu_Bar();
    }
}

// No drop-down is open: presses go to the bar's buttons or, with the bar
// hidden, to the board; the right button and Esc hide and show the bar.
void Board_Dispatch(const kit::InputEvent& event) {
    const auto x = static_cast<int16_t>(event.PointerX);
    const auto y = static_cast<int16_t>(event.PointerY);

    if (event.Kind == kit::EventLeftPress) {
        uint8_t key = 0;
        Button_At(x, y, key);  // 0 while the bar is hidden: its buttons are disabled
        if (key != 0) {
            if (Enabled_Button_Pressed(key)) {
                Release_Button(key);
            } else {
                Press_Button(key);
                // Before the first game GO! has no menu to offer: it starts one.
                if (key == GoKey && !GameStarted) {
                    Queue_Sound(SoundSwoosh);
                    New_Board();
                    Shuffle_Board();
                    GameStarted = true;
                }
            }
        }
        // Asked after the buttons: the press that started a game has just
        // hidden the bar and lands on the board as well.
        if (!MenuVisible) {
            Slide_Tile(event.PointerX, event.PointerY, SlideAnimated);
            if (Puzzle_Solved()) {
                Play_Victory();
                QuitRequested = true;
            }
        }
    } else if (event.Kind == kit::EventRightPress) {
        if (GameStarted) {
            if (MenuVisible)
                Hide_Menu_Bar();
            else
                Show_Menu_Bar();
        }
    } else if (event.Kind == kit::EventKey) {
        if ((event.KeyCode & 0xFF) == EscCharacter && !MenuVisible) {
            Queue_Sound(SoundSwoosh);
            Show_Menu_Bar();
        }
    }
}

// While a menu is open: passing over another button opens its menu (GO! only
// once a game has started), and the item under the pointer is drawn white.
// A resting pointer draws nothing.
void Track_Pointer() {
    int pointer_x = 0, pointer_y = 0;
    kit::mouse_position(pointer_x, pointer_y);
    const auto x = static_cast<int16_t>(pointer_x);
    const auto y = static_cast<int16_t>(pointer_y);

    uint8_t key = 0;
    Button_At(x, y, key);
    if (key != 0 && Button_Has_Menu(key) && Button_Enabled(key) && !Button_Pressed(key) &&
        (key != GoKey || GameStarted))
        Press_Button(key);

    if (Point_In_Open_Menu(x, y)) {
        uint8_t menu_key = 0, item = 0;
        Menu_Item_At(x, y, menu_key, item);
        if (item != HighlightedItem) {
            Highlight_Menu_Item(x, y, HighlightedItem);
            HighlightedItem = item;
        }
    } else if (HighlightedItem != 0) {
        Highlight_Menu_Item(x, y, HighlightedItem);
    }
}

}  // namespace

uint8_t Lit_Menu_Item() { return HighlightedItem; }

void Event_Loop() {
    QuitRequested = false;
    HighlightedItem = 0;
    kit::event_handler(EventMask);
    kit::clear_event_queue();

    // Every call a pass makes while nothing happens is a poll (sound status,
    // queue status, pointer position), which lets the kit tell that the game
    // is only waiting.
    for (;;) {
        Play_Queued_Sound();

        int count = 0, lost = 0;
        kit::event_queue_status(count, lost);

        if (Any_Menu_Open()) Track_Pointer();

        if (count <= 0) continue;

        kit::InputEvent event;
        kit::next_event(event);
        // Asked again, after the tracking.
        if (Any_Menu_Open())
            Menu_Dispatch(event);
        else
            Board_Dispatch(event);

        if (QuitRequested) return;
    }
}

// The closing sequence of every normal run: the screen wiped by one of five
// transitions, the closing notice in text mode, and the order form printed
// on request. Entered after the shutdown has taken down the menu bar, the
// mouse, the input handler and the sound.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/kit.h"
#include "shared/pstring.h"

// One way of wiping the screen: the kit's transition pattern and the pause
// after each of its steps.
struct TransitionChoice {
    uint32_t Pause;  // milliseconds
    int Pattern;     // 0 .. 11
};
// Indexed by the choice, 1 to 5 (entry 0 unused).
extern const std::array<TransitionChoice, 6> TransitionChoices;

// The generator's seed from the time of day: the minute in bits 0-7, the
// hour in 8-15, the hundredths in 16-23 and the second in 24-31.
uint32_t Seed_From_Time(const kit::TimeOfDay& now);

constexpr int ClosingNoticeLines = 20;
extern const std::array<PString, ClosingNoticeLines> ClosingNotice;
constexpr std::string_view OrderPrompt = "Would you like to print out an order form? (Y/N):";
constexpr std::string_view OrderFormName = "ODERFORM.TXT";

// Sends the order form to the printer, each line after five spaces, then a
// form feed; says so on the screen when the file or the printer fails.
void Print_Order_Form();
// The whole sequence; ends the program with exit code 0.
[[noreturn]] void Closing_Sequence();

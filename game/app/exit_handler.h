// Every end of the program passes through the exit handler.
#pragma once

#include "kit/kit.h"
#include "shared/pstring.h"

extern kit::ExitProc SavedExitProc;

void Exit_Handler();
void Show_Error_Box(PString message);

// The show's words: the intro lines and one line for each stage of the stage loop. Slots past
// the last line are null.
#pragma once

extern const char* const IntroText[10];
extern const char* const ShowText[150];

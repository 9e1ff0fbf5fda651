// intuition's library base: the fields programs read.
#pragma once
#include "exec/libraries.h"
#include "intuition/intuition.h"

// Named `struct IntuitionBase`: a program's base variable of the same name hides the bare name.
struct IntuitionBase {
    Library LibNode;
    Window* ActiveWindow;
    Screen* ActiveScreen;
    Screen* FirstScreen;   // front-most screen; NextScreen links the rest
    ULONG Flags;
    WORD MouseY;           // pointer position on the front screen
    WORD MouseX;
    ULONG Seconds;         // time of the last input event
    ULONG Micros;
};

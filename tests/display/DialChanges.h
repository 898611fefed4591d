#pragma once

#include "display/Dial.h"

/** Changes a dial's needles or face as a frame does, through its setters:
    the change is made on a copy of what the dial shows. */
template <typename Change>
void changeNeedles (Dial& dial, Change&& change)
{
    auto needles = dial.needles();
    change (needles);
    dial.setNeedles (needles);
}

template <typename Change>
void changeFace (Dial& dial, Change&& change)
{
    auto face = dial.face();
    change (face);
    dial.setFace (face);
}

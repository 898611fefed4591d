#pragma once

#include "display/Dial.h"

/** For tests and benchmarks: the dial as it was drawn before its still
    parts were kept in images, the picture and the cost the kept images are
    compared with. */
struct DialReference
{
    /** Makes the dial draw everything directly at each paint and repaint
        itself whole at each change (true), or keep its still parts again. */
    static void drawEverythingDirectly (Dial& dial, bool direct) { dial.keepsStillParts = ! direct; }
};

#pragma once

namespace host
{
// Runs the framework's message loop for the given time on the message thread,
// as a host's own loop would, and returns early when the loop was told to
// stop. The framework is the plug-in's build of it, which has no modal loops
// and so no runDispatchLoopUntil of its own.
void pumpMessagesFor (int milliseconds);
}  // namespace host

#include "MessagePump.h"

#include <juce_events/juce_events.h>

// One step of the framework's message loop (the Linux event loop's own
// function, which runDispatchLoopUntil calls in builds with modal loops).
// Returns false when nothing was waiting.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace host
{
void pumpMessagesFor (int milliseconds)
{
    auto* messages = juce::MessageManager::getInstance();
    jassert (messages->isThisTheMessageThread());
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    while (! messages->hasStopMessageBeenSent())
    {
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

        if (juce::Time::currentTimeMillis() >= end)
            break;
    }
}
}  // namespace host

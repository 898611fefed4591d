#pragma once

#include <atomic>
#include <cstddef>

// An array that one thread allocates once, while readers on other threads
// may already be looking for it: the pointer is published with a release
// store after the elements are constructed, and readers load it with
// acquire, so a reader sees either nothing or the whole array. It never
// moves, and lives as long as its owner.
template <typename Element>
class PublishedArray
{
public:
    PublishedArray() = default;
    ~PublishedArray() { delete[] elements.load (std::memory_order_relaxed); }

    PublishedArray (const PublishedArray&) = delete;
    PublishedArray& operator= (const PublishedArray&) = delete;

    // Allocates `size` value-initialised elements the first time; later
    // calls do nothing. One thread at a time (the owner's prepare), never
    // the audio thread.
    void allocateOnce (std::size_t size)
    {
        if (elements.load (std::memory_order_relaxed) == nullptr)
            elements.store (new Element[size](), std::memory_order_release);
    }

    // The array, or nullptr before it is allocated. Any thread.
    Element* get() const noexcept { return elements.load (std::memory_order_acquire); }

private:
    std::atomic<Element*> elements { nullptr };
};

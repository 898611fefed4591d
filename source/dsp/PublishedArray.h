#pragma once

#include "ZeroedPages.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

// An array that one thread allocates once, while readers on other threads
// may already be looking for it: the pointer is published with a release
// store after the elements exist, and readers load it with acquire, so a
// reader sees either nothing or the whole array. It never moves, and lives
// as long as its owner.
//
// The elements live in pages that stay untouched until written
// (zeroedPages), so the array takes resident memory only as far as its
// writer has filled it. Nothing initialises them: a reader must read only
// elements the writer has stored.
template <typename Element>
class PublishedArray
{
    static_assert (std::is_trivially_default_constructible_v<Element> && std::is_trivially_destructible_v<Element>,
                   "elements begin and end without code, so that allocating writes no page");

public:
    PublishedArray() = default;
    ~PublishedArray() { zeroedPages::release (elements.load (std::memory_order_relaxed), bytes); }

    PublishedArray (const PublishedArray&) = delete;
    PublishedArray& operator= (const PublishedArray&) = delete;

    // Allocates `size` elements the first time; later calls do nothing. One
    // thread at a time (the owner's prepare), never the audio thread.
    void allocateOnce (std::size_t size)
    {
        if (elements.load (std::memory_order_relaxed) != nullptr)
            return;

        bytes = size * sizeof (Element);
        // A byte array begun in the pages (no code: default-initialised
        // bytes) implicitly creates the array of elements there, an
        // implicit-lifetime type; std::launder then points at its first
        // element. This is what C++23's std::start_lifetime_as_array says
        // in one call, without a store that would bring the pages in.
        auto* const storage = ::new (zeroedPages::allocate (bytes)) std::byte[bytes];
        elements.store (std::launder (reinterpret_cast<Element*> (storage)), std::memory_order_release);
    }

    // The array, or nullptr before it is allocated. Any thread.
    Element* get() const noexcept { return elements.load (std::memory_order_acquire); }

private:
    std::atomic<Element*> elements { nullptr };
    std::size_t bytes = 0;  // written before the pointer is published
};

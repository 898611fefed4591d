#pragma once

#include <array>
#include <cstddef>

// The sum of the `count` newest entries (at most N) of a ring whose next
// entry goes to index `next`, oldest first. The entries lie in at most two
// contiguous spans, the ring's end and its start, each walked without an
// index that wraps.
template <std::size_t N>
double sumOfNewest (const std::array<double, N>& ring, int next, int count) noexcept
{
    const auto atEnd = count > next ? count - next : 0;
    auto sum = 0.0;

    for (auto i = N - (std::size_t) atEnd; i < N; ++i)
        sum += ring[i];

    for (auto i = (std::size_t) (next - (count - atEnd)); i < (std::size_t) next; ++i)
        sum += ring[i];

    return sum;
}

#pragma once

namespace verbamatic {

// How well a word is remembered: stability is the number of days after which it is recalled
// with a probability of 90%; difficulty runs from 1 (easy) to 10.
struct MemoryState {
    double stability;
    double difficulty;
};

// How a review went.
enum class Grade { Again = 1, Hard, Good, Easy };

}  // namespace verbamatic

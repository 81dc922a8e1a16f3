#pragma once

#include <cstddef>
#include <string_view>

namespace verbamatic {

// What makes one example better than another for a learner, whatever its source.
struct ExampleChoice {
    // A learner follows a sentence of about this many words by ear and by eye.
    static constexpr std::size_t kFewestWords = 5;
    static constexpr std::size_t kMostWords = 15;

    // How far the sentence's count of words is from a learner's length: 0 inside it.
    static std::size_t DistanceFromLearnersLength(std::size_t words);

    // Whether two sentences say nearly the same ("It wasn't my intention." / "That wasn't my
    // intention."): their words, case and punctuation aside, differ in at most one place, or in
    // at most a fifth of the longer one's words.
    static bool NearlySame(std::string_view a, std::string_view b);
};

}  // namespace verbamatic

#pragma once

#include <array>
#include <optional>

#include "MemoryState.h"

namespace verbamatic {

struct ReviewOutcome {
    MemoryState state;
    int intervalDays;
};

// The spaced-repetition schedule (FSRS-6 with its published default parameters): from a word's
// memory state, the days since its last review and how the review went, its next state and the
// days until it is due again. No randomness: the same history always gives the same schedule.
class CReviewScheduler {
public:
    static constexpr int kMaximumInterval = 36500;
    static constexpr double kMinimumStability = 0.001;
    using Parameters = std::array<double, 21>;
    static const Parameters kDefaultParameters;

    explicit CReviewScheduler(double desiredRetention = 0.9,
                              const Parameters& parameters = kDefaultParameters);

    // `before` is empty for a word's first review, and `elapsedDays` is then ignored. Less than
    // a day since the last review counts as a review on the same day; a negative value (a clock
    // set back) as 0.
    ReviewOutcome Next(const std::optional<MemoryState>& before, double elapsedDays,
                       Grade grade) const;

    // The probability of recall `elapsedDays` after a review that left `stability`.
    double Retrievability(double stability, double elapsedDays) const;
    // Whole days until recall falls to the desired retention, from 1 to kMaximumInterval.
    int IntervalDays(double stability) const;

private:
    double InitialDifficulty(Grade grade) const;
    double NextDifficulty(double difficulty, Grade grade) const;
    double StabilityAfterRecall(const MemoryState& state, double retrievability,
                                Grade grade) const;
    double StabilityAfterLapse(const MemoryState& state, double retrievability) const;
    double SameDayStability(double stability, Grade grade) const;

    Parameters m_w;
    double m_desiredRetention;
    double m_decay;   // negative
    double m_factor;  // makes recall 90% after `stability` days
};

}  // namespace verbamatic

/*
 * Models the memory of a word as a stability in days and a difficulty from 1 to 10, and works out
 * both anew after a graded answer. Next is the way in: it clamps the incoming state, takes one of
 * four paths (first answer, same day, lapse or recall), clamps the result and has IntervalDays
 * turn the stability into whole days. Nothing is kept between calls, so the caller must store the
 * state.
 */
#include "ReviewScheduler.h"

#include <algorithm>
#include <cmath>

namespace verbamatic {

// The formulas pick weights by index, so the order is fixed: 0-3 first stability by grade, 4-7
// difficulty, 8-10 and 15-16 recall, 11-14 lapse, 17-19 same-day answers (17 and 18 also cap a
// lapse), 20 decay.
const CReviewScheduler::Parameters CReviewScheduler::kDefaultParameters = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

namespace {

constexpr double kMinimumDifficulty = 1.0;
constexpr double kMaximumDifficulty = 10.0;

double ClampStability(double stability) {
    return std::clamp(stability, CReviewScheduler::kMinimumStability,
                      static_cast<double>(CReviewScheduler::kMaximumInterval));
}

double ClampDifficulty(double difficulty) {
    return std::clamp(difficulty, kMinimumDifficulty, kMaximumDifficulty);
}

double Number(Grade grade) {
    return static_cast<double>(static_cast<int>(grade));
}

}  // namespace

// m_factor is derived from m_decay, so m_decay must be initialised first. It makes Retrievability
// come to 0.9 when the elapsed days equal the stability.
CReviewScheduler::CReviewScheduler(double desiredRetention, const Parameters& parameters)
    : m_w(parameters),
      m_desiredRetention(std::clamp(desiredRetention, 0.5, 0.99)),
      m_decay(-parameters[20]),
      m_factor(std::pow(0.9, 1.0 / m_decay) - 1.0) {}

double CReviewScheduler::Retrievability(double stability, double elapsedDays) const {
    const double days = std::max(0.0, elapsedDays);
    return std::pow(1.0 + m_factor * days / std::max(stability, kMinimumStability), m_decay);
}

// Solves Retrievability for the day it falls to the desired retention. At 0.9 that is the
// stability itself: 8.2956 gives 8 days, and 0.212 is raised to 1. The upper clamp matters even
// for a clamped stability, as a lower retention stretches the interval beyond it.
int CReviewScheduler::IntervalDays(double stability) const {
    const double days = stability / m_factor * (std::pow(m_desiredRetention, 1.0 / m_decay) - 1.0);
    // Half a day rounds up.
    const double rounded = std::floor(days + 0.5);
    return static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(kMaximumInterval)));
}

// Not clamped: with the default weights a grade numbered 4 gives about -4.77. Next clamps it for a
// first answer, while NextDifficulty blends in the raw value.
double CReviewScheduler::InitialDifficulty(Grade grade) const {
    return m_w[4] - std::exp(m_w[5] * (Number(grade) - 1.0)) + 1.0;
}

double CReviewScheduler::NextDifficulty(double difficulty, Grade grade) const {
    // With the default weights, a grade numbered 1 at difficulty 5 adds 3.0194 * 2 * 5 / 9, about
    // 3.35, and a 3 adds nothing. At difficulty 10 the step is 0 for any grade, and only the pull
    // below brings it down.
    const double change = -m_w[6] * (Number(grade) - 3.0);
    // The closer to 10, the smaller the step.
    const double damped = difficulty + change * (kMaximumDifficulty - difficulty) / 9.0;
    // Drawn back a little towards the difficulty of a first Easy.
    const double reverted = m_w[7] * InitialDifficulty(Grade::Easy) + (1.0 - m_w[7]) * damped;
    return ClampDifficulty(reverted);
}

double CReviewScheduler::StabilityAfterRecall(const MemoryState& state, double retrievability,
                                              Grade grade) const {
    const double hardPenalty = grade == Grade::Hard ? m_w[15] : 1.0;
    const double easyBonus = grade == Grade::Easy ? m_w[16] : 1.0;
    // Growth is smaller for a higher difficulty or stability, and 0 at a retrievability of 1. With
    // difficulty at most 10, the 11.0 keeps its factor at 1 or more.
    const double increase = std::exp(m_w[8]) * (11.0 - state.difficulty) *
                            std::pow(state.stability, -m_w[9]) *
                            (std::exp((1.0 - retrievability) * m_w[10]) - 1.0) * hardPenalty *
                            easyBonus;
    return state.stability * (1.0 + increase);
}

double CReviewScheduler::StabilityAfterLapse(const MemoryState& state,
                                             double retrievability) const {
    const double longTerm = m_w[11] * std::pow(state.difficulty, -m_w[12]) *
                            (std::pow(state.stability + 1.0, m_w[13]) - 1.0) *
                            std::exp((1.0 - retrievability) * m_w[14]);
    // Never more than a same-day Again would leave.
    const double shortTerm = state.stability / std::exp(m_w[17] * m_w[18]);
    // With the default weights a stability of 10 falls to about 9.52 or less.
    return std::min(longTerm, shortTerm);
}

double CReviewScheduler::SameDayStability(double stability, Grade grade) const {
    // With the default weights a grade numbered 3 at stability 10 gives a factor of about 0.90,
    // which the floor below raises to 1.
    double increase =
        std::exp(m_w[17] * (Number(grade) - 3.0 + m_w[18])) * std::pow(stability, -m_w[19]);
    // Answering right again on the same day never lowers stability.
    if (grade != Grade::Again) {
        increase = std::max(increase, 1.0);
    }
    return stability * increase;
}

ReviewOutcome CReviewScheduler::Next(const std::optional<MemoryState>& before, double elapsedDays,
                                     Grade grade) const {
    MemoryState after{};
    if (!before) {
        // Needs grades numbered 1 to 4, one for each of the first four weights.
        after.stability = ClampStability(m_w[static_cast<int>(grade) - 1]);
        after.difficulty = ClampDifficulty(InitialDifficulty(grade));
    } else {
        const MemoryState state{ClampStability(before->stability),
                                ClampDifficulty(before->difficulty)};
        // A negative count, as from a clock set back, or one that is not finite becomes 0 and
        // takes the same-day path.
        const double days = std::isfinite(elapsedDays) ? std::max(0.0, elapsedDays) : 0.0;
        double stability = 0;
        if (days < 1.0) {
            stability = SameDayStability(state.stability, grade);
        } else {
            const double retrievability = Retrievability(state.stability, days);
            stability = grade == Grade::Again
                            ? StabilityAfterLapse(state, retrievability)
                            : StabilityAfterRecall(state, retrievability, grade);
        }
        after.stability = ClampStability(stability);
        // Both results come from the state before this answer: the stability above does not see
        // the new difficulty.
        after.difficulty = NextDifficulty(state.difficulty, grade);
    }
    return {after, IntervalDays(after.stability)};
}

}  // namespace verbamatic

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReviewScheduler.h"

namespace verbamatic {
namespace {

struct Review {
    double elapsedDays;
    Grade grade;
};

// A word's reviews in order, from its first.
ReviewOutcome Replay(const CReviewScheduler& scheduler, const std::vector<Review>& history) {
    std::optional<MemoryState> state;
    ReviewOutcome outcome{};
    for (const Review& review : history) {
        outcome = scheduler.Next(state, review.elapsedDays, review.grade);
        state = outcome.state;
    }
    return outcome;
}

// The figures the reference implementation publishes for its default parameters.
TEST(ReviewScheduler, MatchesTheReferenceFigures) {
    const CReviewScheduler scheduler(0.9);
    // Its memory-state example: Again, then Good the same day and after 1, 3, 8 and 21 days.
    const ReviewOutcome memo = Replay(scheduler, {{0, Grade::Again},
                                                  {0, Grade::Good},
                                                  {1, Grade::Good},
                                                  {3, Grade::Good},
                                                  {8, Grade::Good},
                                                  {21, Grade::Good}});
    EXPECT_NEAR(memo.state.stability, 53.62691, 1e-4);
    EXPECT_NEAR(memo.state.difficulty, 6.3574867, 1e-4);

    // Its interval history: Good six times, Again twice, Good five times, each review on the day
    // the one before fell due. The reference spends the first review and the two Agains in
    // learning steps of minutes (0 days); the others are its published intervals.
    const std::vector<std::pair<Review, int>> history = {
        {{0, Grade::Good}, 0},    {{0, Grade::Good}, 2},    {{2, Grade::Good}, 11},
        {{11, Grade::Good}, 46},  {{46, Grade::Good}, 163}, {{163, Grade::Good}, 498},
        {{498, Grade::Again}, 0}, {{0, Grade::Again}, 0},   {{0, Grade::Good}, 2},
        {{2, Grade::Good}, 4},    {{4, Grade::Good}, 7},    {{7, Grade::Good}, 12},
        {{12, Grade::Good}, 21},
    };
    std::optional<MemoryState> state;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const auto& [review, published] = history[i];
        const ReviewOutcome outcome = scheduler.Next(state, review.elapsedDays, review.grade);
        if (published != 0) {
            EXPECT_EQ(outcome.intervalDays, published) << "review " << i + 1;
        }
        state = outcome.state;
    }

    // Easy ten times on one day ends at the least difficulty.
    std::vector<Review> easy(10, Review{0, Grade::Easy});
    EXPECT_DOUBLE_EQ(Replay(scheduler, easy).state.difficulty, 1.0);
}

// First reviews start from the parameters; recall is 90% after `stability` days, so at a desired
// retention of 0.9 the interval is the stability rounded half up.
TEST(ReviewScheduler, FirstReviewsAndIntervals) {
    const CReviewScheduler scheduler(0.9);
    struct Case {
        Grade grade;
        double stability;
        double difficulty;
        int interval;
    };
    const Case cases[] = {
        {Grade::Again, 0.212, 6.4133, 1},
        {Grade::Hard, 1.2931, 6.4133 - std::exp(0.8334) + 1, 1},
        {Grade::Good, 2.3065, 6.4133 - std::exp(0.8334 * 2) + 1, 2},
        {Grade::Easy, 8.2956, 6.4133 - std::exp(0.8334 * 3) + 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grade));
        const ReviewOutcome first = scheduler.Next(std::nullopt, 123, c.grade);
        EXPECT_DOUBLE_EQ(first.state.stability, c.stability);
        EXPECT_NEAR(first.state.difficulty, std::max(1.0, c.difficulty), 1e-12);
        EXPECT_EQ(first.intervalDays, c.interval);
    }
    EXPECT_NEAR(scheduler.Retrievability(10, 10), 0.9, 1e-12);
    EXPECT_EQ(scheduler.IntervalDays(2.5), 3) << "half a day rounds up";
    EXPECT_EQ(scheduler.IntervalDays(2.49), 2);
    EXPECT_EQ(scheduler.IntervalDays(1e9), CReviewScheduler::kMaximumInterval);
    EXPECT_GT(CReviewScheduler(0.8).IntervalDays(10), 10);
    EXPECT_LT(CReviewScheduler(0.95).IntervalDays(10), 10);
}

// Histories: same-day reviews, long gaps and every grade keep the state within its bounds and
// move it the right way.
TEST(ReviewScheduler, HistoriesMoveTheStateTheRightWay) {
    const CReviewScheduler scheduler(0.9);
    const MemoryState learnt{20, 5};

    const auto sameDay = [&](Grade grade) { return scheduler.Next(learnt, 0, grade).state; };
    EXPECT_LT(sameDay(Grade::Again).stability, learnt.stability);
    EXPECT_DOUBLE_EQ(sameDay(Grade::Hard).stability, learnt.stability) << "a same-day Hard";
    EXPECT_GE(sameDay(Grade::Good).stability, learnt.stability);
    EXPECT_GE(sameDay(Grade::Easy).stability, sameDay(Grade::Good).stability);
    EXPECT_GT(sameDay(Grade::Again).difficulty, learnt.difficulty);
    EXPECT_LT(sameDay(Grade::Easy).difficulty, learnt.difficulty);

    // After the due day: the better the answer, the longer the next interval; a lapse forgets.
    int previous = 0;
    for (const Grade grade : {Grade::Again, Grade::Hard, Grade::Good, Grade::Easy}) {
        const ReviewOutcome outcome = scheduler.Next(learnt, 20, grade);
        EXPECT_GT(outcome.intervalDays, previous) << static_cast<int>(grade);
        previous = outcome.intervalDays;
    }
    EXPECT_LT(scheduler.Next(learnt, 20, Grade::Again).state.stability, learnt.stability);
    EXPECT_GT(scheduler.Next(learnt, 20, Grade::Good).state.stability, learnt.stability);
    // Remembered after a long gap: a bigger step than on time.
    EXPECT_GT(scheduler.Next(learnt, 200, Grade::Good).state.stability,
              scheduler.Next(learnt, 20, Grade::Good).state.stability);

    // A clock set back counts as the same day; states out of bounds are brought back in.
    EXPECT_DOUBLE_EQ(scheduler.Next(learnt, -3, Grade::Good).state.stability,
                     sameDay(Grade::Good).stability);
    const ReviewOutcome wild = scheduler.Next(MemoryState{1e9, 42}, 1e7, Grade::Easy);
    EXPECT_LE(wild.state.stability, CReviewScheduler::kMaximumInterval);
    EXPECT_LE(wild.state.difficulty, 10);
    EXPECT_EQ(wild.intervalDays, CReviewScheduler::kMaximumInterval);
    const ReviewOutcome tiny = scheduler.Next(MemoryState{0, 0}, 5, Grade::Again);
    EXPECT_GE(tiny.state.stability, CReviewScheduler::kMinimumStability);
    EXPECT_GE(tiny.state.difficulty, 1);
    EXPECT_EQ(tiny.intervalDays, 1);

    // A long run of Good answers keeps growing, and never past the maximum.
    std::optional<MemoryState> state;
    int interval = 0;
    for (int i = 0; i < 40; ++i) {
        const ReviewOutcome next = scheduler.Next(state, interval, Grade::Good);
        EXPECT_GE(next.intervalDays, interval);
        state = next.state;
        interval = next.intervalDays;
    }
    EXPECT_EQ(interval, CReviewScheduler::kMaximumInterval);
}

}  // namespace
}  // namespace verbamatic

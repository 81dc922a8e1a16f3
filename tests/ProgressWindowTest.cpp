#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QSpinBox>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>

#include "DayChart.h"
#include "LearnerRecord.h"
#include "LocalDays.h"
#include "LocalTime.h"
#include "MidnightTimer.h"
#include "ProgressDialog.h"
#include "ProgressWindow.h"
#include "RetentionChart.h"
#include "ReviewForecastChart.h"
#include "StudyCalendar.h"
#include "TempDir.h"
#include "Texts.h"

namespace verbamatic {
namespace {

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class RecordControl : public IProgressControl {
public:
    RecordControl(COptions& options, CLearnerRecord* record) : m_options(options), m_record(record) {}
    COptions& GetOptions() override { return m_options; }
    const CLearnerRecord* Record() const override { return m_record; }
    std::string RecordProblem() const override { return "学习记录已损坏"; }
    std::string ShownWord() const override { return {}; }
    bool CanUndoMark() const override { return false; }
    bool MarkShownWord(WordMark) override { return false; }
    bool UndoMark() override { return false; }
    void ReviewDueWords() override {}
    void OpenProgressWindow() override {}
    double DesiredRetention() const override { return 0.9; }

private:
    COptions& m_options;
    CLearnerRecord* m_record;
};

class ProgressWindow : public ::testing::Test {
protected:
    ProgressWindow() {
        QFont::insertSubstitutions(QString::fromUtf8("宋体"), {QStringLiteral("Noto Serif CJK SC"),
                                                               QStringLiteral("Noto Sans CJK SC")});
        record = CLearnerRecord::Open(dir.path() / "record.sqlite");
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(dir.path() / "Lib");
        std::filesystem::current_path(dir.path());
    }
    ~ProgressWindow() override { std::filesystem::current_path(previous); }

    // Two hundred days of study with gaps, large and small figures, reviews due ahead, and
    // libraries in Lib.
    void FillRecord() {
        const std::int64_t now = SecondsNow();
        std::int64_t day = LocalDayStart(now);
        for (int i = 0; i < 200; ++i, day = LocalDayBefore(day)) {
            if (i % 9 == 4) {
                continue;
            }
            for (int word = 0; word < (i % 13) * 40 + 3; ++word) {
                record->RecordHeard("w" + std::to_string(word), i % 2 ? "四级.lib" : "六级.lib",
                                    day + 3600 + word, 8000);
            }
            for (int review = 0; review < i % 5 * 30; ++review) {
                const std::string word = "r" + std::to_string(review);
                record->SaveReview({word, "", "", day + 7200 + review, Grade::Good, std::nullopt,
                                    {5, 5}, 1, LocalDayNumber(now) + review % 30});
            }
            if (i % 3 == 0) {
                record->SetMark({"k" + std::to_string(i), "", "", WordMark::Known, 0}, day + 5000);
            }
        }
        for (const char* name : {"四级.lib", "六级.lib"}) {
            test::TempDir::WriteTo(dir.path() / "Lib" / name, "[W]a\n");
        }
        record->SavePosition("四级.lib", {2159, 7497}, now - 10);
        record->SavePosition("六级.lib", {5000, 5500}, now - 20);
    }

    test::TempDir dir;
    std::filesystem::path previous;
    std::unique_ptr<CLearnerRecord> record;
    COptions options{dir.path() / "settings.reg"};
};

// At the smallest size, a common one and a large one, for each span: every chart's labels lie
// inside it and none overlaps another.
TEST_F(ProgressWindow, NoLabelOverlapsAnotherAtAnySize) {
    FillRecord();
    RecordControl control(options, record.get());
    CProgressWindow window(control);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.HistoriesShown() > 0, 5000);
    const char* artefacts = std::getenv("VERBAMATIC_ARTEFACTS");
    // A 640x480 screen and 1366x768 at twice the scale, each less a panel and the title bar,
    // then the common sizes.
    for (const QSize size : {QSize(632, 416), QSize(675, 320), QSize(640, 480), QSize(1366, 768),
                             QSize(1920, 1080)}) {
        for (int span = 0; span < 3; ++span) {
            window.resize(size);
            window.show();
            window.ChartSpan().setCurrentIndex(span);
            const QImage picture = window.grab().toImage();
            if (artefacts != nullptr && span == 2) {
                picture.save(QStringLiteral("%1/progress_window_%2x%3.png")
                                 .arg(QString::fromUtf8(artefacts))
                                 .arg(size.width())
                                 .arg(size.height()));
            }
            for (CChartWidget* chart : std::initializer_list<CChartWidget*>{
                     &window.DayChart(), &window.RetentionChart(), &window.Calendar(),
                     &window.Forecast()}) {
                SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                             " span " + std::to_string(span) + " " +
                             chart->metaObject()->className());
                // The paint behind the grab above, at the chart's size now.
                chart->grab();
                const std::vector<QRect>& texts = chart->TextRects();
                EXPECT_GE(texts.size(), 6u);
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    EXPECT_TRUE(chart->rect().contains(texts[i]))
                        << "label " << i << " outside: " << texts[i].x() << "," << texts[i].y()
                        << " " << texts[i].width() << "x" << texts[i].height();
                    for (std::size_t j = i + 1; j < texts.size(); ++j) {
                        EXPECT_FALSE(texts[i].intersects(texts[j])) << "labels " << i << " and " << j;
                    }
                }
            }
        }
    }
    EXPECT_EQ(window.DayChart().Days().size(), 365u);
    ASSERT_EQ(window.Libraries().topLevelItemCount(), 2);
    EXPECT_EQ(window.Libraries().topLevelItem(0)->text(0), QStringLiteral("四级.lib"))
        << "the last played first";
    // Sorted by the share known, either way round, by its number rather than its text.
    window.Libraries().sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(window.Libraries().topLevelItem(0)->text(0), QStringLiteral("六级.lib"));
    EXPECT_EQ(window.Libraries().topLevelItem(0)->text(1), QStringLiteral("5000 / 5500"));
    window.Libraries().sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(window.Libraries().topLevelItem(0)->text(0), QStringLiteral("四级.lib"));
}

// The window follows the record, once for a burst of changes, and keeps its size, place and
// span in the settings; without a record it says why.
TEST_F(ProgressWindow, FollowsTheRecordAndKeepsItsPlace) {
    options.ProgressChartDays = 90;
    options.ProgressWindowWidth = 700;
    options.ProgressWindowHeight = 500;
    RecordControl control(options, record.get());
    {
        CProgressWindow window(control);
        EXPECT_EQ(window.ChartDays(), 90);
        EXPECT_EQ(window.size(), QSize(700, 500));
        window.Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(window.HistoriesShown(), 1, 5000);
        EXPECT_EQ(window.DayChart().Days().size(), 90u);
        EXPECT_EQ(window.History().days.back().wordsHeard, 0);
        const std::int64_t now = SecondsNow();
        for (int i = 0; i < 50; ++i) {
            record->RecordHeard("w", "四级.lib", now, 1000);
            window.RecordChanged();
        }
        // What the window shows comes through its event loop, never during a change.
        EXPECT_EQ(window.History().days.back().wordsHeard, 0) << "not at once";
        QTRY_COMPARE_WITH_TIMEOUT(window.History().days.back().wordsHeard, std::int64_t{50}, 5000);
        EXPECT_LE(window.HistoriesShown(), 3) << "a burst of changes, read once or twice";
        window.ChartSpan().setCurrentIndex(2);
        EXPECT_EQ(window.DayChart().Days().size(), 365u);
        window.resize(800, 600);
        EXPECT_EQ(options.ProgressWindowWidth.load(), 800);
        EXPECT_EQ(options.ProgressChartDays.load(), 365);
    }
    // Kept on a larger screen than there is now: it comes back inside the screen.
    options.ProgressWindowLeft = 200;
    options.ProgressWindowTop = 50;
    options.ProgressWindowWidth = 1600;
    options.ProgressWindowHeight = 1000;
    RecordControl without(options, nullptr);
    CProgressWindow window(without);
    window.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "within " << screen.width() << "x"
                                                         << screen.height();
    EXPECT_TRUE(window.findChild<QLabel*>() != nullptr);
    EXPECT_TRUE(window.History().days.empty());
    // Closed by Esc, and opened again where it was left.
    window.resize(700, 500);
    window.move(screen.topLeft() + QPoint(10, 20));
    const QPoint left = window.pos();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    window.Open();
    EXPECT_EQ(window.pos(), left);
    EXPECT_EQ(window.size(), QSize(700, 500));
}

// A window kept at a place and size the screen no longer offers is fitted into the free area,
// frame included; one that fits stays as it was.
TEST(ProgressWindowPlace, FitsIntoTheScreen) {
    const QRect area(0, 0, 1366, 740);
    const QSize minimum(640, 480);
    const QSize frame(8, 32);
    struct Case {
        QRect wanted, expected;
    };
    for (const Case& c : {
             Case{{100, 50, 800, 600}, {100, 50, 800, 600}},          // fits
             Case{{200, 50, 1600, 1000}, {0, 0, 1358, 708}},          // too large: the area
             Case{{900, 400, 800, 600}, {558, 108, 800, 600}},        // moved in
             Case{{-500, -300, 700, 500}, {0, 0, 700, 500}},          // off the left and top
             Case{{10, 10, 300, 200}, {10, 10, 640, 480}},            // never under the minimum
         }) {
        EXPECT_EQ(FitIntoScreen(c.wanted, area, minimum, frame), c.expected) << c.wanted.x();
    }
    // A screen smaller than the minimum: the minimum, at the area's corner.
    EXPECT_EQ(FitIntoScreen({50, 50, 900, 700}, QRect(0, 0, 600, 400), minimum, frame),
              QRect(0, 0, 640, 480));
}

// On a small screen the window fits, and its lower half scrolls so that the forecast and the
// libraries can be reached: the smallest window holds every part at its own smallest.
TEST_F(ProgressWindow, FitsASmallScreen) {
    FillRecord();
    RecordControl control(options, record.get());
    CProgressWindow window(control);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.HistoriesShown() > 0, 5000);
    const struct {
        const char* screen;
        QRect area;  // available, in logical pixels
    } cases[] = {
        {"640x480", {0, 0, 640, 456}},
        {"1366x768 at twice the scale", {0, 0, 683, 360}},
    };
    const QSize frame(8, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const QRect fitted =
            FitIntoScreen({0, 0, 900, 680}, c.area, window.minimumSize(), frame);
        EXPECT_TRUE(c.area.contains(QRect(fitted.topLeft(), fitted.size() + frame)))
            << fitted.width() << "x" << fitted.height();
        window.resize(fitted.size());
        QTest::qWait(0);
        EXPECT_LE(window.layout()->minimumSize().height(), fitted.height());
        EXPECT_LE(window.layout()->minimumSize().width(), fitted.width());
        QScrollArea& lower = window.LowerHalf();
        for (QWidget* part : std::initializer_list<QWidget*>{&window.Forecast(), &window.Libraries()}) {
            lower.ensureWidgetVisible(part);
            const QRect shown(part->mapTo(&lower, QPoint(0, 0)), part->size());
            EXPECT_TRUE(lower.viewport()->geometry().intersects(shown))
                << part->metaObject()->className() << " out of reach";
        }
        EXPECT_GT(lower.verticalScrollBar()->maximum(), 0) << "the lower half scrolls";
    }
}

// "读取中..." until the first history comes, then the figures; at local midnight the window
// reads again, and the timer waits for just past the next midnight, a quarter of an hour at most.
TEST_F(ProgressWindow, SaysItIsReadingAndRollsOverAtMidnight) {
    FillRecord();
    RecordControl control(options, record.get());
    CProgressWindow window(control);
    window.Open();
    EXPECT_TRUE(window.IsReading()) << "before the first history";
    QTRY_COMPARE_WITH_TIMEOUT(window.HistoriesShown(), 1, 5000);
    EXPECT_FALSE(window.IsReading());
    EXPECT_TRUE(window.Midnight().IsActive());
    const std::int64_t tomorrow = LocalDayAfter(LocalDayStart(SecondsNow()));
    EXPECT_TRUE(window.Midnight().Look(tomorrow * 1000 + 10));
    QTRY_COMPARE_WITH_TIMEOUT(window.HistoriesShown(), 2, 5000);
    EXPECT_FALSE(window.Midnight().Look(tomorrow * 1000 + 20)) << "once a day";
    window.hide();
    EXPECT_FALSE(window.Midnight().IsActive()) << "not while hidden";
}

TEST(MidnightTimer, WaitsForJustPastTheNextLocalMidnight) {
    using test::Local;
    const struct {
        const char* zone;
        int month, day, hour, minute;
        std::int64_t pastMs;  // after that minute
        int waitMs;
    } cases[] = {
        {"Asia/Shanghai", 12, 16, 23, 59, 59000, 1500},
        {"Asia/Shanghai", 12, 16, 23, 59, 59700, 800},
        {"Asia/Shanghai", 12, 16, 23, 50, 0, 600500},
        {"Asia/Shanghai", 12, 16, 12, 0, 0, CMidnightTimer::kLongestWaitMs},
        {"America/Havana", 3, 7, 23, 55, 0, 300500},  // no midnight: the day starts at 01:00
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        const test::InZone zone(c.zone);
        const std::int64_t nowMs = Local(2026, c.month, c.day, c.hour, c.minute) * 1000 + c.pastMs;
        EXPECT_EQ(CMidnightTimer::WaitFrom(nowMs), c.waitMs);
    }
    const test::InZone zone("Asia/Shanghai");
    int rolled = 0;
    CMidnightTimer timer([&] { ++rolled; });
    const std::int64_t evening = Local(2026, 12, 16, 23, 59) + 59;
    timer.Start(evening);
    EXPECT_FALSE(timer.Look(evening * 1000 + 999));
    EXPECT_TRUE(timer.Look((evening + 1) * 1000));
    EXPECT_FALSE(timer.Look((evening + 2) * 1000));
    EXPECT_EQ(rolled, 1);
}

// A key in the daily limit counts the window's forecast again from what was read: what a read
// under that limit gives, with no read.
TEST_F(ProgressWindow, TheDailyLimitRecountsTheForecastWithoutReading) {
    FillRecord();
    options.DailyReviewLimit = 100;
    RecordControl control(options, record.get());
    CProgressWindow window(control);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.HistoriesShown() > 0, 5000);
    ASSERT_NE(ReadProgressHistory(*record, SecondsNow(), 1).forecast,
              ReadProgressHistory(*record, SecondsNow(), 100).forecast)
        << "a record where the limit matters";
    for (const int limit : {1, 7, 0, 100}) {
        options.DailyReviewLimit = limit;
        window.ReviewLimitChanged();
        EXPECT_EQ(window.History().forecast,
                  ReadProgressHistory(*record, SecondsNow(), limit).forecast)
            << limit;
    }
    QTest::qWait(50);
    EXPECT_EQ(window.HistoriesShown(), 1) << "nothing read again";
}

// The 进度 tab reads on a thread of its own: shown, it says "读取中..." (no zeros) and the window
// goes on; then come the record's figures. A key in the daily limit counts 复习 again from them
// without reading the record.
TEST_F(ProgressWindow, TheTabSaysItIsReadingThenShowsTheFigures) {
    const std::int64_t now = SecondsNow();
    const std::int64_t today = LocalDayStart(now);
    for (const char* word : {"a", "b", "c"}) {
        ASSERT_TRUE(record->RecordHeard(word, "四级.lib", today, 60000));
    }
    // Five words due today, each answered once today already.
    for (int word = 0; word < 5; ++word) {
        ASSERT_TRUE(record->SaveReview({"d" + std::to_string(word), "", "", today, Grade::Good,
                                        std::nullopt, {5, 5}, 0, LocalDayNumber(now)}));
    }
    options.DailyReviewLimit = 100;
    RecordControl control(options, record.get());
    CProgressDialog page(control);
    page.resize(338, 282);
    auto* todayLabel = page.findChild<QLabel*>(QStringLiteral("labelToday"));
    auto* totals = page.findChild<QLabel*>(QStringLiteral("labelTotals"));
    auto* review = page.findChild<QPushButton*>(QStringLiteral("buttonReview"));
    auto* limit = page.findChild<QSpinBox*>(QStringLiteral("spinReviewLimit"));
    ASSERT_TRUE(todayLabel && totals && review && limit);

    page.show();  // no event handled yet: whatever the reader has done, nothing is shown
    EXPECT_TRUE(page.IsReading());
    EXPECT_EQ(todayLabel->text(), QString::fromUtf8("读取中..."));
    EXPECT_TRUE(totals->text().isEmpty()) << totals->text().toStdString();
    EXPECT_FALSE(review->isEnabled());
    EXPECT_TRUE(page.Figures().days.empty());
    bool windowWentOn = false;
    QTimer::singleShot(0, &page, [&] { windowWentOn = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsReading(); }, 10000));
    EXPECT_TRUE(windowWentOn);
    EXPECT_EQ(page.FiguresShown(), 1);
    EXPECT_TRUE(todayLabel->text().startsWith(QString::fromUtf8("今天: 听了 3 个单词, 3 分钟")))
        << todayLabel->text().toStdString();
    EXPECT_TRUE(totals->text().startsWith(QString::fromUtf8("连续学习 1 天")))
        << totals->text().toStdString();
    EXPECT_EQ(page.Figures().dueToday, 5);
    EXPECT_EQ(page.Figures().reviewedToday, 5);
    EXPECT_EQ(review->text(), QString::fromUtf8("复习 (5)"));

    const struct {
        int limit;
        std::int64_t offered;
    } limits[] = {{7, 2}, {5, 0}, {0, 5}, {9, 4}, {100, 5}};
    for (const auto& c : limits) {
        limit->setValue(c.limit);
        EXPECT_EQ(page.OfferedToday(), c.offered) << c.limit;
        EXPECT_EQ(review->text(), QString::fromUtf8("复习 (%1)").arg(c.offered)) << c.limit;
        EXPECT_EQ(review->isEnabled(), c.offered > 0) << c.limit;
        EXPECT_FALSE(page.IsReading()) << c.limit << ": nothing read again";
    }
    QTest::qWait(50);
    EXPECT_EQ(page.FiguresShown(), 1);
}

// The 进度 tab's next seven days stay whole with three-digit counts: the line wraps.
TEST_F(ProgressWindow, TheTabsNextSevenDaysAreNotCut) {
    const std::int64_t now = SecondsNow();
    const std::int64_t today = LocalDayNumber(now);
    for (int ahead = 1; ahead <= 7; ++ahead) {
        for (int word = 0; word < 100 + ahead * 3; ++word) {
            ASSERT_TRUE(record->SaveReview({"d" + std::to_string(ahead) + "_" + std::to_string(word),
                                            "", "", now - 60, Grade::Good, std::nullopt, {5, 5},
                                            ahead, today + ahead}));
        }
    }
    RecordControl control(options, record.get());
    CProgressDialog page(control);
    page.resize(338, 282);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsReading(); }, 10000));
    auto* due = page.findChild<QLabel*>(QStringLiteral("labelDue"));
    ASSERT_NE(due, nullptr);
    ASSERT_TRUE(due->text().contains(QStringLiteral("121"))) << due->text().toStdString();
    const QRect room = due->contentsRect();
    const QRect needed =
        due->fontMetrics().boundingRect(room, Qt::TextWordWrap | int(due->alignment()), due->text());
    EXPECT_LE(needed.width(), room.width()) << due->text().toStdString();
    EXPECT_LE(needed.height(), room.height())
        << due->text().toStdString() << " in " << due->width() << "x" << due->height();
    EXPECT_TRUE(page.Midnight().IsActive());
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// Two 生词 mastered (an interval of 21 days and more), one still to learn, one known; the last 30
// days' reviews two of three remembered (a word asked twice on a day counts once), and one
// before them that does not count.
void FillMarksAndReviews(CLearnerRecord& record, std::int64_t now) {
    const std::int64_t today = LocalDayNumber(now);
    for (const char* word : {"m1", "m2", "learn"}) {
        record.SetMark({word, "", "", WordMark::New, 0}, now - 86400 * 40);
    }
    record.SetMark({"known", "", "", WordMark::Known, 0}, now - 86400 * 40);
    const struct {
        const char* word;
        std::int64_t at;
        Grade grade;
        int interval;
    } reviews[] = {
        {"m1", now - 86400 * 35, Grade::Again, 1},  // before the 30 days
        {"m1", now - 60, Grade::Good, 21},
        {"m2", now - 50, Grade::Easy, 60},
        {"learn", now - 40, Grade::Again, 1},
        {"learn", now - 30, Grade::Good, 2},  // asked again the same day: not counted
    };
    for (const auto& r : reviews) {
        record.SaveReview({r.word, "", "", r.at, r.grade, std::nullopt, {5, 5}, r.interval,
                           today + r.interval});
    }
}

// The 进度 tab says how many 生词 are left to learn and how many are mastered, and the last 30
// days' retention against the schedule's target; each line fits the page with large counts.
TEST_F(ProgressWindow, TheTabSaysMasteredWordsAndRetention) {
    const std::int64_t now = SecondsNow();
    RecordControl control(options, record.get());
    CProgressDialog page(control);
    page.resize(338, 282);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* totals = page.findChild<QLabel*>(QStringLiteral("labelTotals"));
    auto* retention = page.findChild<QLabel*>(QStringLiteral("labelRetention"));
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(retention, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsReading(); }, 10000));
    EXPECT_TRUE(totals->text().endsWith(QString::fromUtf8("生词 0 个, 已掌握 0 个")))
        << totals->text().toStdString();
    EXPECT_EQ(retention->text(), QString::fromUtf8("最近 30 天没有复习 (目标记住率 90%)"));

    FillMarksAndReviews(*record, now);
    page.Refresh(now);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsReading(); }, 10000));
    EXPECT_EQ(page.Figures().newWords, 1);
    EXPECT_EQ(page.Figures().masteredWords, 2);
    EXPECT_EQ(page.Figures().retention, (Retention{3, 2}));
    EXPECT_TRUE(totals->text().endsWith(QString::fromUtf8("认识 1 个, 生词 1 个, 已掌握 2 个")))
        << totals->text().toStdString();
    EXPECT_EQ(retention->text(), QString::fromUtf8("最近 30 天记住率 67% (目标 90%)"));
    EXPECT_TRUE(retention->toolTip().contains(QString::fromUtf8("第一次就写对 2 次, 共 3 次")))
        << retention->toolTip().toStdString();

    // A learner of years: every line still whole on the page.
    const struct {
        QLabel* label;
        QString text;
    } longest[] = {
        {totals, QString::fromUtf8(texts::kProgressTotalsFormat).arg(999).arg(12345).arg(2345).arg(9999)},
        {retention, QString::fromUtf8(texts::kProgressRetentionFormat).arg(100).arg(99)},
        {retention, QString::fromUtf8(texts::kProgressRetentionNoneFormat).arg(99)},
    };
    for (const auto& line : longest) {
        EXPECT_LE(line.label->fontMetrics().horizontalAdvance(line.text), line.label->contentsRect().width())
            << line.text.toStdString();
    }
}

// The progress window shows the span's retention over its target as a figure and a chart of its
// own, one point a day with reviews, and the new words heard each day beside the reviews.
TEST_F(ProgressWindow, ShowsRetentionAndNewWordsByDay) {
    const std::int64_t now = SecondsNow();
    FillMarksAndReviews(*record, now);
    for (const char* word : {"fresh", "fresh", "other"}) {
        record->RecordHeard(word, "四级.lib", now - 100, 1000);
    }
    RecordControl control(options, record.get());
    CProgressWindow window(control);
    window.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(window.HistoriesShown() > 0, 5000);
    EXPECT_EQ(window.RetentionTitle().text(), QString::fromUtf8("记住率: 这段时间 67% (目标 90%)"));
    EXPECT_EQ(window.RetentionChart().TargetPercent(), 90);
    ASSERT_EQ(window.RetentionChart().Days().size(), 30u);
    EXPECT_EQ(window.RetentionChart().Days().back().firstAnswers, 3);
    EXPECT_EQ(window.RetentionChart().Days().back().remembered, 2);
    EXPECT_EQ(window.DayChart().Days().back().newWords, 2);
    EXPECT_EQ(window.DayChart().Days().back().wordsHeard, 3);
    EXPECT_TRUE(window.SpanFigures().text().contains(QString::fromUtf8("听了 3 个单词 (新词 2 个)")))
        << window.SpanFigures().text().toStdString();
    EXPECT_TRUE(window.RetentionTitle().isVisibleTo(&window));

    // The year: the review 35 days ago counts there, wrong.
    window.ChartSpan().setCurrentIndex(2);
    EXPECT_EQ(window.RetentionTitle().text(), QString::fromUtf8("记住率: 这段时间 50% (目标 90%)"));
    EXPECT_EQ(window.RetentionChart().Days().size(), 365u);

    // Each day's tip tells its figures; a day without reviews says so.
    window.ChartSpan().setCurrentIndex(0);
    CRetentionChart& chart = window.RetentionChart();
    chart.grab();
    QHelpEvent lastDay(QEvent::ToolTip, QPoint(chart.width() - 10, chart.height() / 2),
                       chart.mapToGlobal(QPoint(chart.width() - 10, chart.height() / 2)));
    QApplication::sendEvent(&chart, &lastDay);
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("第一次就写对 2 / 3 次")))
        << QToolTip::text().toStdString();
}

}  // namespace
}  // namespace verbamatic

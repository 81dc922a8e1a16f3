/*
 * Shows the learner's whole history in a window of its own: a day chart over a scrolling half with
 * retention, calendar, review forecast and libraries. Refresh asks m_reader for a ProgressHistory,
 * which is posted back to Show, kept in m_history and spread over the widgets. Changing the span
 * or the daily limit redraws from m_history without another read, and does nothing while m_shown
 * is 0. RecordChanged gathers bursts of changes into one Refresh through m_refreshSoon. Place and
 * size go to the options as the window moves, and PlaceAsKept brings them back within the screen.
 */
#include "ProgressWindow.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "Artwork.h"
#include "DayChart.h"
#include "LibraryFolder.h"
#include "LibraryListModel.h"
#include "RetentionChart.h"
#include "ReviewForecastChart.h"
#include "StudyCalendar.h"
#include "Texts.h"

namespace verbamatic {

namespace {

// A few redraws a second at most, however fast the record changes.
constexpr int kRefreshDelayMs = 300;
// In the order of the entries of m_span, whose index picks from here; a change to one needs the
// same change to the other.
constexpr int kSpans[] = {30, 90, 365};
constexpr int kSortRole = Qt::UserRole;
constexpr QSize kMinimumSize(480, 300);

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Sorts by the number behind a cell, not by its text.
class CLibraryRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Columns 1 to 3 carry a number under kSortRole, so 9.5% comes before 10.0%, which as text
    // would be the other way round. The name column carries none and falls back to the comparison
    // of the base class.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        if (mine.isValid() && theirs.isValid()) {
            return mine.toDouble() < theirs.toDouble();
        }
        return QTreeWidgetItem::operator<(other);
    }
};

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// One decimal: 3 of 8 gives "37.5%", and 12 of 10 is held at "100.0%". A whole of 0 gives "-", as
// there is nothing to divide by.
QString Percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) {
        return QStringLiteral("-");
    }
    part = std::min(part, whole);  // a library that has shrunk since
    return QStringLiteral("%1%").arg(100.0 * static_cast<double>(part) / static_cast<double>(whole),
                                     0, 'f', 1);
}

}  // namespace

// Qt::Window makes it a top-level window even with a parent, which still owns it. The widgets are
// built once here; m_problem and m_figures start hidden, so until the first Show only the reading
// text stands below the top row.
CProgressWindow::CProgressWindow(IProgressControl& control, QWidget* parent)
    : QWidget(parent, Qt::Window), m_control(control), m_midnight([this] { Refresh(); }) {
    setWindowTitle(QString::fromUtf8(texts::kProgressWindowTitle));
    setWindowIcon(artwork::AppIcon());
    // The show box's Chinese face, a size larger than the tab's.
    QFont face(QStringLiteral("宋体"));
    face.setPointSize(std::max(10, QFont().pointSize()));
    setFont(face);
    // Small enough for a 640x480 screen, or 1366x768 at twice the scale, with a panel and the
    // title bar: the lower half scrolls there.
    setMinimumSize(kMinimumSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    m_span = new QComboBox(this);
    for (const char* text : {texts::kChartSpanMonth, texts::kChartSpanQuarter, texts::kChartSpanYear}) {
        m_span->addItem(QString::fromUtf8(text));
    }
    const int storedDays = m_control.GetOptions().ProgressChartDays.load();
    // A stored number that is not in kSpans matches nothing and leaves the first entry, 30 days,
    // chosen. This runs before the signal is connected, so the stored option is not written over.
    for (int i = 0; i < 3; ++i) {
        if (kSpans[i] == storedDays) {
            m_span->setCurrentIndex(i);
        }
    }
    m_spanFigures = new QLabel(this);
    // Ignored, so that a long line of figures does not set how narrow the window can be made.
    m_spanFigures->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_span);
    top->addWidget(m_spanFigures, 1);
    layout->addLayout(top);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);

    m_reading = new QLabel(QString::fromUtf8(texts::kProgressReading), this);
    m_reading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_reading, 1);

    m_figures = new QWidget(this);
    auto* figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(4);
    layout->addWidget(m_figures, 1);

    m_dayChart = new CDayChart(m_figures);
    figures->addWidget(m_dayChart, 5);

    // The lower half scrolls rather than push the window past a small screen.
    m_lowerHalf = new QScrollArea(m_figures);
    // The content follows the width of the viewport, which is why it can do without a horizontal
    // scroll bar; only its height can outgrow the area.
    m_lowerHalf->setWidgetResizable(true);
    m_lowerHalf->setFrameShape(QFrame::NoFrame);
    m_lowerHalf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lower = new QWidget(m_lowerHalf);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(4);
    // The span's retention first: with the day chart above, what a learner looks at first.
    m_retentionTitle = Heading("", lower);  // filled in with the span
    lowerLayout->addWidget(m_retentionTitle);
    m_retention = new CRetentionChart(lower);
    lowerLayout->addWidget(m_retention, 3);
    lowerLayout->addWidget(Heading(texts::kCalendarTitle, lower));
    m_calendar = new CStudyCalendar(lower);
    lowerLayout->addWidget(m_calendar, 3);

    lowerLayout->addWidget(Heading(texts::kForecastTitle, lower));
    m_forecast = new CReviewForecastChart(lower);
    lowerLayout->addWidget(m_forecast, 3);

    m_libraries = new QTreeWidget(lower);
    m_libraries->setRootIsDecorated(false);
    m_libraries->setSelectionMode(QAbstractItemView::NoSelection);
    m_libraries->setHeaderLabels({QString::fromUtf8(texts::kLibraryColumn),
                                  QString::fromUtf8(texts::kPositionColumn),
                                  QString::fromUtf8(texts::kHeardShareColumn),
                                  QString::fromUtf8(texts::kKnownShareColumn)});
    m_libraries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) {
        m_libraries->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    m_libraries->header()->setStretchLastSection(false);
    // The last played first, until a heading is clicked.
    m_libraries->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_libraries->setSortingEnabled(true);
    m_libraries->setMinimumHeight(QFontMetrics(font()).height() * 4);
    lowerLayout->addWidget(m_libraries, 3);
    m_lowerHalf->setWidget(lower);
    m_lowerHalf->setMinimumHeight(QFontMetrics(font()).height() * 6);
    figures->addWidget(m_lowerHalf, 6);
    m_figures->hide();

    connect(m_span, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when no entry is chosen; clamped, it counts as the first. The option is
        // stored here, while ShowSpan takes the span from the combo box.
        m_control.GetOptions().ProgressChartDays = kSpans[std::clamp(index, 0, 2)];
        ShowSpan();
    });
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(kRefreshDelayMs);
    connect(&m_refreshSoon, &QTimer::timeout, this, [this] { Refresh(); });

    // The reader is made only here, for the record at hand now. Without one m_reader stays null,
    // and that is what Refresh goes by.
    if (const CLearnerRecord* record = m_control.Record()) {
        std::error_code noFolder;
        m_reader = std::make_unique<CProgressReader>(
            record->File(),
            [this](ProgressHistory read) {
                // Dropped with the window if it is gone before this comes round.
                QMetaObject::invokeMethod(
                    this, [this, read = std::move(read)]() mutable { Show(std::move(read)); },
                    Qt::QueuedConnection);
            },
            LibraryFolder(std::filesystem::current_path(noFolder)));
    }

    // Last, since it needs the minimum size set above.
    PlaceAsKept();
}

// Shrinks the wanted window to the area less its frame, then moves it until the frame lies inside.
// With an area of 1366x728 at (0, 0), a frame of 8x32 and 900x680 wanted at (1000, 500), the size
// stays, the outside is 908x712 and the corner goes to (458, 16).
QRect FitIntoScreen(const QRect& wanted, const QRect& area, QSize minimum, QSize frame) {
    const QSize room = (area.size() - frame).expandedTo(QSize(0, 0));
    // The minimum is applied last and wins over the room: on a smaller screen the window hangs
    // over the right or lower edge.
    const QSize size = wanted.size().boundedTo(room).expandedTo(minimum);
    const QSize outside = size + frame;
    const int x = std::clamp(wanted.left(), area.left(),
                             std::max(area.left(), area.left() + area.width() - outside.width()));
    const int y = std::clamp(wanted.top(), area.top(),
                             std::max(area.top(), area.top() + area.height() - outside.height()));
    return {QPoint(x, y), size};
}

// The reader goes first, while the window its callback posts to is still whole.
CProgressWindow::~CProgressWindow() {
    m_reader.reset();
}

int CProgressWindow::ChartDays() const {
    return kSpans[std::clamp(m_span->currentIndex(), 0, 2)];
}

void CProgressWindow::Open() {
    // Shown again after a close: back where it was, not where the window manager puts new
    // windows, and within the screen as it is now.
    if (!isVisible()) {
        PlaceAsKept();
    }
    // show() would leave a minimized window minimized. showNormal() is kept for that case, as it
    // would also undo a maximized state.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

// The timer is not started again while it runs, so steady changes cannot put the refresh off:
// changes at 0, 100 and 250 ms give one refresh, at 300 ms. A hidden window skips this, because
// showEvent reads anew.
void CProgressWindow::RecordChanged() {
    if (isVisible() && !m_refreshSoon.isActive()) {
        m_refreshSoon.start();
    }
}

void CProgressWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    m_midnight.Start();
}

void CProgressWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_midnight.Stop();
}

bool CProgressWindow::IsReading() const {
    // Asked relative to this window, so the answer also holds while the window itself is hidden;
    // isVisible() would then be false either way.
    return m_reading->isVisibleTo(this);
}

void CProgressWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    KeepGeometry();
}

void CProgressWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    KeepGeometry();
}

// Esc with a modifier such as Shift is not taken here and goes on to the base class.
void CProgressWindow::keyPressEvent(QKeyEvent* event) {
    // A window of its own closes with Esc, as the dialogs do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Restores what KeepGeometry stored. A width or height of 0 or less means that nothing usable is
// kept: the window then takes 900x680, or what fits, in the middle of the main screen.
void CProgressWindow::PlaceAsKept() {
    const COptions& options = m_control.GetOptions();
    const QSize kept(options.ProgressWindowWidth.load(), options.ProgressWindowHeight.load());
    const bool placed = kept.width() > 0 && kept.height() > 0;
    QRect wanted(QPoint(options.ProgressWindowLeft.load(), options.ProgressWindowTop.load()),
                 placed ? kept : QSize(900, 680));
    // The screen the kept corner is on; a place on no screen now (a screen gone) goes to the
    // middle of the main screen.
    const QScreen* screen = QGuiApplication::screenAt(wanted.topLeft() + QPoint(50, 20));
    if (!placed || screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            wanted.moveCenter(screen->availableGeometry().center());
        }
    }
    if (screen == nullptr) {
        // With no screen at all there is nothing to fit into, so only the size is set and the
        // place is left alone.
        resize(wanted.size().expandedTo(minimumSize()));
        return;
    }
    // Before the first show the window manager's frame is not known yet: a title bar's worth.
    const QSize frame = frameGeometry().size() - size();
    const QSize decorations = isVisible() || frame != QSize(0, 0) ? frame : QSize(8, 32);
    const QRect fitted = FitIntoScreen(wanted, screen->availableGeometry(), minimumSize(),
                                       decorations);
    resize(fitted.size());
    move(fitted.topLeft());
}

void CProgressWindow::KeepGeometry() {
    // PlaceAsKept resizes and moves the window before it is shown; storing those steps would write
    // over the kept place with one half restored.
    if (!isVisible()) {
        return;
    }
    // The frame's corner, where move() puts it back; saved with the other settings.
    COptions& options = m_control.GetOptions();
    // pos() counts the frame and width() does not, which matches move() and resize() in
    // PlaceAsKept. Mixing in frame sizes would make the window grow or wander at each opening.
    options.ProgressWindowLeft = pos().x();
    options.ProgressWindowTop = pos().y();
    options.ProgressWindowWidth = width();
    options.ProgressWindowHeight = height();
}

void CProgressWindow::Refresh(std::int64_t now) {
    // This read covers whatever change the timer was waiting to show.
    m_refreshSoon.stop();
    const bool hasRecord = m_reader != nullptr;
    m_problem->setVisible(!hasRecord);
    if (!hasRecord) {
        m_problem->setText(QString::fromStdString(m_control.RecordProblem()));
        // An empty history takes the reading text away and clears the charts and the list, so the
        // reason stands over empty figures and IsReading turns false.
        Show({});
        return;
    }
    m_reader->Request(now != 0 ? now : SecondsNow(),
                      m_control.GetOptions().DailyReviewLimit.load());
}

// Recounts the forecast from the history already read, so a turn of the spin box costs no read of
// the record.
void CProgressWindow::ReviewLimitChanged() {
    if (m_shown == 0) {
        return;  // what comes is counted under the limit as it is then
    }
    ApplyReviewLimit();
    m_forecast->SetForecast(m_history.forecast, m_history.overdue);
}

// Takes the day starts and due counts out of the forecast, has them counted under the limit of
// now, and stores the result back. As the next call starts from that result, due has to remain the
// count without the limit, or each call would cut it further.
void CProgressWindow::ApplyReviewLimit() {
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> due;
    for (const ForecastDay& day : m_history.forecast) {
        starts.push_back(day.dayStart);
        due.push_back(day.due);
    }
    m_history.forecast = ForecastWithLimit(
        starts, due, m_control.GetOptions().DailyReviewLimit.load(), m_history.reviewedToday);
}

void CProgressWindow::Show(ProgressHistory history) {
    m_history = std::move(history);
    // The limit may have changed while it was read.
    ApplyReviewLimit();
    // Before ShowSpan, which returns at once while this is 0.
    ++m_shown;
    m_reading->hide();
    m_figures->show();
    ShowSpan();
    m_calendar->SetDays(m_history.days, m_history.runs);
    m_forecast->SetForecast(m_history.forecast, m_history.overdue);
    ShowLibraries();
}

void CProgressWindow::ShowSpan() {
    if (m_shown == 0) {
        return;  // nothing read yet: no figures rather than zeros
    }
    const auto days = static_cast<std::size_t>(ChartDays());
    // Compared before subtracting, as both are unsigned: 400 days with a span of 90 start at 310,
    // while 20 days with a span of 30 start at 0 instead of wrapping round.
    const std::size_t from = m_history.days.size() > days ? m_history.days.size() - days : 0;
    std::vector<DayFigures> span(m_history.days.begin() + static_cast<std::ptrdiff_t>(from),
                                 m_history.days.end());
    std::int64_t heard = 0;
    std::int64_t reviews = 0;
    std::int64_t fresh = 0;
    for (const DayFigures& day : span) {
        heard += day.wordsHeard;
        reviews += day.reviews;
        fresh += day.newWords;
    }
    // The known words are the total of the history; the other three figures are sums over the
    // span.
    m_spanFigures->setText(QString::fromUtf8(texts::kProgressSpanFormat)
                               .arg(m_history.knownWords)
                               .arg(heard)
                               .arg(reviews)
                               .arg(fresh));
    const int target = static_cast<int>(std::lround(m_control.DesiredRetention() * 100));
    // Taken over the days of the span together, so a day with many reviews weighs more than one
    // with few; "-" stands when there is no percentage.
    const auto retention = RetentionPercent(RetentionOver(span));
    m_retentionTitle->setText(QString::fromUtf8(texts::kRetentionTitleFormat)
                                  .arg(retention ? QStringLiteral("%1%").arg(*retention)
                                                 : QStringLiteral("-"))
                                  .arg(target));
    m_retention->SetDays(span, target);
    // Moved away here, so the day chart has to come last of those that use the span.
    m_dayChart->SetDays(std::move(span));
}

void CProgressWindow::ShowLibraries() {
    // Only the libraries still in Lib.
    std::error_code noFolder;
    std::set<std::string> present;
    for (const LibraryRow& row :
         ListLibraryFolder(LibraryFolder(std::filesystem::current_path(noFolder)))) {
        present.insert(row.name);
    }
    // Remembered because the rows are built anew at each Show, and the learner's chosen sorting
    // has to outlast that.
    const int sortColumn = m_libraries->header()->sortIndicatorSection();
    const Qt::SortOrder order = m_libraries->header()->sortIndicatorOrder();
    // Off while filling, or the tree could sort again and move rows while their cells are still
    // being set.
    m_libraries->setSortingEnabled(false);
    m_libraries->clear();
    for (const LibraryShare& library : m_history.libraries) {
        if (!present.contains(library.library)) {
            continue;
        }
        const std::int64_t count = library.position.count;
        // The shares go over the library's different words; over its lines only when it could
        // not be read.
        const std::int64_t words = library.distinctWords > 0 ? library.distinctWords : count;
        auto* row = new CLibraryRow(m_libraries);
        row->setText(0, LibraryDisplayName(library.library));
        row->setText(1, QStringLiteral("%1 / %2").arg(library.position.position).arg(count));
        // Sorts by the share heard so far and not by the position: 50 of 200 counts as 0.25 and
        // comes before 30 of 60. A count of 0 gives 0.0 rather than a division by zero.
        row->setData(1, kSortRole, count > 0 ? static_cast<double>(library.position.position) / count : 0.0);
        row->setText(2, Percent(library.wordsHeard, words));
        row->setData(2, kSortRole, words > 0 ? static_cast<double>(library.wordsHeard) / words : 0.0);
        row->setText(3, Percent(library.wordsKnown, words));
        row->setData(3, kSortRole, words > 0 ? static_cast<double>(library.wordsKnown) / words : 0.0);
        for (int column = 1; column < 4; ++column) {
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // The indicator goes back before sorting is enabled, since enabling sorts by it; -1 again
    // keeps the order of m_history.libraries.
    m_libraries->header()->setSortIndicator(sortColumn, order);
    m_libraries->setSortingEnabled(true);
}

}  // namespace verbamatic

/*
 * Fills the progress page from the learner's record and hands its buttons and options on to
 * IProgressControl. Refresh runs when the page is shown, at midnight while it stays shown, or when
 * called; it asks m_reader for figures, and the answer is posted back to Show, which fills the
 * labels, chart and list. m_asked numbers the requests and m_answered holds the last number
 * settled, so late answers are dropped; m_shown tells whether there are figures yet. ShowOffered
 * recounts the review offer alone when the daily limit changes. Without a record the page is
 * emptied and gives the reason.
 */
#include "ProgressDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <chrono>
#include <cmath>
#include <set>

#include "GbkCodec.h"
#include "LibraryFolder.h"
#include "LibraryListModel.h"
#include "Texts.h"
#include "WordShowBox.h"
#include "ui_ProgressDialog.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The raw numbers behind the text of column 1: Show stores them in each row and the delegate reads
// them back to fill the bar.
constexpr int kPositionRole = Qt::UserRole;
constexpr int kCountRole = Qt::UserRole + 1;

// The progress column: a bar filled to position of count, with "position / count" on it.
class CLibraryProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        // At least 1, because Qt draws a bar whose minimum and maximum are both 0 as a busy
        // indicator.
        bar.maximum = std::max(1, index.data(kCountRole).toInt());
        // A position past the count fills the bar and no more: 120 of 100 draws 100, while the
        // text still reads "120 / 100".
        bar.progress = std::min(bar.maximum, index.data(kPositionRole).toInt());
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state = option.state | QStyle::State_Horizontal;
        bar.palette = option.palette;
        bar.fontMetrics = option.fontMetrics;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }
};

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CProgressDialog::CProgressDialog(IProgressControl& control, QWidget* parent)
    : QWidget(parent),
      m_ui(new Ui::ProgressDialog),
      m_control(control),
      m_midnight([this] { Refresh(); }) {
    m_ui->setupUi(this);
    // A view does not own its delegate, so the tree is given as its parent and deletes it.
    m_ui->libraries->setItemDelegateForColumn(1, new CLibraryProgressDelegate(m_ui->libraries));
    m_ui->libraries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ui->libraries->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Otherwise the last column would stretch and its fixed width of 150 would not hold.
    m_ui->libraries->header()->setStretchLastSection(false);
    m_ui->libraries->header()->resizeSection(1, 150);
    m_ui->libraries->header()->setSectionsClickable(false);
    m_ui->buttonKnown->setToolTip(QKeySequence(kMarkKnownKey).toString(QKeySequence::NativeText));
    m_ui->buttonNew->setToolTip(QKeySequence(kMarkNewKey).toString(QKeySequence::NativeText));
    m_ui->buttonUndo->setToolTip(QKeySequence(kUndoMarkKey).toString(QKeySequence::NativeText));

    // The handlers below keep this reference, so the options must outlive the page.
    COptions& options = m_control.GetOptions();
    // The stored values go in before the signals are connected, so that setting up the page does
    // not write them back.
    m_ui->checkResume->setChecked(options.ResumePosition.load() != 0);
    m_ui->checkSkipKnown->setChecked(options.SkipKnown.load() != 0);
    connect(m_ui->checkResume, &QCheckBox::toggled, this,
            [&options](bool on) { options.ResumePosition = on ? 1 : 0; });
    connect(m_ui->checkSkipKnown, &QCheckBox::toggled, this,
            [&options](bool on) { options.SkipKnown = on ? 1 : 0; });
    // The result of the mark is not looked at here; the buttons change state only through
    // UpdateMarkButtons.
    connect(m_ui->buttonKnown, &QPushButton::clicked, this,
            [this] { m_control.MarkShownWord(WordMark::Known); });
    connect(m_ui->buttonNew, &QPushButton::clicked, this,
            [this] { m_control.MarkShownWord(WordMark::New); });
    connect(m_ui->buttonUndo, &QPushButton::clicked, this, [this] { m_control.UndoMark(); });
    connect(m_ui->buttonReview, &QPushButton::clicked, this, [this] { m_control.ReviewDueWords(); });
    m_ui->labelReviewLimit->setText(Utf8(texts::kDailyReviewLimit));
    m_ui->buttonProgressWindow->setText(Utf8(texts::kProgressWindowButton));
    // A spin box shows this text in place of the number when it stands at its minimum.
    m_ui->spinReviewLimit->setSpecialValueText(Utf8(texts::kDailyReviewLimitNone));
    m_ui->spinReviewLimit->setValue(std::max(0, static_cast<int>(options.DailyReviewLimit.load())));
    connect(m_ui->spinReviewLimit, &QSpinBox::valueChanged, this, [this, &options](int limit) {
        // Stored first, because ShowOffered reads the limit from the options and not from the
        // argument.
        options.DailyReviewLimit = limit;
        // The limit changes only what is offered: counted again from the figures at hand.
        if (m_shown > 0 && m_control.Record() != nullptr) {
            ShowOffered();
        }
        // Sent even when there are no figures yet, since the option itself has changed.
        emit ReviewLimitChanged();
    });
    connect(m_ui->buttonProgressWindow, &QPushButton::clicked, this,
            [this] { m_control.OpenProgressWindow(); });
    connect(m_ui->chart, &CProgressChart::DoubleClicked, this,
            [this] { m_control.OpenProgressWindow(); });
    // Read when shown, not at start-up.
}

// Defined here, where Ui::ProgressDialog is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
CProgressDialog::~CProgressDialog() = default;

// The midnight timer runs only between show and hide; a hidden page may grow stale because the
// next showing reads everything again.
void CProgressDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    m_midnight.Start();
}

void CProgressDialog::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_midnight.Stop();
}

// The mark buttons are brought up to date at once, before the record is looked at; the figures
// follow later through Show. With a record, figures already on the page stay until the new ones
// replace them, so a refresh does not flicker.
void CProgressDialog::Refresh(std::int64_t now) {
    UpdateMarkButtons();
    const CLearnerRecord* record = m_control.Record();
    m_ui->chart->setEnabled(record != nullptr);
    m_ui->libraries->setEnabled(record != nullptr);
    m_ui->checkResume->setEnabled(record != nullptr);
    m_ui->checkSkipKnown->setEnabled(record != nullptr);
    m_ui->spinReviewLimit->setEnabled(record != nullptr);
    if (record == nullptr) {
        m_reader.reset();
        // Counts every open request as settled: answers still on their way are then too old for
        // Show, and IsReading turns false.
        m_answered = m_asked;
        // Back to 0, so that a record that returns starts with the reading text again, and a
        // change of the limit leaves the emptied page alone.
        m_shown = 0;
        m_offeredToday = 0;
        m_ui->labelDue->clear();
        m_ui->buttonReview->setText(Utf8(texts::kReviewButtonFormat).arg(0));
        DisableReviewIf(true);
        m_figures = {};
        m_ui->labelToday->setText(QString::fromStdString(m_control.RecordProblem()));
        m_ui->labelToday->setToolTip(m_ui->labelToday->text());
        m_ui->labelTotals->clear();
        m_ui->labelRetention->clear();
        m_ui->labelRetention->setToolTip({});
        m_ui->chart->SetDays({});
        m_ui->libraries->clear();
        return;
    }
    // The reader is kept for as long as the record stays in the same file.
    if (!m_reader || m_reader->File() != record->File()) {
        // Another record (the first, or one that came back): what was shown is not its own.
        m_reader = std::make_unique<CRecordReader>(record->File());
        // With 5 asked and 3 answered, this sets answered to 5: answers 4 and 5 of the old record
        // are dropped, and the request below becomes number 6.
        m_answered = m_asked;
        m_shown = 0;
    }
    const std::int64_t when = now != 0 ? now : SecondsNow();
    const int asked = ++m_asked;
    // The figures are worked out from the record handed to the callback, not from the one
    // m_control holds. Time and number are captured by value, so each answer keeps those of its
    // own request.
    m_reader->Request([this, when, asked](const CLearnerRecord& reading) {
        ProgressFigures figures = ReadProgressFigures(reading, when);
        return std::function<void()>([this, asked, figures = std::move(figures)]() mutable {
            // Dropped with the page if it is gone before this comes round.
            QMetaObject::invokeMethod(
                this,
                [this, asked, figures = std::move(figures)]() mutable {
                    // Queued, so it runs from the event loop of the page's thread, where widgets
                    // may be touched.
                    Show(asked, std::move(figures));
                },
                Qt::QueuedConnection);
        });
    });
    if (m_shown == 0) {
        ShowReading();
    }
}

// Stands in until the first figures of a record come. The figures are cleared as well as the
// widgets, so Figures and OfferedToday do not give out those of an earlier record, and the review
// button stays off while its number is unknown.
void CProgressDialog::ShowReading() {
    m_figures = {};
    m_offeredToday = 0;
    m_ui->labelToday->setToolTip({});
    m_ui->labelToday->setText(Utf8(texts::kProgressReading));
    m_ui->labelTotals->clear();
    m_ui->labelDue->clear();
    m_ui->chart->SetDays({});
    m_ui->libraries->clear();
    m_ui->buttonReview->setText(Utf8(texts::kReviewButtonFormat).arg(QStringLiteral("...")));
    DisableReviewIf(true);
}

// Runs in the page's thread for each answer. If requests 4 and 5 are open and 5 comes first, 4 is
// dropped when it follows; if 4 comes first, both are shown in turn.
void CProgressDialog::Show(int asked, ProgressFigures figures) {
    if (asked <= m_answered || m_control.Record() == nullptr) {
        return;  // of a record since gone, or older than what is shown
    }
    m_answered = asked;
    ++m_shown;
    // Kept whole, because ShowOffered counts from it now and again at each change of the limit.
    m_figures = std::move(figures);
    m_ui->labelToday->setToolTip({});
    m_ui->labelToday->setText(Utf8(texts::kProgressTodayFormat)
                                  .arg(m_figures.today.words)
                                  .arg(ListenedMinutes(m_figures.today.listenedMs))
                                  .arg(m_figures.markedToday));
    m_ui->labelTotals->setText(Utf8(texts::kProgressTotalsFormat)
                                   .arg(m_figures.daysInARow)
                                   .arg(m_figures.knownWords)
                                   .arg(m_figures.newWords)
                                   .arg(m_figures.masteredWords));
    // Rounded rather than cut: 0.57 * 100 comes out just under 57 in floating point, and a plain
    // cast would give 56.
    const int target = static_cast<int>(std::lround(m_control.DesiredRetention() * 100));
    // Empty when there is no percentage to give; the label then names only the target and the
    // tooltip goes.
    if (const auto percent = RetentionPercent(m_figures.retention)) {
        m_ui->labelRetention->setText(
            Utf8(texts::kProgressRetentionFormat).arg(*percent).arg(target));
        m_ui->labelRetention->setToolTip(Utf8(texts::kProgressRetentionTipFormat)
                                             .arg(m_figures.retention.remembered)
                                             .arg(m_figures.retention.reviews));
    } else {
        m_ui->labelRetention->setText(Utf8(texts::kProgressRetentionNoneFormat).arg(target));
        m_ui->labelRetention->setToolTip({});
    }
    m_ui->chart->SetDays(m_figures.days);
    ShowOffered();

    // Only the libraries still in Lib.
    std::error_code noFolder;
    // The name as the folder listing gives it is the key, so it is compared with the record's name
    // before that is turned into a display name.
    std::set<std::string> present;
    for (const LibraryRow& row :
         ListLibraryFolder(LibraryFolder(std::filesystem::current_path(noFolder)))) {
        present.insert(row.name);
    }
    m_ui->libraries->clear();
    for (const auto& library : m_figures.libraries) {
        if (!present.contains(library.library)) {
            continue;
        }
        auto* item = new QTreeWidgetItem(m_ui->libraries);
        item->setText(0, LibraryDisplayName(library.library));
        item->setText(1, QStringLiteral("%1 / %2")
                             .arg(library.position.position)
                             .arg(library.position.count));
        item->setData(1, kPositionRole, static_cast<int>(library.position.position));
        item->setData(1, kCountRole, static_cast<int>(library.position.count));
    }
}

void CProgressDialog::ShowOffered() {
    // Qualified, because the member function of the same name would hide the free one.
    m_offeredToday =
        verbamatic::OfferedToday(m_figures, m_control.GetOptions().DailyReviewLimit.load());
    // The days ahead are listed in order with a space between: 4, 0 and 7 become "4 0 7". Days
    // with nothing due keep their 0, so each place still stands for its day.
    QStringList ahead;
    for (const std::int64_t count : m_figures.dueAhead) {
        ahead << QString::number(count);
    }
    m_ui->labelDue->setText(Utf8(texts::kProgressDueFormat)
                                .arg(m_offeredToday)
                                .arg(ahead.join(QLatin1Char(' '))));
    m_ui->buttonReview->setText(Utf8(texts::kReviewButtonFormat).arg(m_offeredToday));
    DisableReviewIf(m_offeredToday == 0);
}

void CProgressDialog::DisableReviewIf(bool nothingOffered) {
    // A button with the keyboard (the window's, active or not) that is disabled hands it to the
    // next control, the daily limit, where a stray key would change it: the window's button
    // takes it instead. The figures come after the learner may have come back to the button.
    if (nothingOffered && window()->focusWidget() == m_ui->buttonReview) {
        m_ui->buttonProgressWindow->setFocus(Qt::OtherFocusReason);
    }
    // Only after the focus has moved: disabling a focused widget makes Qt pass the focus on by
    // itself.
    m_ui->buttonReview->setEnabled(!nothingOffered);
}

void CProgressDialog::UpdateMarkButtons() {
    const std::string word = m_control.ShownWord();
    // A mark needs both a word and a record to keep it in. Undo does not depend on the word shown,
    // so it follows CanUndoMark alone.
    const bool canMark = !word.empty() && m_control.Record() != nullptr;
    m_ui->labelWord->setText(word.empty() ? QString()
                                          : Utf8(texts::kProgressShownWordFormat)
                                                .arg(QString::fromStdString(GbkToUtf8(word))));
    m_ui->buttonKnown->setEnabled(canMark);
    m_ui->buttonNew->setEnabled(canMark);
    m_ui->buttonUndo->setEnabled(m_control.CanUndoMark());
}

}  // namespace verbamatic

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
#include "ReviewBook.h"
#include "Texts.h"
#include "WordShowBox.h"
#include "ui_ProgressDialog.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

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
        bar.maximum = std::max(1, index.data(kCountRole).toInt());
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
    m_ui->libraries->setItemDelegateForColumn(1, new CLibraryProgressDelegate(m_ui->libraries));
    m_ui->libraries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ui->libraries->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_ui->libraries->header()->setStretchLastSection(false);
    m_ui->libraries->header()->resizeSection(1, 150);
    m_ui->libraries->header()->setSectionsClickable(false);
    m_ui->buttonKnown->setToolTip(QKeySequence(kMarkKnownKey).toString(QKeySequence::NativeText));
    m_ui->buttonNew->setToolTip(QKeySequence(kMarkNewKey).toString(QKeySequence::NativeText));
    m_ui->buttonUndo->setToolTip(QKeySequence(kUndoMarkKey).toString(QKeySequence::NativeText));

    COptions& options = m_control.GetOptions();
    m_ui->checkResume->setChecked(options.ResumePosition.load() != 0);
    m_ui->checkSkipKnown->setChecked(options.SkipKnown.load() != 0);
    connect(m_ui->checkResume, &QCheckBox::toggled, this,
            [&options](bool on) { options.ResumePosition = on ? 1 : 0; });
    connect(m_ui->checkSkipKnown, &QCheckBox::toggled, this,
            [&options](bool on) { options.SkipKnown = on ? 1 : 0; });
    connect(m_ui->buttonKnown, &QPushButton::clicked, this,
            [this] { m_control.MarkShownWord(WordMark::Known); });
    connect(m_ui->buttonNew, &QPushButton::clicked, this,
            [this] { m_control.MarkShownWord(WordMark::New); });
    connect(m_ui->buttonUndo, &QPushButton::clicked, this, [this] { m_control.UndoMark(); });
    connect(m_ui->buttonReview, &QPushButton::clicked, this, [this] { m_control.ReviewDueWords(); });
    m_ui->labelReviewLimit->setText(Utf8(texts::kDailyReviewLimit));
    m_ui->buttonProgressWindow->setText(Utf8(texts::kProgressWindowButton));
    m_ui->spinReviewLimit->setSpecialValueText(Utf8(texts::kDailyReviewLimitNone));
    m_ui->spinReviewLimit->setValue(std::max(0, static_cast<int>(options.DailyReviewLimit.load())));
    connect(m_ui->spinReviewLimit, &QSpinBox::valueChanged, this, [this, &options](int limit) {
        options.DailyReviewLimit = limit;
        if (isVisible()) {
            Refresh();
        }
        emit ReviewLimitChanged();
    });
    connect(m_ui->buttonProgressWindow, &QPushButton::clicked, this,
            [this] { m_control.OpenProgressWindow(); });
    connect(m_ui->chart, &CProgressChart::DoubleClicked, this,
            [this] { m_control.OpenProgressWindow(); });
    // Read when shown, not at start-up.
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    m_midnight.Start();
}

void CProgressDialog::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_midnight.Stop();
}

void CProgressDialog::Refresh(std::int64_t now) {
    UpdateMarkButtons();
    const CLearnerRecord* record = m_control.Record();
    m_ui->chart->setEnabled(record != nullptr);
    m_ui->libraries->setEnabled(record != nullptr);
    m_ui->checkResume->setEnabled(record != nullptr);
    m_ui->checkSkipKnown->setEnabled(record != nullptr);
    m_ui->spinReviewLimit->setEnabled(record != nullptr);
    m_offeredToday = 0;
    m_ui->labelDue->clear();
    if (record == nullptr) {
        m_ui->buttonReview->setText(Utf8(texts::kReviewButtonFormat).arg(0));
        // Disabled only when it must be: a button with the focus that is disabled, even for a
        // moment, hands the keyboard to the next control, the daily limit.
        m_ui->buttonReview->setEnabled(false);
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
    const std::int64_t when = now != 0 ? now : SecondsNow();
    m_figures = ReadProgressFigures(*record, when);
    m_offeredToday = CReviewBook::CountOfferedToday(
        *record, when, m_control.GetOptions().DailyReviewLimit.load());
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
    const int target = static_cast<int>(std::lround(m_control.DesiredRetention() * 100));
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
    QStringList ahead;
    for (const std::int64_t count : m_figures.dueAhead) {
        ahead << QString::number(count);
    }
    m_ui->labelDue->setText(Utf8(texts::kProgressDueFormat)
                                .arg(m_offeredToday)
                                .arg(ahead.join(QLatin1Char(' '))));
    m_ui->buttonReview->setText(Utf8(texts::kReviewButtonFormat).arg(m_offeredToday));
    m_ui->buttonReview->setEnabled(m_offeredToday > 0);

    // Only the libraries still in Lib.
    std::error_code noFolder;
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

void CProgressDialog::UpdateMarkButtons() {
    const std::string word = m_control.ShownWord();
    const bool canMark = !word.empty() && m_control.Record() != nullptr;
    m_ui->labelWord->setText(word.empty() ? QString()
                                          : Utf8(texts::kProgressShownWordFormat)
                                                .arg(QString::fromStdString(GbkToUtf8(word))));
    m_ui->buttonKnown->setEnabled(canMark);
    m_ui->buttonNew->setEnabled(canMark);
    m_ui->buttonUndo->setEnabled(m_control.CanUndoMark());
}

}  // namespace verbamatic

/*
 * Builds the card for one word at once from what the caller already knows, then fills in the
 * slower parts as they are found. Library meanings, example sentences and definitions are looked
 * up on pool threads; each answer comes back through the event loop to a Show method, which stores
 * it in m_card, updates its widgets and emits a signal. Definitions are asked for only after the
 * meanings, because the first meaning goes into that search. Showing meanings or examples changes
 * the height, so both refit the card and place it again beside the rectangle it must keep clear
 * of. Speaking and marking work from m_card too.
 */
#include "WordCardDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "GbkCodec.h"
#include "CardTranscriptions.h"
#include "LocalDays.h"
#include "PhoneticText.h"
#include "ShowBoxPainter.h"
#include "Texts.h"
#include "WordShowBox.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Library text for the screen: control characters (a tab, a stray escape) are left out.
QString Shown(const std::string& gbk) {
    QString text = QString::fromStdString(GbkToUtf8(gbk));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.trimmed();
}

// None, like a value outside the enumeration, falls through to the text for an unmarked word.
QString MarkName(WordMark mark) {
    switch (mark) {
        case WordMark::Known:
            return Utf8(kMarkKnownText);
        case WordMark::New:
            return Utf8(kMarkNewText);
        case WordMark::None:
            break;
    }
    return Utf8(texts::kCardUnmarked);
}

// Runs `find` on a thread of the pool and hands what it found to `show` on the window's thread,
// through the event loop, unless the card has been closed meanwhile.
template <typename Find, typename Show>
void FindOffTheWindowThread(CWordCardDialog* card, Find find, Show show) {
    // `find` runs beside the window's thread, so it must own or share safely whatever it reads and
    // must not touch the card. The QPointer is made here, on the window's thread, while the card
    // surely exists.
    QThreadPool::globalInstance()->start([find = std::move(find), show = std::move(show),
                                          receiver = QPointer<CWordCardDialog>(card)]() mutable {
        auto found = find();
        // Queued to qApp, not to the card, which may be gone by now. The check of the pointer and
        // the call of `show` then both run on the application's thread, where widgets are
        // destroyed, so the card cannot disappear between them.
        QMetaObject::invokeMethod(
            qApp,
            [receiver = std::move(receiver), show = std::move(show),
             found = std::move(found)]() mutable {
                if (receiver != nullptr) {
                    show(*receiver, std::move(found));
                }
            },
            Qt::QueuedConnection);
    });
}

// The card's transcriptions by the meanings the libraries give (on a thread of the pool).
std::vector<WordCard::PartTranscription> TranscriptionsFor(const ITranscriber* transcriber,
                                                           const std::string& word,
                                                           const std::vector<LibraryMeaning>& found) {
    std::vector<WordCard::PartTranscription> made;
    // Without a transcriber the list stays empty, and ShowTranscription falls back to the card's
    // single transcription.
    if (transcriber == nullptr) {
        return made;
    }
    std::vector<std::string> meanings;
    for (const LibraryMeaning& meaning : found) {
        meanings.push_back(meaning.meaning);
    }
    for (PartTranscription& part : CardTranscriptions(*transcriber, word, meanings)) {
        made.push_back({std::move(part.mark), std::move(part.sounds.ipa), part.sounds.guessed});
    }
    return made;
}

}  // namespace

// `examples` may be null: the card then has neither sentences nor definitions. The book and the
// host's transcriber are used on pool threads, where work goes on even after the card is closed,
// so both must outlive that work and not just the card.
CWordCardDialog::CWordCardDialog(WordCard card, std::filesystem::path libraryFolder,
                                 CExampleBook* examples, IWordCardHost& host,
                                 IPlaybackSpeaker& speaker, QWidget* parent)
    : QDialog(parent), m_card(std::move(card)), m_host(host), m_speech(speaker), m_book(examples) {
    setWindowTitle(Utf8(texts::kCardTitleFormat).arg(Shown(m_card.word)));
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QHBoxLayout;
    auto* word = new QLabel(Shown(m_card.word), this);
    word->setObjectName(QStringLiteral("word"));
    QFont large = word->font();
    large.setPixelSize(22);
    large.setBold(true);
    word->setFont(large);
    word->setTextInteractionFlags(Qt::TextSelectableByMouse);
    heading->addWidget(word);
    m_transcription = new QLabel(this);
    m_transcription->setObjectName(QStringLiteral("transcription"));
    heading->addWidget(m_transcription);
    heading->addStretch();
    auto* speak = new QPushButton(Utf8(texts::kCardSpeak), this);
    speak->setObjectName(QStringLiteral("speak"));
    // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus. Turned
    // off here and on the two mark buttons, it leaves Enter to the close button.
    speak->setAutoDefault(false);
    heading->addWidget(speak);
    layout->addLayout(heading);

    auto* meaningsTitle = new QLabel(QStringLiteral("<b>%1</b>").arg(Utf8(texts::kCardMeanings)), this);
    layout->addWidget(meaningsTitle);
    m_meanings = new QLabel(Utf8(texts::kCardSearching), this);
    m_meanings->setObjectName(QStringLiteral("meanings"));
    m_meanings->setWordWrap(true);
    // ShowMeanings composes markup for this label, so library text has to be escaped before it
    // goes in.
    m_meanings->setTextFormat(Qt::RichText);
    m_meanings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_meanings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_meanings);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_meaningsScroll = scroll;
    layout->addWidget(scroll);

    m_graded = new QLabel(this);
    m_graded->setObjectName(QStringLiteral("graded"));
    layout->addWidget(m_graded);

    // WordNet's definitions for the meaning's part of speech: hidden while there are none.
    m_definitions = new QLabel(this);
    m_definitions->setObjectName(QStringLiteral("definitions"));
    m_definitions->setWordWrap(true);
    m_definitions->setTextFormat(Qt::PlainText);
    m_definitions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_definitions->hide();
    layout->addWidget(m_definitions);

    // 例句: hidden until the sentences have been looked up, and for good when there are none to
    // look in.
    m_examples = new QGroupBox(Utf8(texts::kCardExamples), this);
    m_examples->setObjectName(QStringLiteral("examples"));
    // The layout installs itself on the group box. ShowExamples fetches it again and relies on it
    // being a QVBoxLayout.
    new QVBoxLayout(m_examples);
    m_examples->hide();
    layout->addWidget(m_examples);

    auto* stateRow = new QHBoxLayout;
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    stateRow->addWidget(m_state, 1);
    m_known = new QPushButton(Utf8(kMarkKnownText), this);
    m_known->setObjectName(QStringLiteral("known"));
    m_known->setAutoDefault(false);
    m_new = new QPushButton(Utf8(kMarkNewText), this);
    m_new->setObjectName(QStringLiteral("new"));
    m_new->setAutoDefault(false);
    stateRow->addWidget(m_known);
    stateRow->addWidget(m_new);
    layout->addLayout(stateRow);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = new QPushButton(Utf8(texts::kCloseButton), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    closeRow->addWidget(close);
    layout->addLayout(closeRow);

    connect(speak, &QPushButton::clicked, this, &CWordCardDialog::Speak);
    connect(m_known, &QPushButton::clicked, this, [this] { Mark(WordMark::Known); });
    connect(m_new, &QPushButton::clicked, this, [this] { Mark(WordMark::New); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Only the width counts here: FitToContent keeps it and works out the height that the wrapped
    // text needs at that width.
    resize(kCardWidth, 0);
    FitToContent();

    // Shows what the card came with; ShowMeanings calls this again when the looked-up
    // transcriptions are there.
    ShowTranscription();
    ShowState();

    // Reading every library takes tens of milliseconds, and the sentences are indexed at their
    // first use: threads of the pool do both, each answer shown as it comes.
    FindOffTheWindowThread(
        this,
        [folder = std::move(libraryFolder), word = m_card.word,
         transcriber = m_host.Transcriber()] {
            std::vector<LibraryMeaning> meanings = FindInLibraries(folder, word);
            // std::move is only a cast here: the list is emptied inside the pair's constructor,
            // after TranscriptionsFor has read it, whichever argument is evaluated first.
            return std::pair(TranscriptionsFor(transcriber, word, meanings), std::move(meanings));
        },
        [](CWordCardDialog& shown,
           std::pair<std::vector<WordCard::PartTranscription>, std::vector<LibraryMeaning>> found) {
            // Stored before ShowMeanings, which draws the transcription again from the card.
            shown.m_card.transcriptions = std::move(found.first);
            shown.ShowMeanings(std::move(found.second));
        });
    if (examples != nullptr) {
        FindOffTheWindowThread(
            this,
            [examples, word = m_card.word] {
                // Availability is asked on the pool thread as well. No value means there is no
                // book to look in, and the group stays hidden; an empty list means that nothing
                // was found, and the group says so.
                return examples->IsAvailable() ? std::optional(FindExamples(*examples, word))
                                               : std::nullopt;
            },
            [](CWordCardDialog& shown, std::optional<std::vector<ExampleSentence>> found) {
                if (found) {
                    shown.ShowExamples(std::move(*found));
                }
            });
    }
}

CWordCardDialog::~CWordCardDialog() = default;

// Returns the top left corner for a card of size `card`, its frame included. Take a box at (100,
// 900), 200 wide and 50 high, a 300 by 400 card and a 1920 by 1080 screen. Under the box the card
// would start at y = 949 + 1 + 8 = 958 and run off the screen, so it goes above, at y = 900 - 8 -
// 400 = 492.
QPoint CWordCardDialog::PlaceBeside(const QRect& box, const QSize& card, const QRect& screen) {
    constexpr int kGap = 8;
    const auto clampX = [&](int x) {
        // QRect::right() is the last pixel inside, hence the + 1: a screen 1920 wide from 0 lets a
        // 300 wide card start at 1620 at most. The outer max makes the left edge win when the card
        // is wider than the screen.
        return std::max(screen.left(), std::min(x, screen.right() + 1 - card.width()));
    };
    const auto clampY = [&](int y) {
        return std::max(screen.top(), std::min(y, screen.bottom() + 1 - card.height()));
    };
    // Under the box, above it, right of it, left of it: the first that the screen holds whole.
    const QPoint candidates[] = {
        {clampX(box.left()), box.bottom() + 1 + kGap},
        {clampX(box.left()), box.top() - kGap - card.height()},
        {box.right() + 1 + kGap, clampY(box.top())},
        {box.left() - kGap - card.width(), clampY(box.top())},
    };
    for (const QPoint& place : candidates) {
        if (screen.contains(QRect(place, card))) {
            return place;
        }
    }
    // A screen too small for both: the card stays on it, over the box if it must.
    return {clampX(box.left()), clampY(box.bottom() + 1 + kGap)};
}

// The rectangle is remembered, because the card is placed again whenever its height is fitted and
// once after it is shown.
void CWordCardDialog::KeepClearOf(const QRect& box) {
    m_clearOf = box;
    Place();
}

void CWordCardDialog::Place() {
    // No rectangle has been given yet: the position is left alone.
    if (m_clearOf.isNull()) {
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(m_clearOf.center());
    // The box's centre can lie on no screen, as when the box is pushed mostly over an edge.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    // The window manager's frame, once known; until then a title bar's height is reckoned in,
    // generously, so that the frame cannot reach over the box.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
    // Before the window is shown the frame and the inside coincide, which makes all four margins
    // 0; some window managers add the frame only later. The guess allows for the top alone.
    if (!isVisible() || margins.isNull()) {
        margins = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 10, 0, 0);
    }
    // The size handed over is that of the whole framed window, so the place that comes back is the
    // frame's corner; the margins are added to it to get the inside's.
    const QPoint place =
        PlaceBeside(m_clearOf, size().grownBy(margins), screen->availableGeometry());
    // The inside's place is set, not the frame's: the frame's is not known before it is shown.
    setGeometry(QRect(place + QPoint(margins.left(), margins.top()), size()));
}

// The timer has the card as its receiver, so nothing is called if the card is destroyed within the
// 200 ms.
void CWordCardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed again once the window manager has framed it.
    QTimer::singleShot(200, this, &CWordCardDialog::Place);
}

void CWordCardDialog::FitMeanings() {
    // As high as the meanings are, up to a screenful's share; beyond that the list scrolls.
    const QMargins margins = layout()->contentsMargins();
    // The width the text wraps at, taken from the card because the label may not have been laid
    // out yet; never under 200, so that a narrow card does not ask for an absurd height.
    const int textWidth = std::max(200, width() - margins.left() - margins.right());
    // A height in pixels, not a count of lines; it is negative when the label has no height that
    // depends on its width, and the size hint is used instead.
    const int lines = m_meanings->heightForWidth(textWidth);
    // At least one line of text high. The clamp needs its bounds in order, so kMaxMeaningsHeight
    // must not be less than the font's height.
    m_meaningsScroll->setFixedHeight(
        std::clamp(lines > 0 ? lines : m_meanings->sizeHint().height(),
                   m_meanings->fontMetrics().height(), kMaxMeaningsHeight));
}

// The order matters: the meanings' fixed height enters the layout's sums, activate() has them done
// now and not at the next event, and only then is the card's height asked for. Place comes last,
// since a card above the box has to move up when it grows.
void CWordCardDialog::FitToContent() {
    FitMeanings();
    layout()->activate();
    const int height = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    resize(width(), std::max(height, minimumSizeHint().height()));
    Place();
}

// Takes the first source that has something: the library's phonetic, then the transcriptions by
// part of speech, then the single one the card came with. It can run more than once, and when no
// source has anything it leaves the label untouched.
void CWordCardDialog::ShowTranscription() {
    // The libraries' own transcription wins over a looked-up one, as on the show box; all are
    // IPA, the old notation's font letters too.
    QString text;
    bool guessed = false;
    if (!m_card.phonetic.empty()) {
        text = QStringLiteral("[%1]").arg(
            QString::fromStdString(PhoneticForReading(m_card.phonetic)).trimmed());
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    } else if (!m_card.transcriptions.empty()) {
        // The first meaning's, and another part of speech's where it is said otherwise.
        QStringList parts;
        for (const WordCard::PartTranscription& part : m_card.transcriptions) {
            QString shown = QStringLiteral("[%1]").arg(QString::fromStdString(part.ipa));
            // The part of speech is named only where there are several to tell apart: marks n. and
            // v. with sounds a and b give "n. [a]  v. [b]", while a lone entry is just "[a]".
            if (m_card.transcriptions.size() > 1 && !part.mark.empty()) {
                shown = QString::fromStdString(part.mark) + QLatin1Char(' ') + shown;
            }
            parts << shown;
            // One guessed part is enough to mark the whole label as a guess, since it has a single
            // colour and tooltip.
            guessed = guessed || part.guessed;
        }
        text = parts.join(QStringLiteral("  "));
    } else if (!m_card.transcription.empty()) {
        text = QStringLiteral("[%1]").arg(QString::fromStdString(m_card.transcription));
        guessed = m_card.transcriptionGuessed;
    }
    if (text.isEmpty()) {
        return;
    }
    m_transcription->setTextFormat(Qt::PlainText);
    m_transcription->setText(text);
    QFont ipa = m_transcription->font();
    ipa.setFamilies({QString::fromLatin1(kIpaFace)});
    ipa.setPixelSize(18);
    m_transcription->setFont(ipa);
    // A guess is drawn lighter, halfway to the background, and says so when pointed at.
    QPalette palette = this->palette();
    if (guessed) {
        const QColor text = palette.color(QPalette::WindowText);
        const QColor back = palette.color(QPalette::Window);
        // The mean of each channel: black text (0) on a white window (255) gives 127, a middle
        // grey. On a dark window the same sum darkens light text.
        palette.setColor(QPalette::WindowText,
                         QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                                (text.blue() + back.blue()) / 2));
    }
    // Set for a certain transcription too, as is the empty tooltip: this puts back the normal look
    // if a guess was shown before.
    m_transcription->setPalette(palette);
    m_transcription->setToolTip(guessed ? Utf8(texts::kCardGuessedTranscription) : QString());
}

// Runs once the library search is done. TakeMeanings has to come first, because everything below
// reads the card and not the argument.
void CWordCardDialog::ShowMeanings(std::vector<LibraryMeaning> meanings) {
    TakeMeanings(m_card, std::move(meanings));
    ShowTranscription();
    QStringList lines;
    for (const CardMeaning& meaning : m_card.distinctMeanings) {
        QStringList libraries;
        for (const std::string& library : meaning.libraries) {
            // The label shows rich text, so a "<" or "&" in a library's name must be escaped to
            // appear as itself; the meaning is escaped below for the same reason.
            libraries << QString::fromStdString(library).toHtmlEscaped();
        }
        // Both texts go into one arg call, which fills the places in a single pass. With two
        // chained calls, a "%2" inside a library's name would be taken for the place of the
        // meaning.
        lines << QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2")
                     .arg(libraries.join(QStringLiteral(" · ")),
                          Shown(meaning.meaning).toHtmlEscaped());
    }
    m_meanings->setText(lines.isEmpty() ? Utf8(texts::kCardNoMeaning)
                                        : lines.join(QStringLiteral("<br>")));
    QStringList graded;
    for (const std::string& list : m_card.gradedLists) {
        graded << QString::fromStdString(list);
    }
    m_graded->setText(graded.isEmpty()
                          ? Utf8(texts::kCardInNoGradedList)
                          : Utf8(texts::kCardGradedLists).arg(graded.join(QStringLiteral(" · "))));
    // Set, and the card fitted, before the signal, so that whoever listens finds the meanings
    // complete.
    m_meaningsShown = true;
    FitToContent();
    emit MeaningsArrived();
    // Started only now because the search takes the first meaning, or an empty one when the
    // libraries have none. The thread gets copies of the word and the meaning, as the card may be
    // closed in the meantime.
    if (m_book != nullptr) {
        FindOffTheWindowThread(
            this,
            [book = m_book, word = m_card.word,
             meaning = m_card.meanings.empty() ? std::string() : m_card.meanings.front().meaning] {
                return FindDefinitions(*book, word, meaning);
            },
            [](CWordCardDialog& shown, std::vector<std::string> found) {
                shown.ShowDefinitions(std::move(found));
            });
    }
}

void CWordCardDialog::ShowDefinitions(std::vector<std::string> definitions) {
    m_card.definitions = std::move(definitions);
    QStringList lines;
    for (std::size_t i = 0; i < m_card.definitions.size(); ++i) {
        // The number is filled in first and the text last, so a percent sign in a definition is
        // not mistaken for a place.
        lines << QStringLiteral("%1. %2").arg(i + 1).arg(Shown(m_card.definitions[i]));
    }
    m_definitions->setText(Utf8(texts::kCardDefinitions) + QLatin1Char('\n') +
                           lines.join(QLatin1Char('\n')));
    m_definitions->setVisible(!lines.isEmpty());
    // Turns true for an empty list as well: it says that the answer has come, not that there is
    // something to see.
    m_definitionsShown = true;
    emit DefinitionsArrived();
}

// Adds rows without removing earlier ones, so it is meant to run once for a card, as the
// constructor's single search has it.
void CWordCardDialog::ShowExamples(std::vector<ExampleSentence> examples) {
    m_card.examples = std::move(examples);
    auto* layout = static_cast<QVBoxLayout*>(m_examples->layout());
    if (m_card.examples.empty()) {
        layout->addWidget(new QLabel(Utf8(texts::kCardNoExamples), m_examples));
    }
    for (std::size_t i = 0; i < m_card.examples.size(); ++i) {
        const ExampleSentence& example = m_card.examples[i];
        auto* row = new QHBoxLayout;
        auto* speak = new QToolButton(m_examples);
        speak->setObjectName(QStringLiteral("speakExample%1").arg(i + 1));
        speak->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
        // Alt+1 to Alt+5, in the order shown, so that each sentence can be heard without a mouse.
        const QKeySequence key(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i)));
        speak->setShortcut(key);
        speak->setToolTip(Utf8(example.chinese.empty() ? texts::kCardSpeakExampleAlone
                                                       : texts::kCardSpeakExample)
                              .arg(key.toString(QKeySequence::NativeText)));
        speak->setAutoRaise(true);
        // The slot keeps the index, not a reference to the sentence; SpeakExample looks the
        // sentence up and checks the index.
        connect(speak, &QToolButton::clicked, this, [this, i] { SpeakExample(i); });
        row->addWidget(speak, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(0);
        auto* english = new QLabel(Shown(example.english), m_examples);
        english->setObjectName(QStringLiteral("example%1").arg(i + 1));
        auto* chinese = new QLabel(Shown(example.chinese), m_examples);
        chinese->setObjectName(QStringLiteral("translation%1").arg(i + 1));
        chinese->setForegroundRole(QPalette::PlaceholderText);
        for (QLabel* label : {english, chinese}) {
            label->setTextFormat(Qt::PlainText);  // a sentence is text, never markup
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            lines->addWidget(label);
        }
        chinese->setVisible(!example.chinese.empty());  // WordNet's phrases have none
        row->addLayout(lines, 1);
        layout->addLayout(row);
    }
    // Shown before the fitting, because a layout leaves hidden widgets out of its height.
    m_examples->show();
    m_examplesShown = true;
    FitToContent();
    emit ExamplesArrived();
}

// Draws m_card.state as it stands: first what the caller passed in, after a mark what the host
// reports.
void CWordCardDialog::ShowState() {
    const WordState& state = m_card.state;
    m_known->setEnabled(state.recordAvailable);
    m_new->setEnabled(state.recordAvailable);
    // Without a record there is nothing to mark in, so both buttons stay disabled and the text
    // says why.
    if (!state.recordAvailable) {
        m_state->setText(Utf8(texts::kCardNoRecord));
        return;
    }
    QStringList parts{MarkName(state.mark)};
    if (state.mastered) {
        parts << Utf8(texts::kCardMastered);
    }
    parts << Utf8(texts::kCardReviewsFormat).arg(state.reviews);
    // Being due now wins over a date. The day number is counted from 1970-01-01, so 31 is shown as
    // 1970-02-01; without a number the word is not scheduled.
    if (state.dueNow) {
        parts << Utf8(texts::kCardDueNow);
    } else if (state.dueDayNumber) {
        parts << Utf8(texts::kCardDueFormat)
                     .arg(QDate(1970, 1, 1)
                              .addDays(*state.dueDayNumber)
                              .toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        parts << Utf8(texts::kCardNotScheduled);
    }
    m_state->setText(Utf8(texts::kCardStateFormat).arg(parts.join(QStringLiteral(" · "))));
}

void CWordCardDialog::Speak() {
    m_speech.CutShort();
    // The task carries its own copy of the word, so it does not read the card when it runs.
    m_speech.Say([word = m_card.word](IPlaybackSpeaker& speaker) { speaker.SpeakEnglish(word); });
}

void CWordCardDialog::SpeakExample(std::size_t index) {
    if (index >= m_card.examples.size()) {
        return;
    }
    // Another sentence asked for is wanted now, not after the one being said.
    m_speech.CutShort();
    // The sentence is copied into the task for the same reason, both languages together, so that
    // the translation follows its own sentence.
    m_speech.Say([example = m_card.examples[index]](IPlaybackSpeaker& speaker) {
        try {
            speaker.SpeakExample(example.english);
        } catch (...) {
            // As in playback: a failing English engine costs the sentence, not the translation.
        }
        if (!example.chinese.empty()) {
            speaker.ReadTranslation(example.chinese);
        }
    });
}

void CWordCardDialog::Mark(WordMark mark) {
    // As 生词本 keeps it: the word with the first meaning the libraries give it.
    const std::string meaning =
        m_card.meanings.empty() ? std::string() : m_card.meanings.front().meaning;
    // Marked before the meanings have come, or when there are none, the word goes in with an empty
    // meaning.
    const MarkedWord word{m_card.word, m_card.phonetic, meaning, mark,
                          QDateTime::currentSecsSinceEpoch()};
    m_host.MarkWord(word);
    // Read back from the host after marking, not assumed from the button, so the card shows the
    // state that the host now reports, reviews and due day included.
    m_card.state = m_host.StateOf(m_card.word);
    ShowState();
}

}  // namespace verbamatic

#include "WordShowBox.h"

#include <QImage>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "FontConversion.h"
#include "ShowBoxLayout.h"

namespace verbamatic {

namespace {

constexpr int kGrip = 4;  // pixels at the edges that resize rather than move
constexpr int kMinimumWidth = 40;
constexpr int kMinimumHeight = 12;
constexpr int kSettleMs = 150;  // time a window manager takes to handle a new mapping

}  // namespace

CWordShowBox::CWordShowBox(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Verbamatic - word"));
    // A Wayland compositor gives the keyboard to a window when it is mapped, and the box is
    // mapped again now and then: there it takes none, or the main window would lose its keys.
    if (m_wayland) {
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    setMouseTracking(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The mark keys work while the box is the active window, as in the main window.
    const auto shortcut = [this](const char* key, void (CWordShowBox::*request)()) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this, request] { emit(this->*request)(); });
    };
    const auto shownWordShortcut = [this](const char* key,
                                     void (CWordShowBox::*request)(const ShowBoxContent&)) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this, request] { emit(this->*request)(m_content); });
    };
    shownWordShortcut(kMarkKnownKey, &CWordShowBox::MarkKnownRequested);
    shownWordShortcut(kMarkNewKey, &CWordShowBox::MarkNewRequested);
    shortcut(kUndoMarkKey, &CWordShowBox::UndoMarkRequested);
    shortcut(kNextWordKey, &CWordShowBox::NextWordRequested);
    shortcut(kPreviousWordKey, &CWordShowBox::PreviousWordRequested);
    m_noteTimer.setSingleShot(true);
    connect(&m_noteTimer, &QTimer::timeout, this, [this] {
        m_content.note.clear();
        DropNoteStrip();
        update();
    });
    shownWordShortcut(kLookUpKey, &CWordShowBox::LookUpRequested);
    resize(kInitialWidth, kInitialHeight);
    // A place of its own from the start: the box is mapped again now and then (a new owner on
    // screen, top-most switched), and it must come back where it was, not where a window
    // manager happens to put new windows.
    // Not in the middle of the screen, where the main window comes up and the box would cover
    // its slider.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        const ScreenArea place = ShowBoxFirstPlace({free.left(), free.top(), free.width(),
                                                    free.height()},
                                                   width(), height());
        move(place.left, place.top);
    }
}

void CWordShowBox::SetStyle(const ShowBoxStyle& style) {
    m_style = style;
    // A font taller than the box: the box grows to show the whole line; a height the user chose
    // is never taken away.
    const int fitted = ShowBoxHeightToFit(
        height(), QFontMetrics(FontFromLogFont(style.font)).height(), style.borderWidth);
    if (fitted != height()) {
        resize(width(), fitted);
    }
    update();
}

void CWordShowBox::ShowWord(std::string word, std::string phonetic, std::string meaning) {
    ShowWordWithTranscription(std::move(word), std::move(phonetic), std::move(meaning), {});
}

void CWordShowBox::ShowWordWithTranscription(std::string word, std::string phonetic,
                                             std::string meaning, std::string transcription,
                                             bool guessed) {
    m_content.transcription = std::move(transcription);
    m_content.transcriptionGuessed = guessed;
    DropExample();
    m_content.word = std::move(word);
    m_content.phonetic = std::move(phonetic);
    m_content.meaning = std::move(meaning);
    m_content.wordMode = true;
    m_content.sign = ShowBoxContent::Sign::None;
    FitNote();
    repaint();
}

void CWordShowBox::ShowMessage(std::string text) {
    DropExample();
    m_content.message = std::move(text);
    m_content.wordMode = false;
    m_content.sign = ShowBoxContent::Sign::None;
    FitNote();
    repaint();
}

void CWordShowBox::ShowExample(std::string english, std::string chinese) {
    if (!m_content.wordMode) {
        return;  // an example belongs to a word
    }
    m_content.exampleEnglish = std::move(english);
    m_content.exampleChinese = std::move(chinese);
    if (m_exampleGrowth == 0) {
        m_exampleGrowth = ExampleLineHeight(FontFromLogFont(m_style.font), this);
        resize(width(), height() + m_exampleGrowth);
    }
    FitNote();
    repaint();
}

void CWordShowBox::DropExample() {
    m_content.exampleEnglish.clear();
    m_content.exampleChinese.clear();
    if (m_exampleGrowth != 0) {
        // A box the user made smaller meanwhile gives back only what is left above the minimum.
        resize(width(), std::max(minimumHeight(), height() - m_exampleGrowth));
        m_exampleGrowth = 0;
    }
}

void CWordShowBox::ShowNote(std::string note, ShowBoxContent::Sign sign,
                            std::chrono::milliseconds duration) {
    m_content.note = std::move(note);
    m_content.noteSign = sign;
    m_noteTimer.start(duration);
    FitNote();
    update();
}

void CWordShowBox::FitNote() {
    if (m_content.note.empty() || m_noteGrowth != 0) {
        return;
    }
    // Painted aside at the box's size and resolution: what the screen would show.
    QImage trial(size(), QImage::Format_RGB32);
    trial.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    trial.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter painter(&trial);
    if (PaintShowBox(painter, size(), m_content, m_style)) {
        return;
    }
    // The item's line is full: the note takes a strip below it rather than cover its meaning.
    m_noteGrowth = NoteStripHeight(FontFromLogFont(m_style.font), this);
    m_content.noteStrip = m_noteGrowth;
    resize(width(), height() + m_noteGrowth);
}

void CWordShowBox::DropNoteStrip() {
    m_content.noteStrip = 0;
    if (m_noteGrowth != 0) {
        resize(width(), std::max(minimumHeight(), height() - m_noteGrowth));
        m_noteGrowth = 0;
    }
}

void CWordShowBox::SetSign(ShowBoxContent::Sign sign) {
    m_content.sign = m_content.wordMode ? sign : ShowBoxContent::Sign::None;
    update();
}

void CWordShowBox::contextMenuEvent(QContextMenuEvent* event) {
    // The word the learner right-clicked: the next may be on the box by the time an item is
    // chosen.
    const ShowBoxContent opened = m_content;
    QMenu menu(this);
    QAction* known = menu.addAction(QString::fromUtf8(kMarkKnownText));
    known->setShortcut(QKeySequence(kMarkKnownKey));
    QAction* fresh = menu.addAction(QString::fromUtf8(kMarkNewText));
    fresh->setShortcut(QKeySequence(kMarkNewKey));
    menu.addSeparator();
    QAction* undo = menu.addAction(QString::fromUtf8(kUndoMarkText));
    undo->setShortcut(QKeySequence(kUndoMarkKey));
    menu.addSeparator();
    QAction* previous = menu.addAction(QString::fromUtf8(kPreviousWordText));
    previous->setShortcut(QKeySequence(kPreviousWordKey));
    QAction* next = menu.addAction(QString::fromUtf8(kNextWordText));
    next->setShortcut(QKeySequence(kNextWordKey));
    menu.addSeparator();
    QAction* lookUp = menu.addAction(QString::fromUtf8(kLookUpText));
    lookUp->setShortcut(QKeySequence(kLookUpKey));
    lookUp->setEnabled(opened.wordMode && !opened.word.empty());
    known->setEnabled(opened.wordMode);
    fresh->setEnabled(opened.wordMode);
    undo->setEnabled(m_undoAvailable);
    previous->setEnabled(m_content.wordMode);
    next->setEnabled(m_content.wordMode);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == lookUp) {
        emit LookUpRequested(opened);
    } else if (chosen == known) {
        emit MarkKnownRequested(opened);
    } else if (chosen == fresh) {
        emit MarkNewRequested(opened);
    } else if (chosen == undo) {
        emit UndoMarkRequested();
    } else if (chosen == next) {
        emit NextWordRequested();
    } else if (chosen == previous) {
        emit PreviousWordRequested();
    }
}

void CWordShowBox::SetTopMost(bool topMost) {
    if (topMost == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        return;
    }
    // The flag change makes a new native window, hidden, which knows neither its place nor its
    // owner.
    const bool visible = isVisible();
    const QRect kept = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    setGeometry(kept);
    ApplyOwner();
    if (visible) {
        ShowAt(kept);
    }
}

void CWordShowBox::KeepAbove(QWidget* owner) {
    if (m_owner != nullptr) {
        m_owner->removeEventFilter(this);
    }
    m_owner = owner;
    ApplyOwner();
    if (m_owner != nullptr) {
        m_owner->installEventFilter(this);
    }
}

void CWordShowBox::ApplyOwner() {
    if (m_owner == nullptr) {
        return;
    }
    if (m_owner->isMinimized()) {
        // Window managers minimise an owned window with its owner: the word would vanish while
        // the voice goes on. While the owner is minimised the box has none.
        winId();
        windowHandle()->setTransientParent(nullptr);
        return;
    }
    // Like an owned window, the box stays above its owner. It is not the owner's child, so it
    // stays on screen while the owner sits in the tray.
    m_owner->winId();
    winId();
    windowHandle()->setTransientParent(m_owner->windowHandle());
}

bool CWordShowBox::eventFilter(QObject* watched, QEvent* event) {
    // Window managers take a window's owner when the window is mapped, and only an owner that is
    // on screen then counts. The box usually comes first, so it is mapped again, in its place,
    // once the owner is there.
    if (watched == m_owner && event->type() == QEvent::WindowStateChange) {
        ApplyOwner();
        // The window manager may have minimised the box with its owner already: once it has
        // handled the owner, the box is mapped again in its place.
        QTimer::singleShot(kSettleMs, this, [this] {
            if (isVisible() && m_owner != nullptr && m_owner->isMinimized()) {
                const QRect kept = geometry();
                hide();
                ShowAt(kept);
            }
        });
    }
    if (watched == m_owner && event->type() == QEvent::Show && !m_wayland) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && m_owner != nullptr && m_owner->isVisible()) {
                const QRect kept = geometry();
                hide();
                ShowAt(kept);
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void CWordShowBox::ShowAt(const QRect& geometry) {
    setGeometry(geometry);
    show();
    // The window manager may place a newly mapped window where it likes; it goes back once that
    // has happened (see moveEvent).
    m_keepPosition = geometry.topLeft();
    raise();
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // A window manager drops a window's "above" state when it is unmapped, and may do so
        // after the new mapping asked for it again: once the mapping has settled, the box asks
        // once more.
        QTimer::singleShot(kSettleMs, this, [this] {
            QWindow* window = windowHandle();
            if (window != nullptr && isVisible() &&
                windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                window->setFlags(window->flags() & ~Qt::WindowStaysOnTopHint);
                window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
            }
        });
    }
}

void CWordShowBox::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_keepPosition && m_drag == Drag::None) {
        const QPoint wanted = *m_keepPosition;
        if (pos() == wanted) {
            m_keepPosition.reset();
        } else {
            QTimer::singleShot(0, this, [this, wanted] {
                if (m_keepPosition == wanted) {
                    m_keepPosition.reset();
                    move(wanted);
                }
            });
        }
    }
}

void CWordShowBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintShowBox(painter, size(), m_content, m_style);
}

Qt::Edges CWordShowBox::EdgesAt(QPoint position) const {
    Qt::Edges edges;
    if (position.x() < kGrip)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kGrip)
        edges |= Qt::RightEdge;
    if (position.y() < kGrip)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void CWordShowBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    QWindow* window = windowHandle();
    if (window != nullptr) {
        const bool started = edges ? window->startSystemResize(edges) : window->startSystemMove();
        if (started) {
            return;
        }
    }
    m_drag = edges ? Drag::Resize : Drag::Move;
    m_dragEdges = edges;
    m_dragStart = event->globalPosition().toPoint();
    m_startGeometry = geometry();
}

void CWordShowBox::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None) {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(horizontal && vertical ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                  : horizontal           ? Qt::SizeHorCursor
                  : vertical             ? Qt::SizeVerCursor
                                         : Qt::ArrowCursor);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
    if (m_drag == Drag::Move) {
        move(m_startGeometry.topLeft() + delta);
        return;
    }
    QRect geometry = m_startGeometry;
    if (m_dragEdges & Qt::LeftEdge)
        geometry.setLeft(std::min(geometry.left() + delta.x(), geometry.right() - kMinimumWidth));
    if (m_dragEdges & Qt::RightEdge)
        geometry.setRight(std::max(geometry.right() + delta.x(), geometry.left() + kMinimumWidth));
    if (m_dragEdges & Qt::TopEdge)
        geometry.setTop(std::min(geometry.top() + delta.y(), geometry.bottom() - kMinimumHeight));
    if (m_dragEdges & Qt::BottomEdge)
        geometry.setBottom(
            std::max(geometry.bottom() + delta.y(), geometry.top() + kMinimumHeight));
    setGeometry(geometry);
}

void CWordShowBox::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::None;
}

void CWordShowBox::closeEvent(QCloseEvent* event) {
    // Hidden, the box could come back only with a restart; the program hides it itself.
    event->ignore();
    emit CloseRequested();
}

void CWordShowBox::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape must not close or change the box.
    event->accept();
}

}  // namespace verbamatic

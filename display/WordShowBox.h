#pragma once

#include <QPoint>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>
#include <QWidget>

#include "ShowBoxPainter.h"
#include "ShowBoxView.h"

namespace verbamatic {

// The floating box that shows the current word, its transcription and its meaning on one line,
// or one line of status text. A thin-bordered window without a caption: dragged anywhere inside
// to move it, by its edges to resize it. It never shows or hides itself, and Enter and Escape
// leave it alone. User-interface thread only.
// The learner's marks: menu texts and keys (Ctrl with a letter: no access key of the windows and
// no list's type-ahead uses one).
inline constexpr const char* kMarkKnownText = "认识";
inline constexpr const char* kMarkNewText = "生词";
inline constexpr const char* kUndoMarkText = "撤销标记";
inline constexpr const char* kMarkKnownKey = "Ctrl+K";
inline constexpr const char* kMarkNewKey = "Ctrl+N";
inline constexpr const char* kUndoMarkKey = "Ctrl+Z";
// The word after or before the one shown, at once (Ctrl with an arrow: the lists move with the
// arrows alone).
inline constexpr const char* kPreviousWordText = "上一个";
inline constexpr const char* kNextWordText = "下一个";
inline constexpr const char* kPreviousWordKey = "Ctrl+Left";
inline constexpr const char* kNextWordKey = "Ctrl+Right";
// The dictionary card of the word shown.
inline constexpr const char* kLookUpText = "查词";
inline constexpr const char* kLookUpKey = "Ctrl+D";

class CWordShowBox : public QWidget, public IShowBox {
    Q_OBJECT

public:
    // 289 x 17 dialog units of a 9-point "宋体" form.
    static constexpr int kInitialWidth = 434;
    static constexpr int kInitialHeight = 26;

    explicit CWordShowBox(QWidget* parent = nullptr);

    void SetStyle(const ShowBoxStyle& style) override;
    void ShowWord(std::string word, std::string phonetic, std::string meaning) override;
    void ShowWordWithTranscription(std::string word, std::string phonetic, std::string meaning,
                                   std::string transcription, bool guessed = false) override;
    void ShowMessage(std::string text) override;
    // The example goes on a second line: the box grows by that line (its width and the word's
    // line stay) until the next word or message takes the example away.
    void ShowExample(std::string english, std::string chinese) override;
    // Keeps the box, on top-most or not, in its place and size.
    void SetTopMost(bool topMost);
    // The sign of the learner's mark on the word shown; cleared by the next word or message.
    void SetSign(ShowBoxContent::Sign sign);
    // Says `note` (GBK) in the colour of `sign` for `duration`, whatever is shown meanwhile: a
    // mark made or undone. It goes where it covers no text of the item and not the corner sign:
    // at the right end of the item's line, shortened to what precedes its colon if need be,
    // else on a strip the box grows by until the note goes.
    void ShowNote(std::string note, ShowBoxContent::Sign sign,
                  std::chrono::milliseconds duration = std::chrono::milliseconds(2500));
    // Whether the box's menu offers to undo the last mark.
    void SetUndoAvailable(bool available) { m_undoAvailable = available; }
    // Keeps the box above `owner` while both are on screen, as an owned window stays above its
    // owner; the box still shows while the owner is hidden.
    void KeepAbove(QWidget* owner);

    const ShowBoxContent& Content() const { return m_content; }

signals:
    // The learner asks, from the box's menu or its keys, to mark a word, or to undo the last
    // mark. `shown` is what the box showed when asked: from the menu, when it was opened, for
    // playback goes on under it.
    void MarkKnownRequested(const verbamatic::ShowBoxContent& shown);
    void MarkNewRequested(const verbamatic::ShowBoxContent& shown);
    void UndoMarkRequested();
    // The learner asks for the next word, or the one before, at once.
    void NextWordRequested();
    void PreviousWordRequested();
    // The desktop asked to close the box (Alt+F4, a window menu): the box stays on screen, as it
    // never hides itself; a program whose only window is the box may end on this.
    void CloseRequested();
    // The learner asks for the dictionary card of the word shown.
    void LookUpRequested(const verbamatic::ShowBoxContent& shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges EdgesAt(QPoint position) const;
    void ApplyOwner();
    void ShowAt(const QRect& geometry);
    // Gives back the height the example's line added, if any.
    void DropExample();
    // A note the item's line has no room for gets a strip of its own below the item while it
    // shows; the strip goes with the note.
    void FitNote();
    void DropNoteStrip();

    QPointer<QWidget> m_owner;
    QTimer m_noteTimer;
    bool m_undoAvailable = false;
    // Wayland places windows itself and gives the keyboard to each window it maps: the box is
    // never mapped again there, and takes no keyboard.
    const bool m_wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    std::optional<QPoint> m_keepPosition;  // where the box goes back after being mapped again
    ShowBoxStyle m_style;
    ShowBoxContent m_content;
    int m_exampleGrowth = 0;  // pixels the box grew for the example's line
    int m_noteGrowth = 0;     // pixels the box grew for the note's strip
    // Manual move or resize where the window manager cannot do it for us.
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPoint m_dragStart;
    QRect m_startGeometry;
};

}  // namespace verbamatic

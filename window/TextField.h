// SPDX-License-Identifier: MIT
// The window's edit fields: line edits that keep a text of any length whole
// and stay responsive with it.
#pragma once

#include <QLineEdit>
#include <QString>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

/// A line edit with no length limit. Up to kLaidOutLength characters it is
/// the toolkit's own line edit in every respect. A longer text (a pasted
/// file, say) is kept whole, read whole by text() and edited as usual, but
/// the field does not lay it out whole, which the toolkit would redo on
/// every repaint at a cost in time and memory that grows with the text: it
/// draws only the part around the cursor, at most kDrawnLength characters,
/// with the selection and a steady cursor. There the mouse places the
/// cursor within the part drawn, a double click selects everything, the
/// arrow keys move a character at a time, copy and cut take the whole
/// selection, and a paste, or a deletion or replacement of a selection,
/// replaces the text at once (it cannot be undone) instead of character by
/// character. A paste that would make the text long is made that way too,
/// so that a long text is never laid out.
///
/// Example: pasting ten million "9" into Edit1 keeps Edit1->text().size()
/// at 10'000'000; the field shows the nines before the cursor, and a press
/// of calcola reads all of them.
class TextField : public QLineEdit {
public:
    /// The longest text that the field lays out whole.
    static constexpr qsizetype kLaidOutLength = 4096;
    /// The most characters drawn of a longer text: more than the widest
    /// field shows in the narrowest font.
    static constexpr qsizetype kDrawnLength = 512;

    explicit TextField(const QString& text, QWidget* parent = nullptr);

    /// Whether the text is too long to be laid out whole, so that the field
    /// draws only the part around the cursor.
    bool DrawsPartOfText() const { return drawsPart_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Switches between laying out the whole text and drawing a part of it,
    // for a text of the given length.
    void FitTo(qsizetype length);
    // Replaces length characters from start with the given text, at once,
    // and puts the cursor after it.
    void Replace(qsizetype start, qsizetype length, const QString& with);
    // Pastes the text: replaces the selection, or inserts it at the cursor.
    // Returns false, doing nothing, when the text stays short enough for
    // the toolkit's own paste.
    bool PasteLong(const QString& pasted);
    // Copies the selection to the clipboard.
    void CopySelection() const;
    // The rectangle the text is drawn in.
    QRect TextRect() const;
    // The first character drawn, chosen so that the cursor is in view.
    qsizetype FirstDrawn(int width);
    // The position in the text under x, in the part drawn.
    int PositionAt(int x) const;
    // Moves the cursor to position, extending the selection from its
    // anchor when mark is set.
    void MoveTo(int position, bool mark);
    // The end of the selection that stays put as the cursor moves.
    int Anchor() const;

    bool drawsPart_ = false;
    qsizetype first_ = 0;  // first character drawn of a long text
    int dragAnchor_ = 0;   // where a mouse selection started
};

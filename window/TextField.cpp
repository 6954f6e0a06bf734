// SPDX-License-Identifier: MIT
#include "TextField.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

namespace {

// The margins the toolkit's line edit keeps between its contents and its
// text, in pixels, horizontally and vertically.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

}  // namespace

TextField::TextField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    // No limit: a pasted text is taken whole, however long.
    setMaxLength(std::numeric_limits<int>::max());
    // Keeps the mode in step with changes that do not come through Replace, such as typed
    // characters or a caller's setText. After a Replace the mode already matches, and FitTo
    // returns at once.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) { FitTo(now.size()); });
    // The part drawn follows the cursor and the selection; the toolkit
    // repaints only where its own (empty) layout has them.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (drawsPart_) update();
    });
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (drawsPart_) update();
    });
    // The base constructor took this text before the connections above existed, so no signal chose
    // the mode for it.
    FitTo(text.size());
}

// Switches between the two ways of drawing. A text of exactly kLaidOutLength characters is still
// the toolkit's; one more sets drawsPart_, and the painting, key and mouse handlers below then
// take their own branches.
void TextField::FitTo(qsizetype length) {
    const bool long_ = length > kLaidOutLength;
    if (long_ == drawsPart_) return;
    drawsPart_ = long_;
    // An offset left from an earlier long text means nothing for the new one; FirstDrawn moves it
    // to the cursor at the next paint.
    first_ = 0;
    // With no echo the toolkit lays out nothing; this field draws instead.
    setEchoMode(long_ ? QLineEdit::NoEcho : QLineEdit::Normal);
    update();
}

// Edits a copy of the text and sets it as a whole. With "abcdef", start 2, length 3 and "XY" the
// text becomes "abXYf" and the cursor goes to 4, just after the insertion. setText drops the
// selection, so callers read its bounds and copy it beforehand.
void TextField::Replace(qsizetype start, qsizetype length, const QString& with) {
    QString all = text();
    all.replace(start, length, with);
    FitTo(all.size());  // before the text arrives, so that it is never laid out whole
    setText(all);
    setCursorPosition(static_cast<int>(start + with.size()));
}

// Returns true when the paste was done here. False means that nothing was changed and the
// toolkit's own paste may run: the field is read-only, or it is in normal mode and the result
// stays short enough.
bool TextField::PasteLong(const QString& pasted) {
    if (isReadOnly()) return false;
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype length = hasSelectedText() ? selectionLength() : 0;
    // Measures the result, not the pasted text: 30 characters over 10 selected ones in a text of
    // 100 count as 120. Once the field draws a part, it handles the paste itself even if the
    // result is short.
    if (!drawsPart_ && text().size() - length + pasted.size() <= kLaidOutLength) return false;
    Replace(start, length, pasted);
    return true;
}

// Writes to the clipboard directly, because the toolkit's copy() does nothing unless the echo mode
// is Normal.
void TextField::CopySelection() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

// Painting and mouse hits both start from this rectangle, so a click lands on the character drawn
// there.
QRect TextField::TextRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins())
        .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

// Moves first_ no further than needed to keep the cursor in view, and stores it, so that
// PositionAt later reads the offset that was painted. A cursor left of the part drawn pulls first_
// back to itself.
qsizetype TextField::FirstDrawn(int width) {
    const QString all = text();
    const qsizetype cursor = cursorPosition();
    first_ = std::clamp(first_, std::max<qsizetype>(0, cursor - kDrawnLength), cursor);
    // Forward until the text before the cursor fits, by the characters of
    // average width that it is too wide; never into a surrogate pair.
    const QFontMetrics metrics = fontMetrics();
    const int step = std::max(1, metrics.averageCharWidth());
    // One pixel of the width is kept for the cursor line. If the text is 20 pixels too wide and
    // step is 6, first_ advances by 3 and the rest is measured again; advancing by at least 1
    // makes the loop end.
    for (int over = metrics.horizontalAdvance(all.mid(first_, cursor - first_)) - (width - 1); over > 0 && first_ < cursor;
         over = metrics.horizontalAdvance(all.mid(first_, cursor - first_)) - (width - 1)) {
        first_ = std::min<qsizetype>(cursor, first_ + std::max(1, over / step));
        if (first_ < cursor && all.at(first_).isLowSurrogate()) ++first_;
    }
    return first_;
}

// Walks from first_ and stops at the first character whose middle lies right of x. With left at 4
// and an advance of 8, x = 7 gives the position before the character and x = 8 the one after it.
// An x outside the text gives first_ or the end of the part drawn.
int TextField::PositionAt(int x) const {
    const QString all = text();
    const QFontMetrics metrics = fontMetrics();
    const qsizetype end = std::min(all.size(), first_ + kDrawnLength);
    int left = TextRect().left();
    qsizetype position = first_;
    while (position < end) {
        // A surrogate pair is measured and stepped over as one character, so the result does not
        // fall between its halves.
        const qsizetype size = all.at(position).isHighSurrogate() && position + 1 < end ? 2 : 1;
        const int advance = metrics.horizontalAdvance(all.mid(position, size));
        if (x < left + advance / 2) break;
        left += advance;
        position += size;
    }
    return static_cast<int>(position);
}

// The end of the selection that stays put while the other follows the cursor: for 3 to 7 with the
// cursor at 3 it is 7.
int TextField::Anchor() const {
    if (!hasSelectedText()) return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void TextField::MoveTo(int position, bool mark) {
    if (mark) {
        const int anchor = Anchor();
        // A negative length selects backwards and leaves the cursor at the lower end: anchor 7 and
        // position 3 give setSelection(7, -4).
        setSelection(anchor, position - anchor);
    } else {
        setCursorPosition(position);
    }
}

void TextField::paintEvent(QPaintEvent* event) {
    if (!drawsPart_) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = TextRect();
    painter.setClipRect(area);
    const QFontMetrics metrics = fontMetrics();
    const QString all = text();
    // Must come before xOf and end are used, since both count from the offset it settles.
    const qsizetype first = FirstDrawn(area.width());
    const int top = area.top() + (area.height() - metrics.height() + 1) / 2;
    const int baseline = top + metrics.ascent();
    // x of a position within the part drawn.
    auto xOf = [&](qsizetype position) {
        return area.left() + metrics.horizontalAdvance(all.mid(first, position - first));
    };
    const qsizetype end = std::min(all.size(), first + kDrawnLength);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area.left(), baseline, all.mid(first, end - first));
    if (hasSelectedText()) {
        // Only the visible piece is highlighted: if 100 to 300 is drawn, a selection from 50 to
        // 120 is painted from 100 to 120, and one wholly outside gives from == to and paints
        // nothing.
        const qsizetype from = std::clamp<qsizetype>(selectionStart(), first, end);
        const qsizetype to = std::clamp<qsizetype>(selectionEnd(), first, end);
        if (from < to) {
            const int left = xOf(from);
            // The highlight covers text already drawn, so the selected piece is drawn once more on
            // top in its own colour.
            painter.fillRect(QRect(left, top, xOf(to) - left, metrics.height()), palette().brush(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(left, baseline, all.mid(from, to - from));
        }
    }
    if (hasFocus() && !hasSelectedText()) {
        painter.fillRect(QRect(xOf(cursorPosition()), top, 1, metrics.height()), palette().color(QPalette::Text));
    }
}

void TextField::keyPressEvent(QKeyEvent* event) {
    // Tested in both modes, because a paste can turn a short text into a long one. If PasteLong
    // declines, the key goes on to the toolkit.
    if (event->matches(QKeySequence::Paste)) {
        if (PasteLong(QGuiApplication::clipboard()->text())) return;
    }
    if (drawsPart_) {
        const bool mark = (event->modifiers() & Qt::ShiftModifier) != 0;
        const QString all = text();
        const int cursor = cursorPosition();
        if (event->matches(QKeySequence::Copy)) {
            CopySelection();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            // Copied first, as Replace drops the selection. In a read-only field a cut therefore
            // still copies.
            CopySelection();
            if (hasSelectedText() && !isReadOnly()) Replace(selectionStart(), selectionLength(), QString());
            return;
        }
        // Steps are taken from the text itself, as the toolkit's layout is empty in this mode.
        // With a surrogate pair at 4 and 5, Left from 6 goes to 4 and Right from 4 goes to 6.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            int to = cursor;
            if (event->key() == Qt::Key_Left && to > 0) {
                --to;
                if (to > 0 && all.at(to).isLowSurrogate()) --to;
            } else if (event->key() == Qt::Key_Right && to < all.size()) {
                ++to;
                if (to < all.size() && all.at(to).isLowSurrogate()) ++to;
            }
            MoveTo(to, mark);
            return;
        }
        const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
        const bool types = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        // Without a selection these keys fall through to the toolkit, whose change comes back to
        // FitTo through textChanged.
        if (hasSelectedText() && !isReadOnly() && (erases || types)) {
            Replace(selectionStart(), selectionLength(), erases ? QString() : event->text());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::mousePressEvent(QMouseEvent* event) {
    if (!drawsPart_ || event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const int position = PositionAt(event->position().toPoint().x());
    const bool mark = (event->modifiers() & Qt::ShiftModifier) != 0;
    // With Shift the old anchor is kept for the drag as well: cursor at 5, Shift and a click at 9
    // select 5 to 9, and dragging on to 2 selects 2 to 5.
    dragAnchor_ = mark ? Anchor() : position;
    MoveTo(position, mark);
}

void TextField::mouseMoveEvent(QMouseEvent* event) {
    if (!drawsPart_ || (event->buttons() & Qt::LeftButton) == 0) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    const int position = PositionAt(event->position().toPoint().x());
    setSelection(dragAnchor_, position - dragAnchor_);
}

void TextField::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // The selection's paste where the pointer is.
        const QString pasted = clipboard->text(QClipboard::Selection);
        if (drawsPart_ || text().size() + pasted.size() > kLaidOutLength) {
            if (!isReadOnly()) {
                // Setting the cursor also drops any selection, so the paste inserts and replaces
                // nothing. That is why the size test above subtracts no selected length.
                setCursorPosition(drawsPart_ ? PositionAt(event->position().toPoint().x()) : cursorPosition());
                PasteLong(pasted);
            }
            return;
        }
    }
    // The press and the drag have already set the cursor and the selection.
    if (drawsPart_ && event->button() == Qt::LeftButton) return;
    QLineEdit::mouseReleaseEvent(event);
}

void TextField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!drawsPart_ || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    selectAll();
}

void TextField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The caller owns this menu, and popup() returns while it is still open, so it has to delete
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste, copy and cut take the same way as their keys.
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-paste")) {
            // Without this the toolkit's own slot would run as well and paste a second time.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (!PasteLong(QGuiApplication::clipboard()->text())) paste();
            });
        } else if (drawsPart_ && name == QLatin1String("edit-copy")) {
            // The toolkit disables copy and cut when the echo mode is not Normal, so both are
            // enabled again here according to the selection.
            action->setEnabled(hasSelectedText());
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { CopySelection(); });
        } else if (drawsPart_ && name == QLatin1String("edit-cut")) {
            action->setEnabled(hasSelectedText() && !isReadOnly());
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                CopySelection();
                if (hasSelectedText()) Replace(selectionStart(), selectionLength(), QString());
            });
        }
    }
    menu->popup(event->globalPos());
}

// SPDX-License-Identifier: MIT
// The calculator window at work: the calculation run by the button, the
// keys that run it and those that do not, the warning boxes, the overflow
// error box, the focus after a box, and the code page at the window's edge.
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <string>

#include "Application.h"
#include "MessageBoxWatcher.h"
#include "Unit1.h"

// Drives the calculator window with synthetic key and mouse events and compares the field texts
// and message boxes that result. Each test builds its own form, waits until it is active, types
// into the focused control and sets off the button or a key. A MessageBoxWatcher has to exist
// before that press, because an open box holds the press up until something closes it; its seen
// list then tells how many boxes came and what they said. The metatype declarations let the three
// types serve as columns of the test tables.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(CloseBy)

namespace {

const QString kWarningEmpty = QStringLiteral("Inserire la velocità del vento in km/h");
const QString kWarningMalformed =
    QStringLiteral("Inserire in modo corretto la velocità del vento in km/h");
// The application title this test program gets from its file name,
// Eolica_Calcola.Tests.
const QString kTitle = QStringLiteral("Eolica_calcola");

// Waiting for activation matters because QApplication::focusWidget() is null until the window is
// active, and Type and TabTo depend on it. The native window that Press uses also exists only once
// the form is shown.
void ShowAndActivate(TForm1& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Types text into the focused control, one key event per character.
void Type(const QString& text) {
    QWidget* control = QApplication::focusWidget();
    if (control == nullptr) {
        QFAIL("no control has the focus");
    }
    for (QChar c : text) {
        // The character travels as the text of the event and not as a key code, so à or U+4E2D can
        // be typed whatever the keyboard layout. An empty text sends no event at all.
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The key goes to the native window and not to a widget, so the toolkit routes it as real input:
// to the control with the focus, through Tab navigation, and nowhere while a modal box blocks the
// window.
void Press(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form.windowHandle(), key, modifiers);
}

// Moves the focus with Tab until it is on control; at most one round.
void TabTo(TForm1& form, QWidget* control) {
    // The form has five tab stops, so five presses lead back to the start. From Edit1, Edit4 takes
    // four: Edit2, Button1, Edit3, Edit4. A control that already has the focus takes none.
    for (int i = 0; i < 5 && QApplication::focusWidget() != control; ++i) {
        Press(form, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), control);
}

QStringList Fields(const TForm1& form) {
    return {form.Edit1->text(), form.Edit2->text(), form.Edit3->text(), form.Edit4->text()};
}

// The user types the speed into Edit1 and texts of their own into the three
// result fields; the focus ends back in Edit1.
void FillFields(TForm1& form, const QString& speed, const QString& power, const QString& day,
                const QString& year) {
    // The empty third text stands for Button1, which lies between Edit2 and Edit3 in the tab
    // order: nothing is typed there and Tab just moves on. The fifth Tab wraps round to Edit1.
    const QString texts[] = {speed, power, QString(), day, year};
    for (const QString& text : texts) {
        Type(text);
        Press(form, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), form.Edit1);
    QCOMPARE(Fields(form), QStringList({speed, power, day, year}));
}

// Replaces the speed with 36 by the keyboard and presses "calcola": no box,
// and every result field written.
void VerifyNextPressComputes(TForm1& form) {
    // The click gives Edit1 the focus and Ctrl+A selects its old text, so that the typed 36
    // replaces it instead of being added to it.
    QTest::mouseClick(form.Edit1, Qt::LeftButton);
    Press(form, Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("36"));
    MessageBoxWatcher watcher;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(watcher.seen.size(), 0u);
    QCOMPARE(Fields(form), QStringList({"36", "0.50", "12.00", "4380.00"}));
}

// The two flags are set by the watcher only for a box with exactly one button, so they also fail
// for a box with more. A check that fails in a helper like this one records the failure and leaves
// the helper; the calling test runs on.
void VerifyOneOkButton(const SeenBox& box) {
    QCOMPARE(box.buttons, QStringList({"OK"}));
    QVERIFY(box.onlyButtonIsDefault);
    QVERIFY(box.onlyButtonIsEscape);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // Centres are whole pixels, so halving odd sizes can shift them. The limit is on the sum of
    // both axes: an offset of (1, 0) passes and (1, 1) fails.
    QVERIFY((box.centre - box.screenCentre).manhattanLength() <= 1);
}

}  // namespace

class Unit1BehaviourTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, after QTEST_MAIN has made the application object and before
    // any form is built, which is the order main() keeps too.
    void initTestCase() { eolica::SetUpApplication(); }

    void buttonRunsTheCalculation_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("36") << "36" << QStringList({"0.50", "12.00", "4380.00"});
        QTest::newRow("72") << "72" << QStringList({"4.00", "96.00", "35040.00"});
        // The results are rounded only for display: the day is about -0.2572 and shows as -0.26,
        // and 365 times the unrounded value gives -93.88, where 365 times the rounded one would
        // give -94.90.
        QTest::newRow("-10") << "-10" << QStringList({"-0.01", "-0.26", "-93.88"});
    }
    void buttonRunsTheCalculation() {
        QFETCH(QString, speed);
        QFETCH(QStringList, results);
        TForm1 form;
        ShowAndActivate(form);
        Type(speed);
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 0u);
        QCOMPARE(Fields(form), QStringList{speed} + results);
    }

    void keysInAFieldDoNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        for (const char* field : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
            QTest::addRow("Return in %s", field)
                << QString::fromLatin1(field) << Qt::Key_Return << Qt::KeyboardModifiers();
            QTest::addRow("keypad Enter in %s", field)
                << QString::fromLatin1(field) << Qt::Key_Enter
                << Qt::KeyboardModifiers(Qt::KeypadModifier);
            QTest::addRow("Esc in %s", field)
                << QString::fromLatin1(field) << Qt::Key_Escape << Qt::KeyboardModifiers();
        }
    }
    void keysInAFieldDoNothing() {
        QFETCH(QString, field);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TForm1 form;
        ShowAndActivate(form);
        // With a valid speed in Edit1, a calculation started by mistake would show itself by
        // filling the result fields. With Edit1 empty it would stop at a warning.
        Type(QStringLiteral("36"));
        TabTo(form, form.findChild<QWidget*>(field));
        MessageBoxWatcher watcher;
        Press(form, key, modifiers);
        QCOMPARE(watcher.seen.size(), 0u);
        QCOMPARE(Fields(form), QStringList({"36", "", "", ""}));
        // Esc must not close the window, as it would close a dialog.
        QVERIFY(form.isVisible());
    }

    void keysOnTheButton_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("runs");
        using M = Qt::KeyboardModifiers;
        QTest::newRow("Return") << Qt::Key_Return << M() << true;
        // A real keypad Enter carries KeypadModifier. The form's event filter looks only at Shift,
        // Ctrl and Alt, so this row must run the calculation, while Shift with the same key must
        // not.
        QTest::newRow("keypad Enter") << Qt::Key_Enter << M(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << Qt::Key_Space << M() << true;
        QTest::newRow("Shift+Return") << Qt::Key_Return << M(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return") << Qt::Key_Return << M(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return") << Qt::Key_Return << M(Qt::AltModifier) << false;
        QTest::newRow("Shift+keypad Enter")
            << Qt::Key_Enter << M(Qt::ShiftModifier | Qt::KeypadModifier) << false;
        QTest::newRow("Esc") << Qt::Key_Escape << M() << false;
    }
    void keysOnTheButton() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, runs);
        TForm1 form;
        ShowAndActivate(form);
        Type(QStringLiteral("36"));
        Press(form, Qt::Key_Tab);
        Press(form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Button1);
        // The button is created with autoDefault on and default off, so it becomes the default
        // button by gaining the focus.
        QVERIFY(form.Button1->isDefault());
        MessageBoxWatcher watcher;
        Press(form, key, modifiers);
        QCOMPARE(watcher.seen.size(), 0u);
        const QStringList expected = runs ? QStringList({"36", "0.50", "12.00", "4380.00"})
                                          : QStringList({"36", "", "", ""});
        QCOMPARE(Fields(form), expected);
    }

    void warnings_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << kWarningEmpty;
        QTest::newRow("decimal comma") << "7,5" << kWarningMalformed;
        QTest::newRow("trailing blank") << "10 " << kWarningMalformed;
        QTest::newRow("letters") << "abc" << kWarningMalformed;
        QTest::newRow("accented letter") << "3à" << kWarningMalformed;
        // U+4E2D has no place in Windows-1252, so the calculation receives "3?" and rejects it
        // like any other malformed text. The field itself must still show the character as typed.
        QTest::newRow("outside the code page") << "3\u4E2D" << kWarningMalformed;
    }
    void warnings() {
        QFETCH(QString, speed);
        QFETCH(QString, message);
        TForm1 form;
        ShowAndActivate(form);
        // The letters in the result fields are markers: a calculation that wrote any of them
        // before warning would be caught by the last comparison.
        FillFields(form, speed, "p", "d", "y");
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 1u);
        const SeenBox& box = watcher.seen.front();
        QCOMPARE(box.caption, QStringLiteral("Warning"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, QMessageBox::Warning);
        // A screen reader reads the message and the button.
        QVERIFY(box.accessibleTexts.contains(message));
        QVERIFY(box.accessibleTexts.contains(QStringLiteral("OK")));
        VerifyOneOkButton(box);
        QCOMPARE(Fields(form), QStringList({speed, "p", "d", "y"}));
    }

    void overflow_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QStringList>("fields");
        // The power alone comes to about 1.1E+55, so the error arises before the first result is
        // written and the three markers stay.
        QTest::newRow("power beyond range, nothing written")
            << "1e20" << QStringList({"1e20", "p", "d", "y"});
        // The value is zero whatever its exponent, yet reading the text already overflows.
        QTest::newRow("reading beyond range, nothing written")
            << "0e5120" << QStringList({"0e5120", "p", "d", "y"});
        // Results are written as they are found. The power is about 4.5E+36 and the day, 24 times
        // that, about 1.1E+38; the year, 365 times the day, would be about 4.0E+40 and overflows,
        // so Edit4 keeps its marker.
        QTest::newRow("year beyond range")
            << "7.5e13" << QStringList({"7.5e13", " 4.5E+0036", " 1.1E+0038", "y"});
        // A power of about 9.8E+35 is still written out in digits, whereas the 4.5E+36 of the row
        // above appears with an exponent.
        QTest::newRow("year beyond range, long power")
            << "4.5e13"
            << QStringList({"4.5e13", "976562499999617872000000000000000000.00", " 2.3E+0037", "y"});
    }
    void overflow() {
        QFETCH(QString, speed);
        QFETCH(QStringList, fields);
        TForm1 form;
        ShowAndActivate(form);
        FillFields(form, speed, "p", "d", "y");
        {
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QCOMPARE(watcher.seen.size(), 1u);
            const SeenBox& box = watcher.seen.front();
            QCOMPARE(box.caption, kTitle);
            QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
            QCOMPARE(box.icon, QMessageBox::Critical);
            VerifyOneOkButton(box);
            QVERIFY(box.accessibleTexts.contains(QStringLiteral("Floating point overflow.")));
            QCOMPARE(Fields(form), fields);
        }
        QVERIFY(form.isVisible());
    }

    void longResultShowsItsStart() {
        TForm1 form;
        ShowAndActivate(form);
        Type(QStringLiteral("4.5e13"));
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The one box is the overflow of the year. The power was written before it, and its 39
        // characters are what this test needs.
        QCOMPARE(watcher.seen.size(), 1u);
        const QString power = form.Edit2->text();
        // Makes sure that the text really does not fit; otherwise a cursor at 0 would say nothing
        // about which part is shown. Setting the text leaves the cursor at its end, so the form
        // has to move it back.
        QVERIFY(QFontMetrics(form.Edit2->font()).horizontalAdvance(power) > form.Edit2->width());
        QCOMPARE(form.Edit2->cursorPosition(), 0);
    }

    void boxesClose_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<CloseBy>("how");
        const struct {
            const char* name;
            CloseBy how;
        } ways[] = {{"Enter", CloseBy::Enter},
                    {"Esc", CloseBy::Escape},
                    {"close box", CloseBy::CloseBox},
                    {"click on OK", CloseBy::Click}};
        for (const auto& way : ways) {
            QTest::addRow("warning by %s", way.name) << QString() << way.how;
            // Each way of closing is tried on both kinds of box, as they are opened by different
            // paths: an empty speed brings the warning, 1e20 the error report.
            QTest::addRow("overflow error by %s", way.name) << "1e20" << way.how;
        }
    }
    void boxesClose() {
        QFETCH(QString, speed);
        QFETCH(CloseBy, how);
        TForm1 form;
        ShowAndActivate(form);
        Type(speed);
        MessageBoxWatcher watcher(how);
        // Returns only once the box has been closed.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 1u);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void openBoxBlocksTheWindow() {
        TForm1 form;
        ShowAndActivate(form);
        Press(form, Qt::Key_Tab);
        Press(form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Button1);
        // While the first warning is open, Enter and a click on the button
        // reach the window through the window system; neither may run the
        // calculation a second time.
        MessageBoxWatcher watcher(CloseBy::Enter, [&form](QMessageBox&) {
            // The callback runs after the box has been recorded and before it is closed, so a
            // calculation let through here would add a second entry to seen.
            QTest::keyClick(form.windowHandle(), Qt::Key_Return);
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                              form.Button1->geometry().center());
        });
        Press(form, Qt::Key_Return);
        QCOMPARE(watcher.seen.size(), 1u);
        // Once it is closed, the same Enter does reach the window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Press(form, Qt::Key_Return);
        // Edit1 is still empty, so the second Enter brings one more warning. The callback sends
        // its key and click during that box too, and a total of two shows that they were blocked
        // again.
        QCOMPARE(watcher.seen.size(), 2u);
    }

    void focusReturnsToTheButton_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("message");
        QTest::newRow("after a warning") << "" << kWarningEmpty;
        QTest::newRow("after the overflow error") << "1e20" << QStringLiteral("Floating point overflow.");
    }
    void focusReturnsToTheButton() {
        QFETCH(QString, speed);
        QFETCH(QString, message);
        TForm1 form;
        ShowAndActivate(form);
        Type(speed);
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 1u);
        // The focus can be read only after the window is active again, which may happen a little
        // after the box has closed.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.Button1);
        QVERIFY(form.Button1->isDefault());
        // Enter without a click in between shows that the button really receives keys again,
        // beyond being reported as the focus widget.
        Press(form, Qt::Key_Return);
        QCOMPARE(watcher.seen.size(), 2u);
        QCOMPARE(watcher.seen.back().text, message);
        QCOMPARE(QApplication::focusWidget(), form.Button1);
    }

    // Text the user typed into a result field stays there until a calculation
    // writes that field; after a box the window is usable and the next press
    // computes normally.
    void nextPressAfterABoxComputes_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QStringList>("fieldsAfterTheBox");
        QTest::newRow("after a warning")
            << "7,5" << QStringList({"7,5", "mia", "mio", "nostro"});
        QTest::newRow("after the overflow error, nothing written")
            << "1e20" << QStringList({"1e20", "mia", "mio", "nostro"});
        QTest::newRow("after the overflow error, two fields written")
            << "7.5e13" << QStringList({"7.5e13", " 4.5E+0036", " 1.1E+0038", "nostro"});
    }
    void nextPressAfterABoxComputes() {
        QFETCH(QString, speed);
        QFETCH(QStringList, fieldsAfterTheBox);
        TForm1 form;
        ShowAndActivate(form);
        FillFields(form, speed, "mia", "mio", "nostro");
        {
            // The block ends this watcher before VerifyNextPressComputes makes its own, so that
            // two of them never poll for the same box.
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QCOMPARE(watcher.seen.size(), 1u);
        }
        QCOMPARE(Fields(form), fieldsAfterTheBox);
        VerifyNextPressComputes(form);
    }

    void textsCrossTheEdgeInTheCodePage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain digits") << "12.5" << QByteArray("12.5");
        QTest::newRow("a grave") << "velocità" << QByteArray("velocit\xE0");
        // The literal is in two pieces because a hex escape takes in every hex digit that follows
        // it: "\x805" would be read as one number and not as the byte 80 and the digit 5.
        QTest::newRow("euro sign") << "\u20AC5" << QByteArray("\x80" "5");
        QTest::newRow("outside the code page") << "3\u4E2D4" << QByteArray("3?4");
    }
    void textsCrossTheEdgeInTheCodePage() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        TForm1 form;
        ShowAndActivate(form);
        Type(typed);
        QCOMPARE(form.Edit1->text(), typed);
        QCOMPARE(QByteArray::fromStdString(form.Edit1Text()), bytes);
        const std::string back = bytes.toStdString();
        form.SetEdit2Text(back);
        form.SetEdit3Text(back);
        form.SetEdit4Text(back);
        // The character is lost on the way out of Edit1, so the bytes written back hold "?", while
        // Edit1 keeps what was typed. The other rows have no such character and must come back
        // unchanged.
        const QString shown = QString(typed).replace(QChar(0x4E2D), QLatin1Char('?'));
        QCOMPARE(Fields(form), QStringList({typed, shown, shown, shown}));
    }
};

// Makes the QApplication that the widgets need. The moc include below it belongs here because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Unit1BehaviourTest)
#include "Unit1BehaviourTest.moc"

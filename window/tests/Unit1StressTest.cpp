// SPDX-License-Identifier: MIT
// The window under hostile use: a million characters pasted into the speed
// field, ten million pasted and then edited, and a thousand presses
// alternating a good speed, a malformed one and one that overflows. Every
// answer must be right and the window must stay usable; the sanitizer build
// runs this too and reports any leak.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Application.h"
#include "MessageBoxWatcher.h"
#include "TextField.h"
#include "Unit1.h"

namespace {

const QString kWarningMalformed =
    QStringLiteral("Inserire in modo corretto la velocità del vento in km/h");

QStringList Results(const TForm1& form) {
    return {form.Edit2->text(), form.Edit3->text(), form.Edit4->text()};
}

// Replaces the speed with the clipboard's text through Ctrl+A, Ctrl+V.
void PasteSpeed(TForm1& form, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(form.Edit1, Qt::LeftButton);
    QTest::keyClick(form.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.windowHandle(), Qt::Key_V, Qt::ControlModifier);
}

// The process's peak resident memory in bytes (VmHWM).
double PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024;
    }
    return 0;
}

}  // namespace

class Unit1StressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { eolica::SetUpApplication(); }

    void aMillionCharactersPasted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QStringList>("results");
        const int million = 1'000'000;
        // Its digits alone overflow the extended range while being read.
        QTest::newRow("digits") << QString(million, u'9') << "Floating point overflow."
                                << QStringList({"p", "d", "y"});
        QTest::newRow("letters") << QString(million, u'x') << kWarningMalformed
                                 << QStringList({"p", "d", "y"});
        QTest::newRow("zeros") << QString(million - 2, u'0') + "36" << QString()
                               << QStringList({"0.50", "12.00", "4380.00"});
        QTest::newRow("tiny") << "0." + QString(million, u'0') + "1" << QString()
                              << QStringList({"0.00", "0.00", "0.00"});
    }
    void aMillionCharactersPasted() {
        QFETCH(QString, text);
        QFETCH(QString, boxText);
        QFETCH(QStringList, results);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Edit2->setText("p");
        form.Edit3->setText("d");
        form.Edit4->setText("y");
        PasteSpeed(form, text);
        QCOMPARE(form.Edit1->text().size(), text.size());
        {
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            if (boxText.isEmpty()) {
                QCOMPARE(watcher.seen.size(), 0u);
            } else {
                QCOMPARE(watcher.seen.size(), 1u);
                QCOMPARE(watcher.seen.front().text, boxText);
            }
            QCOMPARE(Results(form), results);
        }
        // Still usable: a normal speed computes.
        PasteSpeed(form, QStringLiteral("72"));
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 0u);
        QCOMPARE(Results(form), QStringList({"4.00", "96.00", "35040.00"}));
    }

    // A text far too long to lay out, pasted, pressed, edited at its end,
    // copied back whole and replaced by a short one: each step answers as
    // with a short text, and the field draws only the part it shows.
    void aHugePasteStaysUsable_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("1 million") << qsizetype{1'000'000};
        QTest::newRow("10 million") << qsizetype{10'000'000};
    }
    void aHugePasteStaysUsable() {
        QFETCH(qsizetype, length);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const double peakBefore = PeakBytes();
        const QString text = QString(length - 2, u'0') + QStringLiteral("36");
        PasteSpeed(form, text);
        QCOMPARE(form.Edit1->text(), text);
        QVERIFY(static_cast<TextField*>(form.Edit1)->DrawsPartOfText());
        {
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QCOMPARE(watcher.seen.size(), 0u);
            QCOMPARE(Results(form), QStringList({"0.50", "12.00", "4380.00"}));
        }
        // Typing echoes at the cursor, and the press reads it.
        form.Edit1->setFocus();
        QTest::keyClick(form.Edit1, Qt::Key_End);
        const QImage beforeTyping = form.Edit1->grab().toImage();
        QTest::keyClicks(form.Edit1, QStringLiteral("x"));
        QCOMPARE(form.Edit1->text().size(), length + 1);
        QVERIFY(form.Edit1->text().endsWith(QStringLiteral("36x")));
        QVERIFY(form.Edit1->grab().toImage() != beforeTyping);
        {
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QCOMPARE(watcher.seen.size(), 1u);
            QCOMPARE(watcher.seen.front().text, kWarningMalformed);
        }
        QTest::keyClick(form.Edit1, Qt::Key_Backspace);
        QTest::keyClick(form.Edit1, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(form.Edit1->selectedText(), QStringLiteral("6"));
        // Copy takes the whole selection back.
        QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form.Edit1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
#if !defined(__SANITIZE_ADDRESS__)
        // The memory it took stays within a few times the text's size
        // (laying the text out took about a hundred times).
        QVERIFY2(PeakBytes() - peakBefore < 12.0 * static_cast<double>(length),
                 qPrintable(QString::number((PeakBytes() - peakBefore) / static_cast<double>(length))));
#else
        static_cast<void>(peakBefore);
#endif
        // Typing over the selection makes it a short text, laid out again.
        QTest::keyClicks(form.Edit1, QStringLiteral("72"));
        QCOMPARE(form.Edit1->text(), QStringLiteral("72"));
        QVERIFY(!static_cast<TextField*>(form.Edit1)->DrawsPartOfText());
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 0u);
        QCOMPARE(Results(form), QStringList({"4.00", "96.00", "35040.00"}));
        QApplication::clipboard()->clear();
    }

    void aThousandPresses() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const struct {
            QString speed;
            QString boxText;
            QStringList results;
        } rounds[] = {
            {"36", QString(), {"0.50", "12.00", "4380.00"}},
            {"7,5", kWarningMalformed, {"0.50", "12.00", "4380.00"}},
            {"7.5e13", "Floating point overflow.", {" 4.5E+0036", " 1.1E+0038", "4380.00"}},
        };
        for (int press = 0; press < 1000; ++press) {
            const auto& round = rounds[press % 3];
            form.Edit1->setText(round.speed);
            MessageBoxWatcher watcher;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            const auto shown = watcher.seen.size();
            if (round.boxText.isEmpty()) {
                QCOMPARE(shown, 0u);
            } else {
                QCOMPARE(shown, 1u);
                QCOMPARE(watcher.seen.front().text, round.boxText);
            }
            QCOMPARE(Results(form), round.results);
        }
    }
};

QTEST_MAIN(Unit1StressTest)
#include "Unit1StressTest.moc"

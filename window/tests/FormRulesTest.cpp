// SPDX-License-Identifier: MIT
// The window's pure rules: scaling of design lengths and of the font size,
// the application title, and the text of the error report.
#include <QObject>
#include <QString>
#include <QTest>

#include <string>

#include "FormRules.h"

class FormRulesTest : public QObject {
    Q_OBJECT

private slots:
    void scaleToTextHeight_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("expected");
        // Expected values: length × height / 13 worked out by hand.
        QTest::newRow("design height keeps 300") << 300 << 13 << 300;
        QTest::newRow("design height keeps 0") << 0 << 13 << 0;
        QTest::newRow("300*16/13=369.23") << 300 << 16 << 369;
        QTest::newRow("132*16/13=162.46") << 132 << 16 << 162;
        QTest::newRow("8*14/13=8.62 rounds up") << 8 << 14 << 9;
        QTest::newRow("21*14/13=22.62 rounds up") << 21 << 14 << 23;
        QTest::newRow("65*25/13=125 exact") << 65 << 25 << 125;
        QTest::newRow("13*12/13=12 exact") << 13 << 12 << 12;
        QTest::newRow("6*12/13=5.54 rounds up") << 6 << 12 << 6;
        QTest::newRow("1*6/13=0.46 rounds down") << 1 << 6 << 0;
        QTest::newRow("1*7/13=0.54 rounds up") << 1 << 7 << 1;
        QTest::newRow("75*10/13=57.69") << 75 << 10 << 58;
        QTest::newRow("184*11/13=155.69") << 184 << 11 << 156;
        QTest::newRow("97*25/13=186.54") << 97 << 25 << 187;
        QTest::newRow("negative mirrors: -8*14/13=-8.62") << -8 << 14 << -9;
        QTest::newRow("negative mirrors: -1*6/13=-0.46") << -1 << 6 << 0;
        QTest::newRow("product beyond 32 bits") << 1000000000 << 26 << 2000000000;
    }
    void scaleToTextHeight() {
        QFETCH(int, length);
        QFETCH(int, textHeight);
        QFETCH(int, expected);
        QCOMPARE(eolica::ScaleToTextHeight(length, textHeight), expected);
    }

    void scaledFontPixelSize_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("expected");
        // 11 × density / 96 worked out by hand.
        QTest::newRow("96: the design size") << 96 << 11;
        QTest::newRow("100: 11.46 rounds down") << 100 << 11;
        QTest::newRow("120: 13.75 rounds up") << 120 << 14;
        QTest::newRow("144: 16.5, the half goes up") << 144 << 17;
        QTest::newRow("192: 22 exact") << 192 << 22;
        QTest::newRow("72: 8.25 rounds down") << 72 << 8;
        QTest::newRow("288: 33 exact") << 288 << 33;
    }
    void scaledFontPixelSize() {
        QFETCH(int, density);
        QFETCH(int, expected);
        QCOMPARE(eolica::ScaledFontPixelSize(density), expected);
    }

    void applicationTitle_data() {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain name") << QStringLiteral("/usr/local/bin/eolica") << QStringLiteral("eolica");
        QTest::newRow("upper case after the first") << QStringLiteral("/opt/EOLICA") << QStringLiteral("Eolica");
        QTest::newRow("first character kept as it is") << QStringLiteral("/opt/eOLICA") << QStringLiteral("eolica");
        QTest::newRow("cut at the first full stop") << QStringLiteral("/home/u/Calcolo.Eolico.bin") << QStringLiteral("Calcolo");
        QTest::newRow("full stop in a folder is no cut") << QStringLiteral("/a.b/c.d/Prog") << QStringLiteral("Prog");
        QTest::newRow("no folder") << QStringLiteral("Vento.x") << QStringLiteral("Vento");
        QTest::newRow("leading full stop leaves nothing") << QStringLiteral("/x/.Hidden") << QString();
        QTest::newRow("accented letters") << QStringLiteral("/x/ÀBCÈ") << QStringLiteral("Àbcè");
        QTest::newRow("characters beyond 16 bits")
            << QStringLiteral("/x/\U0001D400B\U00010400") << QStringLiteral("\U0001D400b\U00010428");
        QTest::newRow("255 kept") << QStringLiteral("/x/") + QString(255, QLatin1Char('Q'))
                                  << QStringLiteral("Q") + QString(254, QLatin1Char('q'));
        QTest::newRow("longer cut to 255") << QStringLiteral("/x/") + QString(300, QLatin1Char('Q'))
                                           << QStringLiteral("Q") + QString(254, QLatin1Char('q'));
        QString wide;
        for (int i = 0; i < 300; ++i) {
            wide += QStringLiteral("\U0001D400");
        }
        QTest::newRow("255 counted in code points") << QStringLiteral("/x/") + wide << wide.left(510);
    }
    void applicationTitle() {
        QFETCH(QString, programFile);
        QFETCH(QString, expected);
        QCOMPARE(eolica::ApplicationTitle(programFile), expected);
    }

    void errorReportText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("overflow") << QByteArray("Floating point overflow")
                                  << QByteArray("Floating point overflow.");
        QTest::newRow("ends in a full stop") << QByteArray("Done.") << QByteArray("Done.");
        QTest::newRow("'?' (3F) is greater") << QByteArray("Why?") << QByteArray("Why?.");
        QTest::newRow("'!' (21) is less") << QByteArray("Stop!") << QByteArray("Stop!");
        QTest::newRow("'-' (2D) is less") << QByteArray("a-") << QByteArray("a-");
        QTest::newRow("'/' (2F) is greater") << QByteArray("a/") << QByteArray("a/.");
        QTest::newRow("blank is less") << QByteArray("a ") << QByteArray("a ");
        QTest::newRow("digit is greater") << QByteArray("1") << QByteArray("1.");
        QTest::newRow("byte E0 compares unsigned") << QByteArray("velocit\xE0") << QByteArray("velocit\xE0.");
        QTest::newRow("empty stays empty") << QByteArray() << QByteArray();
    }
    void errorReportText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        const std::string text = eolica::ErrorReportText(message.toStdString());
        QCOMPARE(QByteArray::fromStdString(text), expected);
    }
};

QTEST_APPLESS_MAIN(FormRulesTest)
#include "FormRulesTest.moc"

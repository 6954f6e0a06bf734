// SPDX-License-Identifier: MIT
// The application title from a program file's path with the toolkit's
// lower-case mapping (the form library's own rules are tested there).
#include <QObject>
#include <QString>
#include <QTest>

#include <string>

#include "FormRules.h"

// Checks eolica::ApplicationTitle against a table of program paths and the titles they must give.
// Qt Test calls applicationTitle_data once to fill the rows, then applicationTitle once for each
// row, pairing the two by the _data suffix. The runner makes no application object, so the path
// comes from the row and not from the running program.
class FormRulesTest : public QObject {
    Q_OBJECT

private slots:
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
        // U+1D400 has no lower-case form, but U+10400 must become U+10428. Both are surrogate
        // pairs in a QString, so mapping single QChars would leave the last one unchanged.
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
        // Each character takes two UTF-16 units, so wide holds 600 units. The title keeps 255
        // characters, hence left(510); a cut at 255 units would keep 127 and split a pair.
        QTest::newRow("255 counted in code points") << QStringLiteral("/x/") + wide << wide.left(510);
    }
    void applicationTitle() {
        QFETCH(QString, programFile);
        QFETCH(QString, expected);
        QCOMPARE(eolica::ApplicationTitle(programFile), expected);
    }
};

QTEST_APPLESS_MAIN(FormRulesTest)
#include "FormRulesTest.moc"

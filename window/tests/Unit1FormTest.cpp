// SPDX-License-Identifier: MIT
// The calculator window as it looks and as the keyboard moves through it:
// controls, geometry and its scaling, caption and frame, font, icon, the
// state at start, the tab order and the selection on keyboard entry.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <limits>
#include <utility>
#include <vector>

#include "Application.h"
#include "CodePage.h"
#include "FormRules.h"
#include "Unit1.h"

// Checks the calculator window from the outside, by building a TForm1 and comparing what Qt
// reports with expected values, in part read from the form library's table kFormControls. Tests of
// fonts and geometry pass a font from TForm1::DesignFont to the constructor, so several densities
// can be tried on one screen. Tests of focus, keys and the frame first go through ShowAndActivate,
// because they need a native window that is active. The tests share the application object that
// initTestCase sets up, and the one that runs the event loop comes last.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Needed before anything that reads QApplication::focusWidget() or sends keys, since focus exists
// only in an active window. By default a failed QVERIFY leaves this helper and not its caller: the
// test is marked as failed, but its remaining lines still run.
void ShowAndActivate(TForm1& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Scales left, top, width and height one by one. The right edge is therefore a scaled left plus a
// scaled width, which can differ by a pixel from scaling the right edge itself.
QRect Scaled(const QRect& design, int textHeight) {
    return {eolica::ScaleToTextHeight(design.x(), textHeight),
            eolica::ScaleToTextHeight(design.y(), textHeight),
            eolica::ScaleToTextHeight(design.width(), textHeight),
            eolica::ScaleToTextHeight(design.height(), textHeight)};
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row with a form of its own.
class Unit1FormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, when QTEST_MAIN has already made the application object, so
    // the forms below are built after this setup.
    void initTestCase() { eolica::SetUpApplication(); }

    // Relies on QObject::children() listing children in the order they were added. Creating a
    // control earlier or later in the form, or restacking it with raise() or lower(), changes this
    // list.
    void controlsAreCreatedInOrder() {
        TForm1 form;
        QStringList names;
        for (QObject* child : form.children()) {
            // Children that are not widgets are passed over, so helper objects owned by the form
            // do not disturb the list.
            if (child->isWidgetType()) {
                names << child->objectName();
            }
        }
        // Reading order: each field after the label that captions it.
        QCOMPARE(names, QStringList({"Label1", "Edit1", "Label2", "Edit2", "Button1", "Label3", "Edit3",
                                     "Label4", "Edit4"}));
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        // Each member is the control of its own name.
        const std::vector<std::pair<QString, QWidget*>> members{
            {"Edit1", form.Edit1},   {"Label1", form.Label1}, {"Edit2", form.Edit2},
            {"Label2", form.Label2}, {"Button1", form.Button1}, {"Edit3", form.Edit3},
            {"Edit4", form.Edit4},   {"Label3", form.Label3}, {"Label4", form.Label4}};
        // Matches by object name, so the order of the pairs above does not matter. A member
        // pointing at the wrong control, or a control with the wrong name, fails here.
        for (const auto& [name, member] : members) {
            QCOMPARE(member, form.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly));
        }
    }

    // The form's nine controls at three densities give 27 rows. Name and density together keep the
    // row tags distinct.
    void geometryFollowsTextHeight_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        // 96 dpi is the design; 192 and 70 (8 px) force other text heights.
        for (int density : {96, 192, 70}) {
            // Every control of the form library's table, at its rectangle.
            for (const eolica::FormControl& control : eolica::kFormControls) {
                // The length is passed along with the pointer, so the conversion does not depend
                // on a terminating zero.
                const QString name = QString::fromLatin1(control.name.data(),
                                                         static_cast<qsizetype>(control.name.size()));
                QTest::addRow("%s at %d dpi", qPrintable(name), density)
                    << density << name
                    << QRect(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
            }
        }
    }
    // Takes the text height from the font itself and not from the density, so the expected
    // rectangles hold whichever font DesignFont returns.
    void geometryFollowsTextHeight() {
        QFETCH(int, density);
        QFETCH(QString, name);
        QFETCH(QRect, design);
        const QFont font = TForm1::DesignFont(density);
        const int textHeight = QFontMetrics(font).height();
        // At the design text height scaling would change nothing, and the 192 and 70 rows would
        // pass without testing it.
        if (density != 96) {
            QVERIFY2(textHeight != eolica::kDesignTextHeight, "the forced font must need scaling");
        }
        TForm1 form(font);
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        const QRect expected = Scaled(design, textHeight);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // Labels size themselves to their captions in the font used.
            QCOMPARE(label->pos(), expected.topLeft());
            QCOMPARE(label->size(), label->sizeHint());
        } else {
            // Fields and the button take all four values from the table, whereas a label takes its
            // position alone.
            QCOMPARE(control->geometry(), expected);
        }
    }

    void clientSizeIsFixedAndScaledPositionIsNot_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("window font") << 96;
        QTest::newRow("larger font") << 192;
        QTest::newRow("smaller font") << 70;
    }
    // A minimum and a maximum equal to the size are what keep the user from resizing the window.
    // The size is compared again after showing, in case showing the window altered it.
    void clientSizeIsFixedAndScaledPositionIsNot() {
        QFETCH(int, density);
        const QFont font = TForm1::DesignFont(density);
        const int textHeight = QFontMetrics(font).height();
        TForm1 form(font);
        const QSize expected(eolica::ScaleToTextHeight(300, textHeight),
                             eolica::ScaleToTextHeight(132, textHeight));
        QCOMPARE(form.size(), expected);
        QCOMPARE(form.minimumSize(), expected);
        QCOMPARE(form.maximumSize(), expected);
        ShowAndActivate(form);
        QCOMPARE(form.size(), expected);
        // Read after showing, because the frame's extent is known only once the window is on
        // screen. The point is the corner of the frame, not of the client area, and is the same in
        // all three rows.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(326, 212));
    }

    void captionAndFrame() {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("calcolo energia eolica"));
        // Taken before the window is shown and compared again at the end, so a flag added or
        // dropped when the native window is created is noticed.
        const Qt::WindowFlags flags = form.windowFlags();
        // The mask separates the window type from the hint bits stored in the same value.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        // CustomizeWindowHint turns off Qt's default set of title bar hints, so the title and the
        // close button have to be asked for by name, and minimize and maximize stay absent.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        ShowAndActivate(form);
        // windowHandle() is null until the native window exists, so this has to follow
        // ShowAndActivate.
        QCOMPARE(form.windowHandle()->title(), QStringLiteral("calcolo energia eolica"));
        QCOMPARE(form.windowHandle()->flags(), flags);
    }

    void everyControlUsesTheWindowFont_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("window font") << 96;
        QTest::newRow("forced font") << 192;
    }
    // The 192 row uses a font unlike the window's default at 96 dpi, so a control that kept a
    // default font instead of the form's would fail there.
    void everyControlUsesTheWindowFont() {
        QFETCH(int, density);
        const QFont font = TForm1::DesignFont(density);
        TForm1 form(font);
        QCOMPARE(form.font(), font);
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QCOMPARE(control->font(), font);
        }
    }

    void windowFontIsTheDesignFont() {
        if (!eolica::LoadDesignFont()) {
            QSKIP("the design font's file is missing (Debian package fonts-wine)");
        }
        const QFont font = TForm1::DesignFont(96);
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        // QFont::family() returns the name asked for, while QFontInfo returns the family found.
        // Only the second shows that the font was really loaded and no substitute taken.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
        QCOMPARE(QFontMetrics(font).height(), 13);
        // The offscreen screen has 96 dots per inch: the window's default.
        TForm1 form;
        // A form built without a font must end up with the same one as DesignFont(96), which ties
        // the default constructor to the tests that pass a font.
        QCOMPARE(form.font(), font);
        // The captions measure the widths of the layout, unscaled.
        QCOMPARE(form.Label1->size(), QSize(68, 13));
        QCOMPARE(form.Label2->size(), QSize(58, 13));
        // This caption ends in a blank, which counts towards the 105 pixels. Trimming the text
        // would make the label narrower.
        QCOMPARE(form.Label3->size(), QSize(105, 13));
        QCOMPARE(form.Label4->size(), QSize(97, 13));
    }

    // The sizes follow from 11 pixels at 96 dpi, in proportion and rounded: 11 * 120 / 96 = 13.75
    // gives 14, 11 * 144 / 96 = 16.5 gives 17, and 11 * 192 / 96 gives 22.
    void standInAtOtherDensities_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("120 dpi") << 120 << 14;
        QTest::newRow("144 dpi") << 144 << 17;
        QTest::newRow("192 dpi") << 192 << 22;
    }
    void standInAtOtherDensities() {
        QFETCH(int, density);
        QFETCH(int, pixelSize);
        const QFont font = TForm1::DesignFont(density);
        QCOMPARE(font.pixelSize(), pixelSize);
        // The design font's file would give text height 13 at any size.
        QVERIFY(QFontInfo(font).family() != QStringLiteral("MS Sans Serif"));
        // A text height above the design's is what makes the layout grow along with the font.
        QVERIFY(QFontMetrics(font).height() > eolica::kDesignTextHeight);
    }

    void classicLook() {
        TForm1 form;
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
        QCOMPARE(form.style()->name(), QStringLiteral("windows"));
        QCOMPARE(form.backgroundRole(), QPalette::Button);
        ShowAndActivate(form);
        const QPalette palette = form.palette();
        // If the two colours were equal, the pixel checks below could not tell the window from a
        // field.
        QVERIFY(palette.color(QPalette::Button) != palette.color(QPalette::Base));
        // grab() paints the form with its children in the form's own coordinates, so control
        // geometry can be used to pick pixels. In the design Button1 covers x 8 to 82 and the
        // first column starts at 88, which leaves 83 to 87 free.
        const QImage window = form.grab().toImage();
        // The window's own colour between the button and the first column,
        // and inside a field the base colour.
        QCOMPARE(window.pixelColor(85, 10), palette.color(QPalette::Button));
        // Edit2 is still empty here, so no glyph can cover its centre.
        QCOMPARE(window.pixelColor(form.Edit2->geometry().center()), palette.color(QPalette::Base));
        // A sunken border: dark along the top and left, light along the
        // bottom and right.
        const QImage field = form.Edit2->grab().toImage();
        const int right = field.width() - 1;
        const int bottom = field.height() - 1;
        // The border is two pixels deep. Top left it goes from Dark outside to Shadow inside,
        // bottom right from Light outside to Button inside, so one pixel of each ring is sampled
        // at both corners.
        QCOMPARE(field.pixel(0, 0), palette.color(QPalette::Dark).rgb());
        QCOMPARE(field.pixel(1, 1), palette.color(QPalette::Shadow).rgb());
        QCOMPARE(field.pixel(right, bottom), palette.color(QPalette::Light).rgb());
        QCOMPARE(field.pixel(right - 1, bottom - 1), palette.color(QPalette::Button).rgb());
    }

    // The expected name of a field is the caption of the label above it. For Edit3 it lacks the
    // trailing blank that Label3's text carries, so the two strings differ on purpose.
    void screenReadersNameTheControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("Edit1") << "Edit1" << int(QAccessible::EditableText) << "velocità(km/h)";
        QTest::newRow("Edit2") << "Edit2" << int(QAccessible::EditableText) << "potenza(kw)";
        QTest::newRow("Edit3") << "Edit3" << int(QAccessible::EditableText)
                               << "energia 1 giorno(kwh)";
        QTest::newRow("Edit4") << "Edit4" << int(QAccessible::EditableText) << "energia 1 anno(kwh)";
        QTest::newRow("Button1") << "Button1" << int(QAccessible::Button) << "calcola";
        QTest::newRow("Label1") << "Label1" << int(QAccessible::StaticText) << "velocità(km/h)";
    }
    void screenReadersNameTheControls() {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, accessibleName);
        TForm1 form;
        ShowAndActivate(form);
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(name));
        QVERIFY(control != nullptr);
        QCOMPARE(int(control->role()), role);
        QCOMPARE(control->text(QAccessible::Name), accessibleName);
        // Reached from the window, as a screen reader walks it.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("calcolo energia eolica"));
        // indexOfChild() returns -1 for an interface that is not a child, so any index from 0 up
        // proves the link.
        QVERIFY(window->indexOfChild(control) >= 0);
    }

    void fieldsShowTheirTextAsValue() {
        TForm1 form;
        form.SetEdit2Text("0.50");
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form.Edit2);
        QCOMPARE(field->text(QAccessible::Value), QStringLiteral("0.50"));
    }

    // The window against the form library's table: the same controls of
    // the same kinds, captions, tab order, window caption, name and client
    // size, so that the two cannot drift apart.
    void formMatchesTheFormTable() {
        TForm1 form(TForm1::DesignFont(96));
        QCOMPARE(form.objectName(), QString::fromLatin1(eolica::kFormName.data(),
                                                        static_cast<qsizetype>(eolica::kFormName.size())));
        // The table holds its captions in Windows-1252, where the à of velocità is one byte, so
        // they are converted to UTF-8 before becoming a QString.
        QCOMPARE(form.windowTitle(),
                 QString::fromStdString(eolica::Cp1252ToUtf8(eolica::kFormCaption)));
        const int textHeight = form.fontMetrics().height();
        QCOMPARE(form.size(), QSize(eolica::ScaleToTextHeight(eolica::kClientWidth, textHeight),
                                    eolica::ScaleToTextHeight(eolica::kClientHeight, textHeight)));
        QCOMPARE(TForm1::kDesignPosition, QPoint(eolica::kFormLeft, eolica::kFormTop));

        QStringList tableNames;
        // Sized in advance because the names are stored by tab index, in whatever order the table
        // lists the controls. Indexes must lie in 0 to 4; one that is missing leaves an empty
        // string, which fails the last comparison.
        QStringList tabOrder(5);
        for (const eolica::FormControl& control : eolica::kFormControls) {
            const QString name = QString::fromLatin1(control.name.data(),
                                                     static_cast<qsizetype>(control.name.size()));
            tableNames << name;
            auto* widget = form.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(widget != nullptr, qPrintable(name));
            const QString caption = QString::fromStdString(eolica::Cp1252ToUtf8(control.caption));
            switch (control.kind) {
                case eolica::ControlKind::kLabel:
                    QVERIFY2(qobject_cast<QLabel*>(widget) != nullptr, qPrintable(name));
                    QCOMPARE(qobject_cast<QLabel*>(widget)->text(), caption);
                    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
                    break;
                case eolica::ControlKind::kEdit:
                    QVERIFY2(qobject_cast<QLineEdit*>(widget) != nullptr, qPrintable(name));
                    QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), caption);
                    break;
                case eolica::ControlKind::kButton:
                    QVERIFY2(qobject_cast<QPushButton*>(widget) != nullptr, qPrintable(name));
                    QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), caption);
                    break;
            }
            // The tab order is optional, and a control without one takes no place in the expected
            // chain.
            if (control.tabOrder) {
                tabOrder[*control.tabOrder] = name;
            }
        }
        // No control beyond the table's.
        QStringList formNames;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            formNames << child->objectName();
        }
        // Both lists are sorted because comparing them depends on order, and the table need not
        // follow the order of creation. Sorting keeps duplicates, so a doubled name still shows.
        formNames.sort();
        tableNames.sort();
        QCOMPARE(formNames, tableNames);
        // The focus chain from Edit1 visits the table's tab order.
        QStringList chain;
        QWidget* widget = form.Edit1;
        // The focus chain is a ring that also holds widgets Tab does not stop at, such as the
        // labels, hence the filter. The test comes after the step because the walk starts on the
        // widget that ends it. At ten names, twice the five expected, the walk stops anyway.
        do {
            if (widget->focusPolicy() & Qt::TabFocus) chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != form.Edit1 && chain.size() < 10);
        QCOMPARE(chain, tabOrder);
    }

    void captionsAndFields() {
        TForm1 form;
        QCOMPARE(form.Label1->text(), QStringLiteral("velocità(km/h)"));
        QCOMPARE(form.Label2->text(), QStringLiteral("potenza(kw)"));
        QCOMPARE(form.Label3->text(), QStringLiteral("energia 1 giorno(kwh) "));
        QCOMPARE(form.Label4->text(), QStringLiteral("energia 1 anno(kwh)"));
        QCOMPARE(form.Button1->text(), QStringLiteral("calcola"));
        for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
        for (QLineEdit* field : {form.Edit1, form.Edit2, form.Edit3, form.Edit4}) {
            QCOMPARE(field->maxLength(), std::numeric_limits<int>::max());
            QVERIFY(!field->isReadOnly());
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
            QVERIFY(field->hasFrame());
        }
        // autoDefault lets the button become the default one while it has the focus, and a new
        // form has not given it the focus yet. tabCyclesThroughTheFields checks the change itself.
        QVERIFY(form.Button1->autoDefault());
        QVERIFY(!form.Button1->isDefault());
    }

    void iconIsMainIcon() {
        const QImage image = eolica::MainIcon().pixmap(QSize(32, 32)).toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        // pixmap() may shrink a larger picture to the size asked for, so this makes sure that a 32
        // by 32 picture is really in the icon.
        QVERIFY(eolica::MainIcon().availableSizes().contains(QSize(32, 32)));
        // Every opaque pixel is one of the 16 colours of the standard palette.
        const QSet<QRgb> palette{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        QSet<QRgb> used;
        int transparent = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    ++transparent;
                    continue;
                }
                // Pixels are either fully transparent or fully opaque; a blended edge, as scaling
                // would leave, fails here.
                QCOMPARE(qAlpha(pixel), 255);
                // Dropping the alpha byte leaves 0xRRGGBB, the form in which the palette above is
                // written.
                used.insert(pixel & 0xFFFFFF);
            }
        }
        QVERIFY2(used.size() >= 6, "a picture, not a blank");
        QVERIFY(palette.contains(used));
        // Between 1 and 511 of the 1024 pixels may be transparent: the picture has a cut-out
        // background but fills more than half of the square.
        QVERIFY(transparent > 0 && transparent < 32 * 32 / 2);

        TForm1 form;
        QCOMPARE(QApplication::windowIcon().pixmap(QSize(32, 32)).toImage(), image);
        QCOMPARE(form.windowIcon().pixmap(QSize(32, 32)).toImage(), image);
    }

    void stateAtStart() {
        TForm1 form;
        ShowAndActivate(form);
        for (QLineEdit* field : {form.Edit1, form.Edit2, form.Edit3, form.Edit4}) {
            QVERIFY(field->text().isEmpty());
        }
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        QVERIFY(!form.Button1->isDefault());
    }

    // Focus starts on Edit1. Five steps lead round the ring and back to it, and the sixth shows
    // that the cycle goes on. Platforms report Shift+Tab either as Backtab or as Tab with the
    // modifier, so both have a row.
    void tabCyclesThroughTheFields_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("visited");
        const QStringList forward{"Edit2", "Button1", "Edit3", "Edit4", "Edit1", "Edit2"};
        const QStringList backward{"Edit4", "Edit3", "Button1", "Edit2", "Edit1", "Edit4"};
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << forward;
        QTest::newRow("Shift+Tab as Backtab")
            << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << backward;
        QTest::newRow("Shift+Tab") << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << backward;
    }
    void tabCyclesThroughTheFields() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, visited);
        TForm1 form;
        ShowAndActivate(form);
        for (const QString& name : visited) {
            // The key goes to the window and not to a widget, so Qt itself passes it to the
            // focused control and moves the focus as it would for a user.
            QTest::keyClick(form.windowHandle(), key, modifiers);
            QVERIFY(QApplication::focusWidget() != nullptr);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            // The button is drawn as the default button exactly while it has the focus.
            QCOMPARE(form.Button1->isDefault(), name == QStringLiteral("Button1"));
        }
    }

    void keyboardEntrySelectsTheWholeText() {
        TForm1 form;
        ShowAndActivate(form);
        // The empty third entry falls to Button1, which must receive no keys: a space, for one,
        // would press it. After five Tabs the focus is on Edit1 again.
        const QString texts[] = {"speed 12", "power", "", "a day", "a year"};
        // Focus goes Edit1, Edit2, Button1, Edit3, Edit4: type into each field.
        for (const QString& text : texts) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        }
        // In an empty field the selection and the text would be equal without anything being
        // selected, so the checks below need text in all four.
        for (QLineEdit* field : {form.Edit1, form.Edit2, form.Edit3, form.Edit4}) {
            QVERIFY(!field->text().isEmpty());
        }
        // A second round forward, then one backward: each field entered from
        // the keyboard has its whole text selected.
        for (int i = 0; i < 5; ++i) {
            // On Button1 the cast gives null and the step is skipped. Edit1 is checked first,
            // having just been entered by Tab from Edit4.
            if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                QCOMPARE(field->selectedText(), field->text());
            }
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        }
        // Here the key comes before the check, so the round visits Edit4, Edit3, Button1, Edit2
        // and Edit1 and ends on Edit1, as the mouse part expects.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                QCOMPARE(field->selectedText(), field->text());
            }
        }
        // Entered with the mouse, a field only places its cursor.
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        // Edit3 still holds text from the typing above, so an empty selection means the click did
        // not select it.
        QTest::mouseClick(form.Edit3, Qt::LeftButton, {}, QPoint(4, form.Edit3->height() / 2));
        QCOMPARE(QApplication::focusWidget(), form.Edit3);
        QVERIFY(form.Edit3->selectedText().isEmpty());
    }

    void fieldsHaveNoLengthLimit_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void fieldsHaveNoLengthLimit() {
        QFETCH(QString, name);
        TForm1 form;
        ShowAndActivate(form);
        auto* field = form.findChild<QLineEdit*>(name);
        QVERIFY(field != nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), field);
        // Longer than the 32767 characters a field takes by default.
        QString text;
        // The digits 0 to 9 repeat 4000 times, so text lost or moved in the middle shows up in the
        // comparison, not just a shorter length.
        for (int i = 0; i < 40000; ++i) {
            text += QChar(u'0' + i % 10);
        }
        QApplication::clipboard()->setText(text);
        // Pasting enters the text as user input, which a field cuts at its maximum length, and
        // brings all 40000 characters in one step.
        QTest::keyClick(form.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        // The length is compared first, so a truncated paste is reported as two numbers before the
        // long strings are compared.
        QCOMPARE(field->text().size(), text.size());
        QCOMPARE(field->text(), text);
    }

    // Runs the event loop as the program does; must stay the last test.
    void closingTheWindowEndsTheProgram() {
        TForm1 form;
        ShowAndActivate(form);
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        // exec() blocks, so the close is queued beforehand and runs once the loop has started.
        // With the form as context, the call is dropped if the form is gone by then.
        QTimer::singleShot(0, &form, [&form] { form.windowHandle()->close(); });
        // Returns only because closing the last window quits the application, with exit code 0. If
        // the window closed without that, the test would hang here instead of failing at once.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form.isVisible());
        QCOMPARE(lastWindowClosed.count(), 1);
    }
};

// Supplies main(): it creates the QApplication, then the test object, and runs the slots. The moc
// file included after it is needed because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(Unit1FormTest)
#include "Unit1FormTest.moc"

// SPDX-License-Identifier: MIT
// eolica-minimal-window: the comparison baseline of the window's start. The
// least Qt Widgets program with the same nine controls (four labels, four
// line edits, one button) at the same places, in the same design font loaded
// from the same file, ending right after the first frame.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "FirstFrame.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    window.setFont(font);
    window.setWindowTitle(QStringLiteral("calcolo energia eolica"));
    window.setFixedSize(300, 132);
    const struct {
        int x, y;
        const char* caption;
    } labels[] = {{88, 8, "velocità(km/h)"},
                  {88, 56, "potenza(kw)"},
                  {184, 8, "energia 1 giorno(kwh) "},
                  {184, 56, "energia 1 anno(kwh)"}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.caption), &window);
        label->move(l.x, l.y);
    }
    const int edits[][2] = {{88, 24}, {88, 72}, {184, 24}, {184, 72}};
    for (const auto& e : edits) {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(e[0], e[1], 65, 21);
    }
    auto* button = new QPushButton(QStringLiteral("calcola"), &window);
    button->setGeometry(8, 40, 75, 25);
    eolica::bench::QuitAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}

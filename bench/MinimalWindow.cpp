// SPDX-License-Identifier: MIT
// eolica-minimal-window: the comparison baseline of the window's start. The
// least Qt Widgets program with the same nine controls (four labels, four
// line edits, one button) at the same places, in the same design font loaded
// from the same file, ending right after the first frame. The form's table
// gives it the captions, the rectangles and the font.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string_view>

#include "Application.h"
#include "CodePage.h"
#include "FirstFrame.h"
#include "FormTable.h"

namespace {

QString FromCodePage(std::string_view text) { return QString::fromStdString(eolica::Cp1252ToUtf8(text)); }

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    QFontDatabase::addApplicationFont(QString::fromUtf8(eolica::kDesignFontFile));
    QFont font(FromCodePage(eolica::kFontFamily));
    font.setPixelSize(eolica::kDesignFontPixelSize);
    window.setFont(font);
    window.setWindowTitle(FromCodePage(eolica::kFormCaption));
    window.setFixedSize(eolica::kClientWidth, eolica::kClientHeight);
    // Labels take their own size from their text; the other controls their
    // rectangles.
    for (const eolica::FormControl& control : eolica::kFormControls) {
        const eolica::FormRect& r = control.rect;
        switch (control.kind) {
            case eolica::ControlKind::kLabel:
                (new QLabel(FromCodePage(control.caption), &window))->move(r.left, r.top);
                break;
            case eolica::ControlKind::kEdit:
                (new QLineEdit(&window))->setGeometry(r.left, r.top, r.width, r.height);
                break;
            case eolica::ControlKind::kButton:
                (new QPushButton(FromCodePage(control.caption), &window))->setGeometry(r.left, r.top, r.width, r.height);
                break;
        }
    }
    eolica::bench::QuitAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}

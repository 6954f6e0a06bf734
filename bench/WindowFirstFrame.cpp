// SPDX-License-Identifier: MIT
// eolica-first-frame: the calculator window's start, exactly as the eolica
// program does it (scaling off, application object, title and icon, Form1,
// show), ending right after the first frame. Times the window's start from
// outside.
#include <QApplication>

#include "Application.h"
#include "FirstFrame.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    eolica::KeepToolkitScalingOff();
    QApplication application(argc, argv);
    eolica::SetUpApplication();
    TForm1 Form1;
    eolica::bench::QuitAfterFirstPaint(Form1);
    Form1.show();
    return QApplication::exec();
}

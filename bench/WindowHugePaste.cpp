// SPDX-License-Identifier: MIT
// eolica-huge-paste [MEGABYTES...]: the calculator window with a huge text
// pasted into its speed field. For each size (default 1 and 10), a text of
// that many million characters (zeros, then "36") goes to the clipboard
// and is pasted into Edit1 with Ctrl+V; then calcola is pressed, one
// character is typed at the end, the field is drawn, and the window's
// events are handled. Prints the wall time of each step and the process's
// peak resident memory (VmHWM) against the size of the text, and checks
// that the press gave the results of 36 km/h.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Application.h"
#include "Unit1.h"

namespace {

// The process's peak resident memory in MiB, from /proc/self/status.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return -1;
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Milliseconds taken by step, with the window's pending events handled.
template <typename Step>
double Millis(Step step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    eolica::SetUpApplication();
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 10};
    int status = 0;
    for (const int megabytes : sizes) {
        TForm1 Form1;
        Form1.show();
        QApplication::processEvents();
        const double before = PeakMiB();
        const qsizetype length = static_cast<qsizetype>(megabytes) * 1'000'000;
        QApplication::clipboard()->setText(QString(length - 2, u'0') + QStringLiteral("36"));
        Form1.Edit1->setFocus();
        const double paste = Millis([&] { Key(Form1.Edit1, Qt::Key_V, Qt::ControlModifier); });
        const double press = Millis([&] { Form1.Button1->click(); });
        const bool right = Form1.Edit1->text().size() == length && Form1.Edit2->text() == QStringLiteral("0.50") &&
                           Form1.Edit4->text() == QStringLiteral("4380.00");
        const double type = Millis([&] { Key(Form1.Edit1, Qt::Key_0, Qt::NoModifier, QStringLiteral("0")); });
        const double draw = Millis([&] { Form1.Edit1->repaint(); });
        std::printf("%3d million characters: paste %8.1f ms, press %8.1f ms, typing %6.1f ms, drawing %6.1f ms; "
                    "peak memory %6.1f MiB (%5.1f before), %.1f times the text's %d MB%s\n",
                    megabytes, paste, press, type, draw, PeakMiB(), before, (PeakMiB() - before) / megabytes,
                    megabytes, right ? "" : "; WRONG RESULT");
        if (!right) status = 1;
        QApplication::clipboard()->clear();
    }
    return status;
}

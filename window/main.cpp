// SPDX-License-Identifier: MIT
// The program's entry: the application object, the window Form1 and the
// event loop. Closing the window ends the loop with exit code 0. The one
// argument read is --version, which prints the version and exits without
// opening a window; any other argument is ignored.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "Application.h"
#include "Unit1.h"
#include "eolica/Version.h"

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("eolica %s\n", eolica::kVersion);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    eolica::KeepToolkitScalingOff();
    QApplication application(argc, argv);
    eolica::SetUpApplication();
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

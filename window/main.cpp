// The program's entry: the application object, the window Form1 and the
// event loop. Closing the window ends the loop with exit code 0.
#include <QApplication>

#include "Application.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    eolica::SetUpApplication();
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

// SPDX-License-Identifier: MIT
// The Win32 program's entry: the application's window (title, icon,
// taskbar entry), the calculator window Form1 and the event loop. Closing
// the window ends the loop with exit code 0. The command line is not read.
#include <exception>
#include <string>

#include "Application.h"
#include "FormTable.h"
#include "Unit1.h"

namespace {

// The screen's logical density in dots per inch, as this program (which
// declares itself aware of it) sees it.
int ScreenDensity() {
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density > 0 ? density : 96;
}

bool Minimised(int command) {
    return command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE ||
           command == SW_FORCEMINIMIZE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int command) {
    try {
        const HWND application =
            eolica::CreateApplicationWindow(instance, eolica::ApplicationTitleOfThisProgram());
        TForm1 Form1(instance, application, ScreenDensity());
        eolica::SetApplicationMainWindow(application, Form1.Handle());
        if (Minimised(command)) {
            // Minimised to the taskbar entry; restoring it shows the window.
            ShowWindow(application, SW_SHOWMINNOACTIVE);
        } else {
            ShowWindow(application, SW_SHOWNA);
            Form1.Show(command == SW_SHOWMAXIMIZED || command == SW_MAXIMIZE ? SW_SHOWMAXIMIZED
                                                                             : SW_SHOWNORMAL);
        }
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!Form1.PreTranslateMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        DestroyWindow(application);
        return 0;
    } catch (const std::exception& error) {
        MessageBoxA(nullptr, error.what(), std::string(eolica::kApplicationName).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
}

// SPDX-License-Identifier: MIT
#include "Application.h"

#include <stdexcept>
#include <string>

#include "CodePage.h"
#include "FormTable.h"
#include "WideText.h"

namespace {

// The window the application's window owns, among its extra bytes.
constexpr int kFormOffset = 0;

HWND OwnedForm(HWND application) {
    return reinterpret_cast<HWND>(GetWindowLongPtrW(application, kFormOffset));
}

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND form = OwnedForm(window);
    switch (message) {
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    // The taskbar entry minimised: the calculator window goes
                    // with it.
                    if (form != nullptr) ShowWindow(form, SW_HIDE);
                    break;
                case SC_RESTORE: {
                    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
                    if (form != nullptr) {
                        ShowWindow(form, SW_SHOW);
                        SetForegroundWindow(form);
                    }
                    return result;
                }
                case SC_CLOSE:
                    if (form != nullptr) PostMessageW(form, WM_CLOSE, 0, 0);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_ACTIVATE:
            // Activated through its taskbar entry: the activation goes on to
            // the calculator window, unless a box has it disabled.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && form != nullptr &&
                IsWindowVisible(form) && IsWindowEnabled(form)) {
                SetActiveWindow(form);
                return 0;
            }
            break;
        case WM_CLOSE:
            if (form != nullptr) PostMessageW(form, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

char32_t SystemLower(char32_t c) {
    if (c > 0xFFFF) {
        // The system's mapping works on single UTF-16 units; characters
        // beyond the basic plane stay as they are.
        return c;
    }
    wchar_t unit[2] = {static_cast<wchar_t>(c), L'\0'};
    CharLowerBuffW(unit, 1);
    return static_cast<char32_t>(unit[0]);
}

}  // namespace

namespace eolica {

std::wstring ApplicationTitleOfThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // UTF-16 to code points, so that the length limit counts characters.
    std::u32string points;
    for (std::size_t i = 0; i < path.size();) points += TakeUtf16(std::wstring_view(path), i);
    const std::u32string title = ApplicationTitle(points, U"\\/", SystemLower);
    std::wstring wide;
    for (const char32_t c : title) AppendUtf16(wide, c);
    return wide;
}

HWND CreateApplicationWindow(HINSTANCE instance, const std::wstring& title) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ApplicationProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.lpszClassName = kApplicationClassName;
    RegisterClassExW(&windowClass);
    // No caption and no size: nothing of it shows but its taskbar entry.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND window = CreateWindowExW(0, kApplicationClassName, title.c_str(),
                                  WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                                  0, 0, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error("the application's window could not be created");
    }
    // The taskbar entry shows the window's own icons.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIcon));
    return window;
}

void SetApplicationMainWindow(HWND application, HWND form) {
    SetWindowLongPtrW(application, kFormOffset, reinterpret_cast<LONG_PTR>(form));
}

void ReportError(HWND application, HWND form, const std::exception& error) {
    ReleaseCapture();
    const std::wstring text = Cp1252ToWide(ErrorReportText(error.what()));
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(application)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(application, caption.data(), static_cast<int>(caption.size()))));
    const BOOL wasEnabled = IsWindowEnabled(form);
    EnableWindow(form, FALSE);
    MessageBoxW(application, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    if (wasEnabled) {
        EnableWindow(form, TRUE);
        SetActiveWindow(form);
    }
}

}  // namespace eolica

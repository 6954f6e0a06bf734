// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "Application.h"
#include "FormTable.h"
#include "WideText.h"

namespace {

// A window of the dialog class: DefDlgProcW keeps its data in these bytes.
constexpr int kDialogExtraBytes = DLGWINDOWEXTRA + static_cast<int>(sizeof(LONG_PTR));
// Where the TForm1 object lives among the window's extra bytes.
constexpr int kObjectOffset = DLGWINDOWEXTRA;

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefDlgProcW;  // replaced per window once created
    windowClass.cbWndExtra = kDialogExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = eolica::kFormClassName;
    RegisterClassExW(&windowClass);  // a second registration fails harmlessly
}

std::wstring WindowText(HWND window) {
    const auto length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = static_cast<int>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return text;
}

bool ModifierHeld() {
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

// The size of the text in the font, in pixels, as a static control draws
// it on one line.
SIZE TextExtent(HFONT font, const std::wstring& text) {
    HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size;
}

// Each control of the form's table, by name, and the member that holds it.
const std::array<std::pair<std::string_view, HWND TForm1::*>, 9> kMembers{{
    {"Label1", &TForm1::Label1},
    {"Label2", &TForm1::Label2},
    {"Label3", &TForm1::Label3},
    {"Label4", &TForm1::Label4},
    {"Edit1", &TForm1::Edit1},
    {"Edit2", &TForm1::Edit2},
    {"Button1", &TForm1::Button1},
    {"Edit3", &TForm1::Edit3},
    {"Edit4", &TForm1::Edit4},
}};

}  // namespace

TForm1::TForm1(HINSTANCE instance, HWND owner, int density) : owner_(owner) {
    RegisterFormClass(instance);
    const std::wstring family = eolica::Cp1252ToWide(eolica::kFontFamily);
    font_.reset(CreateFontW(-eolica::ScaledFontPixelSize(density), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
    if (!font_) {
        throw std::runtime_error("the calculator window's font could not be created");
    }
    const int textHeight = static_cast<int>(TextExtent(font_.get(), L"0").cy);

    // The frame around a client area of the form's size, its corner at the
    // design position.
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, eolica::ScaleToTextHeight(eolica::kClientWidth, textHeight),
               eolica::ScaleToTextHeight(eolica::kClientHeight, textHeight)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const std::wstring caption = eolica::Cp1252ToWide(eolica::kFormCaption);
    handle_ = CreateWindowExW(kExStyle, eolica::kFormClassName, caption.c_str(), kStyle,
                              eolica::kFormLeft, eolica::kFormTop, frame.right - frame.left,
                              frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    if (handle_ == nullptr) {
        throw std::runtime_error("the calculator window could not be created");
    }
    SetWindowLongPtrW(handle_, kObjectOffset, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm1::WindowProc));
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    // A failure after this point takes the window with it; with no object
    // to handle its messages, its destruction asks for no end of the
    // program.
    const auto fail = [this](const char* message) {
        SetWindowLongPtrW(handle_, kObjectOffset, 0);
        DestroyWindow(handle_);
        throw std::runtime_error(message);
    };
    const auto indexOf = [](const eolica::FormControl* control) {
        return static_cast<std::size_t>(control - eolica::kFormControls.data());
    };
    std::array<HWND, eolica::kFormControls.size()> created{};
    for (const eolica::FormControl* control : eolica::ReadingOrder()) {
        const wchar_t* windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        const std::wstring text = eolica::Cp1252ToWide(control->caption);
        eolica::FormRect r = eolica::ScaleToTextHeight(control->rect, textHeight);
        switch (control->kind) {
            case eolica::ControlKind::kLabel: {
                style |= SS_LEFT | SS_NOPREFIX;
                // A label sizes itself to its caption: with no border the
                // static control draws the text at its corner, nothing more.
                const SIZE size = TextExtent(font_.get(), text);
                r.width = static_cast<int>(size.cx);
                r.height = static_cast<int>(size.cy);
                break;
            }
            case eolica::ControlKind::kEdit:
                windowClass = L"EDIT";
                style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
                exStyle = WS_EX_CLIENTEDGE;
                break;
            case eolica::ControlKind::kButton:
                windowClass = L"BUTTON";
                style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
                break;
        }
        const std::size_t index = indexOf(control);
        HWND child = CreateWindowExW(
            exStyle, windowClass, text.c_str(), style, r.left, r.top, r.width, r.height, handle_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(eolica::FormControlId(index))), instance,
            nullptr);
        if (child == nullptr) {
            fail("a control of the calculator window could not be created");
        }
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        if (control->kind == eolica::ControlKind::kEdit) {
            // No length limit: 0 asks for the largest the field can hold.
            SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
        }
        created[index] = child;
    }
    for (const auto& [name, member] : kMembers) {
        const eolica::FormControl* control = eolica::FindFormControl(name);
        if (control != nullptr) {
            this->*member = created[indexOf(control)];
        } else {
            fail("a control of the calculator window is not in the form's table");
        }
    }
}

TForm1::~TForm1() {
    if (IsWindow(handle_)) {
        DestroyWindow(handle_);
    }
}

void TForm1::Show(int command) {
    ShowWindow(handle_, command);
    SetForegroundWindow(handle_);
}

bool TForm1::IsOwnMessage(const MSG& message) const {
    return message.hwnd == handle_ || IsChild(handle_, message.hwnd);
}

bool TForm1::PreTranslateMessage(MSG& message) {
    if (!IsOwnMessage(message)) {
        return false;
    }
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (keyDown && message.wParam == VK_RETURN) {
        // Enter presses the button only while it has the focus, and only
        // with no modifier; in a field it does nothing at all.
        if (message.message == WM_KEYDOWN && GetFocus() == Button1 && !ModifierHeld()) {
            SendMessageW(Button1, BM_CLICK, 0, 0);
        }
        return true;
    }
    return IsDialogMessageW(handle_, &message) != FALSE;
}

std::string TForm1::Edit1Text() { return eolica::WideToCp1252(WindowText(Edit1)); }

void TForm1::ShowWarning(const std::string& message) {
    const std::wstring text = eolica::Cp1252ToWide(message);
    const std::wstring caption = eolica::Cp1252ToWide(eolica::kWarningCaption);
    MessageBoxW(handle_, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void TForm1::SetEdit2Text(const std::string& text) {
    SetWindowTextW(Edit2, eolica::Cp1252ToWide(text).c_str());
}

void TForm1::SetEdit3Text(const std::string& text) {
    SetWindowTextW(Edit3, eolica::Cp1252ToWide(text).c_str());
}

void TForm1::SetEdit4Text(const std::string& text) {
    SetWindowTextW(Edit4, eolica::Cp1252ToWide(text).c_str());
}

void TForm1::Button1Click() {
    try {
        eolica::Button1Click(*this);
    } catch (const std::exception& error) {
        eolica::ReportError(owner_, handle_, error);
    }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, kObjectOffset));
    if (form == nullptr) {
        return DefDlgProcW(window, message, wParam, lParam);
    }
    // Nothing may unwind into the system's frames: an error the handler
    // did not report itself is reported here, and a failure of the report
    // (memory exhausted) ends the message quietly.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        try {
            eolica::ReportError(form->owner_, window, error);
        } catch (...) {
        }
    } catch (...) {
    }
    return 0;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const auto control = reinterpret_cast<HWND>(lParam);
            const UINT code = HIWORD(wParam);
            if (control != nullptr && (code == EN_SETFOCUS || code == BN_SETFOCUS)) {
                lastFocus_ = control;
            }
            if (control == Button1 && code == BN_CLICKED) {
                Button1Click();
            }
            // IDOK from Enter and IDCANCEL from Esc: nothing.
            return 0;
        }
        case WM_ACTIVATE:
            // The focus back to the control that last had it, Edit1 the
            // first time; nothing while minimised.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
                SetFocus(lastFocus_ != nullptr ? lastFocus_ : Edit1);
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(handle_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefDlgProcW(handle_, message, wParam, lParam);
    }
}

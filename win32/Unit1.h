// SPDX-License-Identifier: MIT
// The calculator window in plain Win32: the form's nine controls as real
// system controls (static captions, edit fields, a push button) placed
// from the form library's table, over the wind energy calculation.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "WindEnergy.h"

namespace eolica {

/// The control id of the form's control at index in kFormControls: 100 +
/// index. Tests find the controls of a running window with GetDlgItem.
/// Example: FormControlId(6), Button1, is 106.
constexpr int FormControlId(std::size_t index) { return 100 + static_cast<int>(index); }

/// The window class of the calculator window; its caption is kFormCaption.
inline constexpr const wchar_t* kFormClassName = L"TForm1";

}  // namespace eolica

/// The program's only window, Form1: a fixed-size tool window with a close
/// box only, owned by the application's window (which carries the taskbar
/// entry). It behaves as a dialog: Tab and Shift+Tab move round Edit1,
/// Edit2, Button1, Edit3, Edit4, selecting a field's whole text; Enter
/// presses Button1 only while it has the focus and no Shift, Ctrl or Alt is
/// held; Esc does nothing. On every activation the focus returns to the
/// control that last had it (Edit1 the first time). Texts cross between the
/// fields and the calculation as Windows-1252 bytes, converted here.
///
/// Example:
///     TForm1 Form1(instance, application, 96);
///     Form1.Show(SW_SHOWNORMAL);   // at 326,212, focus in Edit1
///     // "36" in Edit1, "calcola" pressed: Edit2 "0.50", Edit3 "12.00", Edit4 "4380.00"
class TForm1 final : public eolica::CalculatorWindow {
public:
    /// Creates the window, hidden, owned by owner, laid out for a screen of
    /// the given density (logical dots per inch): the font "MS Sans Serif"
    /// of pixel size ScaledFontPixelSize(density); if the text "0" in it is
    /// not 13 pixels high, every position, the fields' and the button's
    /// sizes and the client size scaled by height / 13. Each label is as
    /// large as its caption in the font obtained, so it shows whole on one
    /// line at every density and with any font the system gives instead.
    /// The controls are created so that each label comes just before the
    /// field it captions (the name the system gives the field) and the
    /// fields and the button come in the form's tab order. The frame's
    /// position is 326,212 whatever the density. The owner also owns the
    /// overflow error box. Throws std::runtime_error when the system
    /// refuses to create the window or a control; nothing created is left.
    TForm1(HINSTANCE instance, HWND owner, int density);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    /// The window's handle.
    HWND Handle() const { return handle_; }

    /// Shows the window with a ShowWindow command (SW_SHOWNORMAL,
    /// SW_SHOWMAXIMIZED ...) and brings it to the front.
    void Show(int command);

    /// Handles the keys the window treats itself (Enter, Tab, Esc) when the
    /// message is for the window or one of its controls; true when the
    /// message was handled and must not be dispatched.
    /// Example: Enter in Edit1 gives true and runs nothing.
    bool PreTranslateMessage(MSG& message);

    // The calculation's window operations. The texts cross as
    // Windows-1252: a character of a field the code page cannot hold is
    // read as "?" ("velocità" gives "velocit\xE0"); the warning box is
    // captioned kWarningCaption.
    std::string Edit1Text() override;
    void ShowWarning(const std::string& message) override;
    void SetEdit2Text(const std::string& text) override;
    void SetEdit3Text(const std::string& text) override;
    void SetEdit4Text(const std::string& text) override;

    /// The click of Button1: runs the calculation. An error thrown by it
    /// ends here and goes to the application's error report; nothing
    /// unwinds into the system's frames.
    /// Example: with "1e20" in Edit1 the box "Floating point overflow."
    /// appears and every field keeps its text.
    void Button1Click();

    // The controls, each bound to the form table's control of its name.
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND Edit1 = nullptr;
    HWND Edit2 = nullptr;
    HWND Button1 = nullptr;
    HWND Edit3 = nullptr;
    HWND Edit4 = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsOwnMessage(const MSG& message) const;

    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    // The font outlives the window that uses it: it is released after the
    // destructor, or when the constructor throws, after the window is gone.
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
    HWND handle_ = nullptr;
    HWND owner_ = nullptr;
    // The control that last had the focus, given it back on activation.
    HWND lastFocus_ = nullptr;
};

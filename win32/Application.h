// SPDX-License-Identifier: MIT
// The application's part of the Win32 program: its title and icon, the
// hidden window that carries its taskbar entry, the report of an error that
// left an event handler, and the event loop.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <exception>
#include <string>

namespace eolica {

/// The window class of the application's window.
inline constexpr const wchar_t* kApplicationClassName = L"EolicaApplication";

/// The application's title: ApplicationTitle of the form library for this
/// program's file (GetModuleFileNameW, "\" and "/" between folders, lower
/// case by the system's mapping).
/// Example: started as C:\Programmi\Eolica\EOLICA.EXE, "Eolica".
std::wstring ApplicationTitleOfThisProgram();

/// Creates the application's window: never seen itself (no size), it holds
/// the title and the icon MAINICON and is the taskbar entry, which it keeps
/// when the calculator window it owns is a tool window. Minimised from the
/// taskbar it hides the window it owns; restored, it shows it again; closed
/// from the taskbar, it closes it. Throws std::runtime_error on failure.
/// Example: CreateApplicationWindow(instance, L"eolica").
HWND CreateApplicationWindow(HINSTANCE instance, const std::wstring& title);

/// Tells the application's window which window it owns and forwards to:
/// its activation, restoring and closing go on to form.
/// Example: SetApplicationMainWindow(application, Form1.Handle()).
void SetApplicationMainWindow(HWND application, HWND form);

/// The application's report of an error that left an event handler:
/// releases the mouse capture, then shows a modal box owned by the
/// application's window, captioned with its title, with the stop icon, one
/// OK button and the text ErrorReportText(error.what()) read as
/// Windows-1252; form is disabled while the box is open and active again
/// afterwards. Returns when the box is closed.
/// Example: an EOverflow gives the box "Floating point overflow.".
void ReportError(HWND application, HWND form, const std::exception& error);

}  // namespace eolica

// The application object's part of the program: its title and icon, the
// modal message boxes, and the report of an error that left an event
// handler.
#pragma once

#include <QIcon>
#include <QMessageBox>
#include <QString>

#include <exception>

namespace eolica {

/// Gives the running application its title (ApplicationTitle of the
/// program file, kept as the application name) and its icon MAINICON.
/// Call once, after the QApplication exists and before any window is
/// shown. The title is not the display name, so window captions are shown
/// exactly as set, with nothing appended.
///
/// Example: started as /usr/bin/eolica, QCoreApplication::applicationName()
/// is "eolica" afterwards.
void SetUpApplication();

/// The icon MAINICON: one 32 × 32 picture in 16 colours of a small wind
/// turbine, embedded in the program. Needs a QGuiApplication.
///
/// Example: MainIcon().availableSizes() is {QSize(32, 32)}.
QIcon MainIcon();

/// Shows an application-modal message box centred on the screen with the
/// given icon, caption and plain text and one button "OK", which is both
/// the default and the escape button (Enter, Esc and the close box all
/// close it). Returns when the box has been closed, with the window that
/// was active before it active again.
///
/// Example: ShowMessageBox(QMessageBox::Warning, "Warning", "...").
void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text);

/// The application's report of an error that left an event handler:
/// releases any mouse grab and shows a box captioned with the application
/// title, with the critical icon and the text ErrorReportText(error.what())
/// (the message read as Windows-1252). Returns when the box is closed; the
/// program goes on.
///
/// Example: an EOverflow gives the box "Floating point overflow.".
void ReportError(const std::exception& error);

}  // namespace eolica

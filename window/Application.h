// SPDX-License-Identifier: MIT
// The application object's part of the program: its title and icon, the
// modal message boxes, and the report of an error that left an event
// handler.
#pragma once

#include <QIcon>
#include <QMessageBox>
#include <QString>

#include <exception>

namespace eolica {

/// The file of the window's design font, "MS Sans Serif" with text height
/// 13 at 11 pixels (Debian package fonts-wine). It is not in the font
/// system's paths; LoadDesignFont adds it to the application.
inline constexpr const char* kDesignFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

/// Turns the toolkit's own scaling for high-density screens off, so that the
/// window's layout follows the text height alone and its screen position
/// stays in screen pixels. Call before the QApplication is created; it sets
/// QT_ENABLE_HIGHDPI_SCALING=0 and clears QT_SCALE_FACTOR and
/// QT_SCREEN_SCALE_FACTORS for this process. The screen's logical density
/// (Xft.dpi, QT_FONT_DPI) still reaches QScreen::logicalDotsPerInch().
///
/// Example: KeepToolkitScalingOff(); QApplication app(argc, argv);
/// on a 144-dpi screen, app.devicePixelRatio() is then 1.
void KeepToolkitScalingOff();

/// Adds kDesignFontFile to the application's fonts, once; true when the file
/// was loaded and gives the family "MS Sans Serif", false when it is
/// missing or unreadable (the window then uses its stand-in). Needs a
/// QGuiApplication.
///
/// Example: with fonts-wine installed, LoadDesignFont() is true.
bool LoadDesignFont();

/// Gives the running application its title (ApplicationTitle of the
/// program file, kept as the application name), its icon MAINICON and the
/// toolkit's built-in "Windows" style, which the window and the message
/// boxes then use: sunken 3D field borders, classic push buttons.
/// Call once, after the QApplication exists and before any window is
/// shown. The title is not the display name, so window captions are shown
/// exactly as set, with nothing appended.
///
/// Example: started as /usr/bin/eolica, QCoreApplication::applicationName()
/// is "eolica" and QApplication::style()->name() "windows" afterwards.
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

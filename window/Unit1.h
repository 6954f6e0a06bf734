// SPDX-License-Identifier: MIT
// The calculator window: the speed field, the three result fields, their
// captions and the button, placed from the form's table (FormTable.h).
#pragma once

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <string>
#include <string_view>

#include "FormTable.h"
#include "WindEnergy.h"

class QEvent;
class QObject;

/// The program's only window, Form1. Its nine controls are made from the
/// form's table (kFormControls), in the table's order, each with its name,
/// kind, rectangle, caption and place in the tab order; the public members
/// Edit1 … Label4 are bound to them by name. Each field's accessible name
/// is the caption of the label that captions it (CaptionedField), so that a
/// screen reader names it. It provides the calculation's window operations
/// (CalculatorWindow, WindEnergy.h); texts cross between the fields and
/// the calculation as Windows-1252 bytes, converted here and nowhere else:
/// a character the code page cannot hold reads as "?", and a result field
/// shows the start of a text longer than itself.
///
/// Example:
///     TForm1 Form1;
///     Form1.show();            // focus in Edit1
///     // type "36", press Button1: Edit2 "0.50", Edit3 "12.00", Edit4 "4380.00"
class TForm1 : public QWidget, public eolica::CalculatorWindow {
    Q_OBJECT

public:
    /// Where the window's frame opens, in screen pixels; never scaled.
    static constexpr QPoint kDesignPosition{eolica::kFormLeft, eolica::kFormTop};

    /// The window's font for a screen of the given density (logical dots
    /// per inch): pixel size ScaledFontPixelSize(density), normal weight, not
    /// italic. At the design size 11 it is "MS Sans Serif" from
    /// kDesignFontFile when LoadDesignFont() succeeds (text height 13, no
    /// scaling). Otherwise it is the stand-in "Liberation Sans" (or "Arimo",
    /// "Arial"; failing those the system's fallback), which scales to any
    /// size: the design font's file holds bitmaps that the toolkit shows at
    /// text height 13 whatever size is asked for.
    ///
    /// Example: DesignFont(96) is "MS Sans Serif" 11 px with fonts-wine
    /// installed; DesignFont(144) is "Liberation Sans" 17 px.
    static QFont DesignFont(int density);

    /// DesignFont for the logical density of the primary screen.
    /// Example: on a 96-dpi screen, DesignFont().pixelSize() is 11.
    static QFont DesignFont();

    /// Builds the window from the form's table with the given font (tests
    /// pass another one). If the height of the text "0" in that font is not
    /// 13, every control's position and size and the client size are scaled
    /// by height / 13 (ScaleToTextHeight); the labels then size themselves
    /// to their captions. The window is fixed in size, has a close box only,
    /// fills its background with the palette's button colour (the fields
    /// keep the base colour), ties each caption to its field as buddy and
    /// accessible name, and gives the focus to Edit1 when first activated.
    explicit TForm1(const QFont& font = DesignFont(), QWidget* parent = nullptr);
    ~TForm1() override;

    std::string Edit1Text() override;
    void ShowWarning(const std::string& message) override;
    void SetEdit2Text(const std::string& text) override;
    void SetEdit3Text(const std::string& text) override;
    void SetEdit4Text(const std::string& text) override;

    /// The click of Button1: runs the calculation. An error thrown by it
    /// (EOverflow or any other std::exception) ends here and goes to the
    /// application's error report; nothing unwinds into the event loop.
    /// Example: with "1e20" in Edit1 the box "Floating point overflow."
    /// appears and every field keeps its text.
    void Button1Click();

private:
    // The controls in the table's order, made before the members below are
    // bound to them; children of this window, which owns them.
    std::array<QWidget*, eolica::kFormControls.size()> controls_;

    // The control of the table named name, as the member's type T.
    template <typename T>
    T* Control(std::string_view name) const;

public:
    // The controls, bound by name.
    QLineEdit* const Edit1;
    QLabel* const Label1;
    QLineEdit* const Edit2;
    QLabel* const Label2;
    QPushButton* const Button1;
    QLineEdit* const Edit3;
    QLineEdit* const Edit4;
    QLabel* const Label3;
    QLabel* const Label4;

protected:
    /// Keeps Enter and Return with Shift, Ctrl or Alt from clicking Button1.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

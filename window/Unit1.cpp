// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QStringList>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "Application.h"
#include "CodePage.h"
#include "FormRules.h"
#include "TextField.h"

namespace {

QString FromCodePage(std::string_view text) {
    return QString::fromStdString(eolica::Cp1252ToUtf8(text));
}

void SetResultText(QLineEdit& field, const std::string& text) {
    field.setText(FromCodePage(text));
    field.setCursorPosition(0);
}

QRect ToQRect(const eolica::FormRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

// One control of the table, a child of parent; the window places it.
QWidget* CreateControl(const eolica::FormControl& control, QWidget* parent) {
    const QString caption = FromCodePage(control.caption);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case eolica::ControlKind::kLabel:
            widget = new QLabel(caption, parent);
            widget->setFocusPolicy(Qt::NoFocus);
            break;
        case eolica::ControlKind::kEdit: {
            widget = new TextField(caption, parent);
            break;
        }
        case eolica::ControlKind::kButton: {
            // Drawn as the default button while it has the focus, and
            // pressed by Enter then.
            auto* button = new QPushButton(caption, parent);
            button->setAutoDefault(true);
            button->setDefault(false);
            widget = button;
            break;
        }
    }
    widget->setObjectName(QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size())));
    return widget;
}

}  // namespace

QFont TForm1::DesignFont(int density) {
    const int pixelSize = eolica::ScaledFontPixelSize(density);
    const bool designFont = pixelSize == eolica::kDesignFontPixelSize && eolica::LoadDesignFont();
    // The stand-in's alternatives share its widths; failing all of them, the
    // system's own choice.
    QStringList families;
    if (designFont) {
        families << FromCodePage(eolica::kFontFamily);
    } else {
        for (const std::string_view family : eolica::kStandInFontFamilies) families << FromCodePage(family);
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont TForm1::DesignFont() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double density = screen != nullptr ? screen->logicalDotsPerInch() : eolica::kDesignDensity;
    return DesignFont(static_cast<int>(density + 0.5));
}

template <typename T>
T* TForm1::Control(std::string_view name) const {
    const eolica::FormControl* control = eolica::FindFormControl(name);
    T* widget = control == nullptr
                    ? nullptr
                    : qobject_cast<T*>(controls_[static_cast<std::size_t>(control - eolica::kFormControls.data())]);
    if (widget == nullptr) {
        throw std::logic_error("the form has no control " + std::string(name) + " of that kind");
    }
    return widget;
}

TForm1::TForm1(const QFont& font, QWidget* parent)
    : QWidget(parent),
      controls_([this] {
          // Created in reading order, as every window creates them: a
          // screen reader takes the children in that order. Held at their
          // places in the table.
          std::array<QWidget*, eolica::kFormControls.size()> controls{};
          for (const eolica::FormControl* control : eolica::ReadingOrder()) {
              controls[static_cast<std::size_t>(control - eolica::kFormControls.data())] =
                  CreateControl(*control, this);
          }
          return controls;
      }()),
      Edit1(Control<QLineEdit>("Edit1")),
      Label1(Control<QLabel>("Label1")),
      Edit2(Control<QLineEdit>("Edit2")),
      Label2(Control<QLabel>("Label2")),
      Button1(Control<QPushButton>("Button1")),
      Edit3(Control<QLineEdit>("Edit3")),
      Edit4(Control<QLineEdit>("Edit4")),
      Label3(Control<QLabel>("Label3")),
      Label4(Control<QLabel>("Label4")) {
    setObjectName(FromCodePage(eolica::kFormName));
    setWindowTitle(FromCodePage(eolica::kFormCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(font);
    // The window in the button-face colour; the labels are drawn on it and
    // the fields keep the base colour.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // Each caption names the field it captions for screen readers; the
    // trailing blank of a caption is no part of the name.
    for (const eolica::FormControl& control : eolica::kFormControls) {
        if (control.kind != eolica::ControlKind::kLabel) continue;
        auto* label = Control<QLabel>(control.name);
        auto* field = Control<QLineEdit>(eolica::CaptionedField(control.name));
        label->setBuddy(field);
        field->setAccessibleName(label->text().trimmed());
    }

    // The table holds the design geometry, laid out for a text height of 13.
    const int textHeight = fontMetrics().height();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        controls_[i]->setGeometry(ToQRect(eolica::ScaleToTextHeight(eolica::kFormControls[i].rect, textHeight)));
        if (auto* label = qobject_cast<QLabel*>(controls_[i])) label->adjustSize();
    }
    setFixedSize(eolica::ScaleToTextHeight(eolica::kClientWidth, textHeight),
                 eolica::ScaleToTextHeight(eolica::kClientHeight, textHeight));
    move(kDesignPosition);

    // Tab and Shift+Tab in the table's tab order.
    const std::vector<const eolica::FormControl*> tabStops = eolica::TabStops();
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        setTabOrder(Control<QWidget>(tabStops[i - 1]->name), Control<QWidget>(tabStops[i]->name));
    }

    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

std::string TForm1::Edit1Text() {
    return eolica::Utf8ToCp1252(Edit1->text().toStdString());
}

void TForm1::ShowWarning(const std::string& message) {
    eolica::ShowMessageBox(QMessageBox::Warning, FromCodePage(eolica::kWarningCaption), FromCodePage(message));
}

void TForm1::SetEdit2Text(const std::string& text) { SetResultText(*Edit2, text); }

void TForm1::SetEdit3Text(const std::string& text) { SetResultText(*Edit3, text); }

void TForm1::SetEdit4Text(const std::string& text) { SetResultText(*Edit4, text); }

void TForm1::Button1Click() {
    try {
        eolica::Button1Click(*this);
    } catch (const std::exception& error) {
        eolica::ReportError(error);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Button1 &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

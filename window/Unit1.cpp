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

#include <initializer_list>
#include <utility>

#include "Application.h"
#include "CodePage.h"
#include "FormRules.h"
#include "ui_Unit1.h"

namespace {

QString FromCodePage(const std::string& text) {
    return QString::fromStdString(eolica::Cp1252ToUtf8(text));
}

void SetResultText(QLineEdit& field, const std::string& text) {
    field.setText(FromCodePage(text));
    field.setCursorPosition(0);
}

QRect ScaledRect(const QRect& rect, int textHeight) {
    return {eolica::ScaleToTextHeight(rect.x(), textHeight),
            eolica::ScaleToTextHeight(rect.y(), textHeight),
            eolica::ScaleToTextHeight(rect.width(), textHeight),
            eolica::ScaleToTextHeight(rect.height(), textHeight)};
}

}  // namespace

QFont TForm1::DesignFont(int density) {
    const int pixelSize = eolica::ScaledFontPixelSize(density);
    const bool designFont = pixelSize == eolica::kDesignFontPixelSize && eolica::LoadDesignFont();
    // The stand-in's alternatives share its widths; failing all of them, the
    // system's own choice.
    QFont font;
    font.setFamilies(designFont ? QStringList{QStringLiteral("MS Sans Serif")}
                                : QStringList{QStringLiteral("Liberation Sans"),
                                              QStringLiteral("Arimo"), QStringLiteral("Arial")});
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

TForm1::TForm1(const QFont& font, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      Edit1(ui_->Edit1),
      Label1(ui_->Label1),
      Edit2(ui_->Edit2),
      Label2(ui_->Label2),
      Button1(ui_->Button1),
      Edit3(ui_->Edit3),
      Edit4(ui_->Edit4),
      Label3(ui_->Label3),
      Label4(ui_->Label4) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(font);
    // The window in the button-face colour; the labels are drawn on it and
    // the fields keep the base colour.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // Each caption names its field for screen readers; the trailing blank
    // of Label3's caption is no part of the name.
    for (const auto& [label, field] : {std::pair{Label1, Edit1}, std::pair{Label2, Edit2},
                                       std::pair{Label3, Edit3}, std::pair{Label4, Edit4}}) {
        label->setBuddy(field);
        field->setAccessibleName(label->text().trimmed());
    }

    // The form holds the design geometry, laid out for a text height of 13.
    const int textHeight = fontMetrics().height();
    for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Label1, Edit2, Label2, Button1,
                                                            Edit3, Edit4, Label3, Label4}) {
        control->setGeometry(ScaledRect(control->geometry(), textHeight));
    }
    for (QLabel* label : {Label1, Label2, Label3, Label4}) {
        label->adjustSize();
    }
    const QSize client = size();
    setFixedSize(eolica::ScaleToTextHeight(client.width(), textHeight),
                 eolica::ScaleToTextHeight(client.height(), textHeight));
    // The form compiler applies only the stored size of a top-level form,
    // not its position.
    move(kDesignPosition);

    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

std::string TForm1::Edit1Text() {
    return eolica::Utf8ToCp1252(Edit1->text().toStdString());
}

void TForm1::ShowWarning(const std::string& message) {
    eolica::ShowMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), FromCodePage(message));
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

#include "Unit1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QSize>

#include <initializer_list>

#include "Application.h"
#include "CodePage.h"
#include "FormRules.h"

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

QFont TForm1::DesignFont() {
    // Where the family is missing, a sans-serif of the same widths, so that
    // every caption fits the window; failing those, the system's own choice.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Arial")});
        return true;
    }();
    static_cast<void>(substituted);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

TForm1::TForm1(const QFont& font, QWidget* parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(font);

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

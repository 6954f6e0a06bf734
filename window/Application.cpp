#include "Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "CodePage.h"
#include "FormRules.h"

namespace eolica {

void SetUpApplication() {
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QApplication::setWindowIcon(MainIcon());
}

QIcon MainIcon() {
    return QIcon(QStringLiteral(":/icons/MAINICON"));
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // No parent: a parentless dialog is centred on the screen, and the
    // application modality blocks every other window while it is open.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // The window that was active gets the activation back when the box
    // closes, whatever the window manager does; it then gives the focus
    // back to the control that had it.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    box.exec();
    if (previous != nullptr && previous->isVisible()) {
        previous->activateWindow();
    }
}

void ReportError(const std::exception& error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    ShowMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(),
                   QString::fromStdString(Cp1252ToUtf8(ErrorReportText(error.what()))));
}

}  // namespace eolica

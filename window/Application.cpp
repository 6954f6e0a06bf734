// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QSize>
#include <QWidget>

#include "CodePage.h"
#include "FormRules.h"
#include "icons/MAINICON.xpm"

namespace {

// A message box whose frame is centred on the screen. The toolkit's own
// placement of a parentless dialog happens before the box has its final
// size and leaves it off centre; this one places it once the size is
// known, just before the box is mapped.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& caption, const QString& text,
                      const QMargins& frameMargins)
        : QMessageBox(icon, caption, text, QMessageBox::Ok), frameMargins_(frameMargins) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // The window manager's frame is not known before the box is mapped;
        // it is taken to be the same as the frame of the calculator window.
        const QRect area = screen()->availableGeometry();
        const QSize outer = size().grownBy(frameMargins_);
        const QPoint framePosition(area.x() + (area.width() - outer.width()) / 2,
                                   area.y() + (area.height() - outer.height()) / 2);
        // Placed by its client area, which is what a top-level geometry
        // means whether or not the window manager has framed it yet.
        setGeometry(QRect(framePosition + QPoint(frameMargins_.left(), frameMargins_.top()), size()));
    }

private:
    QMargins frameMargins_;
};

QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

}  // namespace

namespace eolica {

void KeepToolkitScalingOff() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

bool LoadDesignFont() {
    static const bool loaded = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kDesignFontFile));
        return id >= 0 &&
               QFontDatabase::applicationFontFamilies(id).contains(QString::fromStdString(Cp1252ToUtf8(kFontFamily)));
    }();
    return loaded;
}

void SetUpApplication() {
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QApplication::setWindowIcon(MainIcon());
    QApplication::setStyle(QStringLiteral("Windows"));
}

QIcon MainIcon() {
    // The picture is compiled in as XPM data and decoded straight into an
    // image: no resource look-up, no image reader and none of the image
    // format plug-ins it would load before the first frame.
    return QIcon(QPixmap::fromImage(QImage(MAINICON)));
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // No parent: the box belongs to the application, and its modality
    // blocks every other window while it is open.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    CentredMessageBox box(icon, caption, text,
                          previous != nullptr ? FrameMargins(*previous) : QMargins());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // The window that was active gets the activation back whatever the
    // window manager does; it then gives the focus back to the control that
    // had it.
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

// SPDX-License-Identifier: MIT
// Test helper: watches for the application-modal message boxes that the
// window opens, records what each one says and closes it, so that a test
// can press "calcola" and go on. A box the watcher fails to close keeps the
// test waiting until its CTest timeout fails it.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

/// What one message box said and how it was set up.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool onlyButtonIsDefault = false;
    bool onlyButtonIsEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint centre;
    QPoint screenCentre;
    // The names and values a screen reader finds in the box and its
    // children, through the toolkit's accessibility interface.
    QStringList accessibleTexts;
};

/// How the watcher closes a box.
enum class CloseBy { Enter, Escape, CloseBox, Click };

/// While it lives, records and closes every message box that becomes the
/// active modal widget. whileOpen runs with each box still open, before it
/// is closed.
///
/// Example:
///     MessageBoxWatcher watcher;
///     QTest::mouseClick(form.Button1, Qt::LeftButton);
///     QCOMPARE(watcher.seen.size(), 1u);
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(CloseBy how = CloseBy::Enter,
                               std::function<void(QMessageBox&)> whileOpen = {})
        : how_(how), whileOpen_(std::move(whileOpen)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
        timer_.start();
    }

    std::vector<SeenBox> seen;

private:
    static void CollectAccessibleTexts(QAccessibleInterface* node, QStringList& texts) {
        if (node == nullptr) {
            return;
        }
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value}) {
            const QString text = node->text(kind);
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            CollectAccessibleTexts(node->child(i), texts);
        }
    }

    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == lastClosed_) {
            return;
        }
        SeenBox record;
        record.caption = box->windowTitle();
        record.text = box->text();
        record.icon = box->icon();
        const QList<QAbstractButton*> buttons = box->buttons();
        for (QAbstractButton* button : buttons) {
            record.buttons << button->text();
        }
        if (buttons.size() == 1) {
            record.onlyButtonIsDefault = box->defaultButton() == buttons.front();
            record.onlyButtonIsEscape = box->escapeButton() == buttons.front();
        }
        record.modality = box->windowModality();
        record.centre = box->frameGeometry().center();
        record.screenCentre = box->screen()->availableGeometry().center();
        CollectAccessibleTexts(QAccessible::queryAccessibleInterface(box), record.accessibleTexts);
        seen.push_back(record);
        if (whileOpen_) {
            whileOpen_(*box);
        }
        lastClosed_ = box;
        switch (how_) {
        case CloseBy::Enter:
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            break;
        case CloseBy::Escape:
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            break;
        case CloseBy::CloseBox:
            box->windowHandle()->close();
            break;
        case CloseBy::Click:
            if (!buttons.isEmpty()) {
                QTest::mouseClick(buttons.front(), Qt::LeftButton);
            }
            break;
        }
    }

    CloseBy how_;
    std::function<void(QMessageBox&)> whileOpen_;
    QPointer<QMessageBox> lastClosed_;
    QTimer timer_;
};

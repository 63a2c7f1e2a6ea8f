/*
 * Builds the Platform used outside tests. Each member is a lambda over Qt's real clock, thread
 * sleep or standard dialogs, parented to whatever window is active when it is called.
 */
#include "platform.h"

#include "errors.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

Platform Platform::desktop()
{
    Platform p;
    p.exeDir = QCoreApplication::applicationDirPath();
    p.now = [] { return QDateTime::currentDateTime(); };
    p.sleep = [](int ms) { QThread::msleep(ms); };
    p.confirmDelete = [](const QString &message) {
        QMessageBox box(QMessageBox::Question, QString(), message, QMessageBox::Ok | QMessageBox::Cancel,
                        QApplication::activeWindow());
        // Cancel is the default button, so Enter alone never confirms a delete.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    };
    p.chooseFolder = [](const QString &title, const QString &startDir) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startDir);
    };
    p.chooseExportFile = [](const QString &proposedName) {
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("保存先を指定する"), QString(),
                           QStringLiteral("テキストファイル(.txt) (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets .txt added.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(proposedName);
        // Cancelling and an empty selection both give "", which is the cancelled answer.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    p.showError = [](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              errors::DialogText(message));
    };
    return p;
}

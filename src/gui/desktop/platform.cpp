/*
 * Builds the real Platform. It picks the settings and data folders from the executable's folder,
 * its writability and the XDG variables, then fills each function member with the system clock, a
 * thread sleep, and modal Qt dialogs parented to the active window. settingsFile and
 * defaultPostDir fall back to exeDir when their folder is empty, so a Platform with empty folders
 * still resolves both paths.
 */
#include "platform.h"

#include "apppaths.h"
#include "errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QThread>

#include <algorithm>

Platform Platform::desktop()
{
    Platform p;
    p.exeDir = QCoreApplication::applicationDirPath();
    const apppaths::Places places =
        apppaths::ChoosePlaces(p.exeDir, apppaths::CanCreateFilesIn(p.exeDir), qEnvironmentVariable("XDG_CONFIG_HOME"),
                               qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    p.settingsDir = places.settingsDir;
    p.dataDir = places.dataDir;
    // Settings.ini is replaced through a temporary file beside it, so its folder must exist before
    // the first write. A folder that cannot be made shows up then, as an error naming the file.
    QDir().mkpath(p.settingsDir);
    p.now = [] { return QDateTime::currentDateTime(); };
    p.sleep = [](int ms) { QThread::msleep(ms); };
    p.confirmDelete = [](const QString &message) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), message, QMessageBox::Ok | QMessageBox::Cancel,
                        QApplication::activeWindow());
        // Cancel is the default, so Enter out of habit deletes nothing.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    };
    p.chooseFolder = [](const QString &title, const QString &startDir) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startDir);
    };
    p.chooseExportFile = [](const QString &proposedName) {
        // The export writes the format the file's extension names; choosing a type gives the
        // name its extension.
        static const QList<QPair<QString, QString>> types{
            {QStringLiteral("テキストファイル(.txt) (*.txt)"), QStringLiteral("txt")},
            {QStringLiteral("Markdown(.md) (*.md)"), QStringLiteral("md")},
            {QStringLiteral("JSON(.json) (*.json)"), QStringLiteral("json")}};
        QStringList filters;
        for (const auto &type : types)
            filters.append(type.first);
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("保存先を指定する"));
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Matches the first filter, so a name typed without an extension gets .txt.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(proposedName);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString &filter) {
            // indexOf gives -1 for a filter not in the list; the max turns that into 0, so txt is
            // used.
            const QString suffix = types.at(std::max(0, int(filters.indexOf(filter)))).second;
            dialog.setDefaultSuffix(suffix);
            if (const QStringList chosen = dialog.selectedFiles(); !chosen.isEmpty())
                dialog.selectFile(QFileInfo(chosen.first()).completeBaseName() + u'.' + suffix);
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    p.ask = [](const QString &message, const QStringList &choices, int defaultChoice) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        QList<QAbstractButton *> buttons;
        for (const QString &choice : choices)
            buttons.append(box.addButton(choice, QMessageBox::ActionRole));
        // Without an escape button Esc would pick one of the choices; a hidden one stands for "none".
        QAbstractButton *none = box.addButton(QMessageBox::Cancel);
        none->hide();
        box.setEscapeButton(none);
        // An out-of-range defaultChoice leaves no default button. addButton with a text makes a
        // QPushButton, so the cast succeeds.
        if (defaultChoice >= 0 && defaultChoice < buttons.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(defaultChoice)));
        box.exec();
        // The hidden Cancel that Esc or the close button triggers is not in buttons, so indexOf
        // returns -1.
        return int(buttons.indexOf(box.clickedButton()));
    };
    p.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    p.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    p.showError = [](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              errors::DialogText(message));
    };
    return p;
}

QString Platform::settingsFile() const
{
    return apppaths::SettingsFileIn(settingsDir.isEmpty() ? exeDir : settingsDir);
}

QString Platform::defaultPostDir() const
{
    return apppaths::PostDirIn(dataDir.isEmpty() ? exeDir : dataDir);
}

// A Platform for window tests: a settable clock, sleeps that advance it, and dialogs that
// record what they were asked instead of opening.
#pragma once

#include "platform.h"

#include <QPair>
#include <QStringList>
#include <QUrl>

#include <memory>

struct TestPlatform
{
    struct Record
    {
        QDateTime clock = QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7));
        QList<int> sleeps;
        bool sleepAdvancesClock = true;
        QStringList errors;
        QStringList confirmations;
        bool confirmAnswer = true;
        QStringList exportProposals;
        QString exportAnswer;
        QString folderAnswer;
        // Each question asked, as its message and its choices, and the index of its default
        // choice; answered from askAnswers in order, then with askAnswer.
        QList<QPair<QString, QStringList>> questions;
        QList<int> questionDefaults;
        QList<int> askAnswers;
        int askAnswer = -1;
        QList<QUrl> openedUrls;
        bool trayAvailable = false;
    };
    std::shared_ptr<Record> record = std::make_shared<Record>();

    Platform make(const QString &exeDir) const
    {
        Platform p;
        p.exeDir = exeDir;
        auto r = record;
        p.now = [r] { return r->clock; };
        p.sleep = [r](int ms) {
            r->sleeps.append(ms);
            if (r->sleepAdvancesClock)
                r->clock = r->clock.addMSecs(ms);
        };
        p.confirmDelete = [r](const QString &message) {
            r->confirmations.append(message);
            return r->confirmAnswer;
        };
        p.chooseFolder = [r](const QString &, const QString &) { return r->folderAnswer; };
        p.chooseExportFile = [r](const QString &proposed) {
            r->exportProposals.append(proposed);
            return r->exportAnswer;
        };
        p.showError = [r](const QString &message) { r->errors.append(message); };
        p.ask = [r](const QString &message, const QStringList &choices, int defaultChoice) {
            r->questions.append({message, choices});
            r->questionDefaults.append(defaultChoice);
            return r->askAnswers.isEmpty() ? r->askAnswer : r->askAnswers.takeFirst();
        };
        p.openUrl = [r](const QUrl &url) { r->openedUrls.append(url); };
        p.trayAvailable = [r] { return r->trayAvailable; };
        return p;
    }
};

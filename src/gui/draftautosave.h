// Saves the compose memo's draft into Settings.ini a moment after typing pauses, so that a
// program that is killed or loses power loses at most the last seconds of a note.
#pragma once

#include <QObject>

#include <functional>

class QPlainTextEdit;
class QTimer;

class DraftAutosave : public QObject
{
public:
    static constexpr int PauseMs = 2000;

    // save writes the memo's lines; it fails with the file's message, which goes to showError
    // once until a save succeeds again.
    DraftAutosave(QPlainTextEdit *memo, std::function<void(const QStringList &lines)> save,
                  std::function<void(const QString &message)> showError);

    void stop();

private:
    void saveNow();

    QPlainTextEdit *m_memo;
    std::function<void(const QStringList &)> m_save;
    std::function<void(const QString &)> m_showError;
    QTimer *m_timer;
    bool m_failing = false;
};

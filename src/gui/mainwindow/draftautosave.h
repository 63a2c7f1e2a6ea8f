// Saves the compose memo's draft into Settings.ini a moment after typing pauses, so that a
// program that is killed or loses power loses at most the last seconds of a note.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QTimer;

class DraftAutosave : public QObject
{
public:
    static constexpr int PauseMs = 2000;
    // After a failed save (a full disk, a read-only file), how long until the next try while the
    // memo differs from the last draft saved: the user may have stopped typing for good.
    static constexpr int RetryMs = 30000;

    // save writes the memo's lines; it fails with the file's message, which goes to showError
    // once until a save succeeds again. The memo's text when this is made counts as saved.
    DraftAutosave(QPlainTextEdit *memo, std::function<void(const QStringList &lines)> save,
                  std::function<void(const QString &message)> showError);

    void stop();
    // The memo's text as it is now counts as saved: nothing is saved until it changes again.
    void markSaved();

private:
    void saveNow();
    void retry();

    QPlainTextEdit *m_memo;
    std::function<void(const QStringList &)> m_save;
    std::function<void(const QString &)> m_showError;
    QTimer *m_timer;
    QTimer *m_retryTimer;
    QStringList m_saved;
    bool m_failing = false;
};

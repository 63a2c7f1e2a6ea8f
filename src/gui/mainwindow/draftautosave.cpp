/*
 * Saves the memo's lines a pause after typing and retries a failed save on a slower timer. Each
 * textChanged restarts the single-shot pause timer, so only a pause of PauseMs reaches saveNow. A
 * failure shows its message once and starts the repeating retry timer, which saves again only
 * while the memo differs from the last lines saved. stop and markSaved halt both timers.
 */
#include "draftautosave.h"

#include "memotext.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <exception>

DraftAutosave::DraftAutosave(QPlainTextEdit *memo, std::function<void(const QStringList &lines)> save,
                             std::function<void(const QString &message)> showError)
    : QObject(memo), m_memo(memo), m_save(std::move(save)), m_showError(std::move(showError)),
      m_saved(memotext::Lines(memo))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Tmr_Draft"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(PauseMs);
    connect(m_timer, &QTimer::timeout, this, &DraftAutosave::saveNow);
    // Restarting on every change is what makes the save wait: keys pressed less than PauseMs apart
    // keep pushing it back.
    connect(memo, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("Tmr_DraftRetry"));
    m_retryTimer->setInterval(RetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &DraftAutosave::retry);
}

void DraftAutosave::saveNow()
{
    const QStringList lines = memotext::Lines(m_memo);
    try {
        m_save(lines);
        // m_saved moves only when save returns without throwing, so retry keeps comparing against
        // the last draft that really was written.
        m_saved = lines;
        m_failing = false;
        m_retryTimer->stop();
    } catch (const std::exception &e) {
        // Said once: a read-only Settings.ini must not raise a dialog at every pause in typing.
        if (!m_failing)
            m_showError(QString::fromUtf8(e.what()));
        m_failing = true;
        // Checking isActive keeps each failed retry from restarting the 30-second count.
        if (!m_retryTimer->isActive())
            m_retryTimer->start();
    }
}

void DraftAutosave::retry()
{
    // A memo brought back to the saved draft has nothing left to save.
    if (memotext::Lines(m_memo) == m_saved) {
        m_retryTimer->stop();
        return;
    }
    saveNow();
}

void DraftAutosave::stop()
{
    m_timer->stop();
    m_retryTimer->stop();
}

void DraftAutosave::markSaved()
{
    stop();
    m_saved = memotext::Lines(m_memo);
    m_failing = false;
}

/*
 * Debounces saves of the memo. Each text change restarts a single-shot timer, and only a pause of
 * PauseMs hands the memo's lines to save. m_failing limits a run of failures to one dialog. stop
 * cancels a pending save.
 */
#include "draftautosave.h"

#include "memotext.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <exception>

DraftAutosave::DraftAutosave(QPlainTextEdit *memo, std::function<void(const QStringList &lines)> save,
                             std::function<void(const QString &message)> showError)
    : QObject(memo), m_memo(memo), m_save(std::move(save)), m_showError(std::move(showError))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Tmr_Draft"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(PauseMs);
    connect(m_timer, &QTimer::timeout, this, &DraftAutosave::saveNow);
    // start() on a running timer restarts it, so steady typing keeps pushing the save back.
    connect(memo, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
}

void DraftAutosave::saveNow()
{
    try {
        m_save(memotext::Lines(m_memo));
        // A success re-arms the dialog for the next failure.
        m_failing = false;
    } catch (const std::exception &e) {
        // Said once: a read-only Settings.ini must not raise a dialog at every pause in typing.
        if (!m_failing)
            m_showError(QString::fromUtf8(e.what()));
        m_failing = true;
    }
}

void DraftAutosave::stop()
{
    m_timer->stop();
}

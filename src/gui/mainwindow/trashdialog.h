// ゴミ箱から戻す: the posts of the post folder that are in the trash, the most recently deleted
// first, each by its first line, its date and when it was deleted; one chosen is asked back.
#pragma once

#include "trash.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TrashDialog : public QDialog
{
    Q_OBJECT

public:
    // entries lists the trashed posts; it is asked whenever the dialog shows and after each
    // post asked back.
    TrashDialog(std::function<QList<trash::Entry>()> entries, QWidget *parent);

    QListWidget *list() const { return m_list; }
    QPushButton *restoreButton() const { return m_restoreButton; }

    // Lists the trashed posts again.
    void refresh();
    // What a row shows: the first line, then the post's date and the time of its deletion.
    static QString RowText(const trash::Entry &entry);

signals:
    // Emitted for the chosen post; the list is made again once the receivers are done.
    void restoreRequested(const trash::Entry &entry);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restoreChosen();
    void updateButton();

    std::function<QList<trash::Entry>()> m_entries;
    QList<trash::Entry> m_shown;
    QListWidget *m_list;
    QLabel *m_emptyLabel;
    QPushButton *m_restoreButton;
};

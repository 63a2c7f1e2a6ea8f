/*
 * Lists the trashed posts that the entries callback returns and keeps them in m_shown, so a row's
 * index picks its entry. A chosen row is emitted as restoreRequested and then the whole list is
 * read again. The list is rebuilt on every show and after every restore, so the rows match the
 * trash as the callback sees it.
 */
#include "trashdialog.h"

#include "store.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TrashDialog::TrashDialog(std::function<QList<trash::Entry>()> entries, QWidget *parent)
    : QDialog(parent), m_entries(std::move(entries)), m_list(new QListWidget(this)),
      m_emptyLabel(new QLabel(QStringLiteral("このフォルダのポストはゴミ箱にありません"), this)),
      m_restoreButton(new QPushButton(QStringLiteral("戻す"), this))
{
    setObjectName(QStringLiteral("Dlg_Trash"));
    setWindowTitle(QStringLiteral("ゴミ箱から戻す"));
    m_list->setObjectName(QStringLiteral("Lst_Trash"));
    m_list->setWordWrap(true);
    m_emptyLabel->setObjectName(QStringLiteral("Lbl_Trash_Empty"));
    m_restoreButton->setObjectName(QStringLiteral("Btn_Trash_Restore"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_restoreButton, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Btn_Trash_Close"));
    auto *layout = new QVBoxLayout(this);
    // Stretch 1: the list takes the spare height, while the empty label and the buttons keep
    // theirs.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_emptyLabel);
    layout->addWidget(buttons);
    resize(360, 420);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_restoreButton, &QPushButton::clicked, this, &TrashDialog::restoreChosen);
    // Double-click or Enter on a row restores it, as the button does.
    connect(m_list, &QListWidget::itemActivated, this, &TrashDialog::restoreChosen);
    connect(m_list, &QListWidget::currentRowChanged, this, &TrashDialog::updateButton);
}

QString TrashDialog::RowText(const trash::Entry &entry)
{
    const QString postId = store::PostIdOfFile(entry.originalPath);
    // An entry without a valid deletion date shows 不明 in place of a time.
    const QString deleted = entry.deletionDate.isValid()
                                ? entry.deletionDate.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                                : QStringLiteral("不明");
    return entry.firstLine + QStringLiteral("\n%1 (削除 %2)").arg(store::DateTextOf(postId), deleted);
}

void TrashDialog::refresh()
{
    m_shown = m_entries();
    m_list->clear();
    for (const trash::Entry &entry : std::as_const(m_shown))
        m_list->addItem(RowText(entry));
    // Row 0 is chosen after each refresh; with no entries, -1 leaves nothing chosen, so
    // updateButton disables 戻す.
    m_list->setCurrentRow(m_shown.isEmpty() ? -1 : 0);
    m_list->setVisible(!m_shown.isEmpty());
    m_emptyLabel->setVisible(m_shown.isEmpty());
    updateButton();
}

void TrashDialog::showEvent(QShowEvent *event)
{
    refresh();
    QDialog::showEvent(event);
}

void TrashDialog::restoreChosen()
{
    const int row = m_list->currentRow();
    // Guards against having no selection and against a row without an entry.
    if (row < 0 || row >= m_shown.size())
        return;
    // m_shown is replaced only after the emit returns, so the entry reference handed to the
    // receivers stays valid while they use it.
    emit restoreRequested(m_shown.at(row));
    refresh();
}

void TrashDialog::updateButton()
{
    m_restoreButton->setEnabled(m_list->currentRow() >= 0);
}

// The search bar (Pnl_Search): the words to look for among the loaded days, 検索, 全期間で検索 for
// every day of the folder in the viewer, and ✕ to close it. It says what the user asked for;
// the window does the searching.
#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class QToolButton;

class SearchBar : public QFrame
{
    Q_OBJECT

public:
    // Hidden until opened.
    explicit SearchBar(QWidget *parent);

    QString text() const;
    // Shown, with the focus in the edit.
    void open();

signals:
    void searchRequested();    // 検索 or Enter in the edit
    void searchAllRequested(); // 全期間で検索
    void closeRequested();     // ✕ or Escape in the edit

private:
    QToolButton *m_btnSearchClose;
    QLineEdit *m_editSearch;
    QPushButton *m_btnSearch;
    QPushButton *m_btnSearchAll;
};

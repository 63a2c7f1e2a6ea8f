// The post viewer: the posts of a range of days in a two-column grid, the tags among them, the
// year up to the last day at a glance, and the export of the rows shown as TSV, Markdown or JSON.
#pragma once

#include "platform.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QTableView;
class HeatModel;
class PostRowsModel;

class TFrm_Viewer : public QDialog
{
    Q_OBJECT

public:
    // postDir is asked at every fill, so the viewer always reads the main window's current folder.
    TFrm_Viewer(Platform platform, std::function<QString()> postDir, QWidget *parent = nullptr);

    // Sets the range to every day of the post folder and the filter to text, for the next
    // showing to fill.
    void SearchAll(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void DateEdit_FromChange();
    void Btn_OptClick();
    void Btn_AllDaysClick();
    void Edit_FilterChange();
    void Itm_CopyClick(); // the selected rows, as the export writes them
    void Lst_TagsActivate(QListWidgetItem *item);
    void Cal_HeatActivate(const QModelIndex &index);
    void LoadRange();
    void showTags();
    void showHeat();
    // Square day cells as large as the window's width allows.
    void fitHeat();
    // Both dates at once, without a fill for each: the first and the last day folder, or today
    // when the folder holds no day yet.
    void setWholeRange();
    void showCount();
    void placeTopRow();

    Platform m_platform;
    std::function<QString()> m_postDir;
    QDateEdit *m_dateEditFrom = nullptr;
    QDateEdit *m_dateEditTo = nullptr;
    QPushButton *m_btnAllDays = nullptr;
    QLineEdit *m_editFilter = nullptr;
    QPushButton *m_btnOpt = nullptr;
    QLabel *m_lblHits = nullptr;
    QTableView *m_grdPost = nullptr;
    PostRowsModel *m_rows = nullptr;
    QListWidget *m_lstTags = nullptr;
    QTableView *m_calHeat = nullptr;
    HeatModel *m_heat = nullptr;
};

// The post viewer: the posts of a range of days in a two-column grid, and their export to a
// tab-separated text file.
#pragma once

#include "platform.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QTableView;
class PostRowsModel;

class TFrm_Viewer : public QDialog
{
    Q_OBJECT

public:
    // postDir is asked at every fill, so the viewer always reads the main window's current folder.
    TFrm_Viewer(Platform platform, std::function<QString()> postDir, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void DateEdit_FromChange();
    void Btn_OptClick();
    void Itm_CopyClick(); // the selected rows, as the export writes them
    void LoadRange();

    Platform m_platform;
    std::function<QString()> m_postDir;
    QDateEdit *m_dateEditFrom = nullptr;
    QDateEdit *m_dateEditTo = nullptr;
    QTableView *m_grdPost = nullptr;
    PostRowsModel *m_rows = nullptr;
};

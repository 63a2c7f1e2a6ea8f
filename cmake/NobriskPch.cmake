# Precompiled headers: the Qt headers that most sources of a folder include, which take most of
# each file's compile time. All off with NOBRISK_PCH=OFF.
set(nobrisk_pch_core <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QString> <QStringList>
    <algorithm> <functional>)
set(nobrisk_pch_gui ${nobrisk_pch_core} <QAction> <QApplication> <QFrame> <QLabel> <QLineEdit> <QPlainTextEdit>
    <QPropertyAnimation> <QPushButton> <QScrollArea> <QTimer> <QToolButton> <QWidget>)

# nobrisk_precompile(<target> <headers...>)
function(nobrisk_precompile target)
    if(NOBRISK_PCH)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

#include "bench_window.h"

#include "F_Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

Platform benchPlatform(const QString &exeDir)
{
    Platform platform = Platform::desktop();
    platform.exeDir = exeDir;
    platform.showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    return platform;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

void benchMainWindow(const QString &exeDir)
{
    QElapsedTimer timer;
    timer.start();
    TFrm_Main window(benchPlatform(exeDir));
    window.show();
    QApplication::processEvents();
    const auto cards = [&window] {
        static const QRegularExpression cardName(QStringLiteral("^Pnl_Post_"));
        return static_cast<long long>(window.findChildren<QWidget *>(cardName).size());
    };
    std::printf("main window, creation to first load shown (%lld cards): %.1f ms\n", cards(), msSince(timer));

    auto *more = window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    double slowest = 0;
    for (int click = 0; click < 10; ++click) {
        timer.restart();
        more->click();
        QApplication::processEvents();
        slowest = std::max(slowest, msSince(timer));
    }
    std::printf("ten load-more clicks (%lld cards now), slowest: %.1f ms\n", cards(), slowest);

    timer.restart();
    window.resize(window.width() + 200, window.height());
    QApplication::processEvents();
    std::printf("resize refitting every card: %.1f ms\n", msSince(timer));
}

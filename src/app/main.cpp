// Nobrisk: jot short notes into a folder of plain text files.
//
// One copy runs per settings file. A later start hands its command line to that copy over a
// local socket and ends; with no copy running, a post from the command line is written by the
// command itself, and any other start opens the window and becomes the running copy.
#include "commandline.h"
#include "commandpost.h"
#include "dayfoldersahead.h"
#include "errors.h"
#include "handoverclient.h"
#include "japanesefont.h"
#include "platform.h"
#include "platformchoice.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "textlines.h"

#include <QApplication>
#include <QFile>
#include <QLockFile>

#include <cstdio>
#include <memory>

namespace {

enum ExitCode { Success = 0, Failure = 1, BadInput = 2 };

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text.endsWith(u'\n') ? text : text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Held while a start looks for the running copy and, finding none, becomes it: two starts at
// the same moment then make one copy, and neither removes the socket the other listens on.
QString startLockPath(const QString &handoverName)
{
    return handoverName + QStringLiteral(".lock");
}

handover::Request requestOf(const commandline::Command &command)
{
    handover::Request request;
    switch (command.action) {
    case commandline::Action::Post:
        request.command = handover::Command::Post;
        request.lines = commandline::PostLines(command.text);
        break;
    case commandline::Action::Toggle:
        request.command = handover::Command::Toggle;
        break;
    case commandline::Action::New:
        request.command = handover::Command::New;
        break;
    default:
        request.command = handover::Command::Show;
        break;
    }
    // What lets the running copy come to the front on native Wayland.
    request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return request;
}

// Hands the request to the connected copy and reports its answer.
int handOver(HandoverClient &client, const handover::Request &request)
{
    handover::Answer answer;
    QString error;
    if (!client.exchange(request, &answer, &error)) {
        print(stderr, error);
        return Failure;
    }
    if (!answer.ok) {
        print(stderr, errors::DialogText(answer.message));
        return Failure;
    }
    if (!answer.postFile.isEmpty())
        print(stdout, answer.postFile);
    return Success;
}

// --post: no window opens, so no display is needed.
int post(int argc, char *argv[], commandline::Command command)
{
    if (command.fromStdin) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly) || !commandline::TextFromStdin(in.readAll(), &command.text)) {
            print(stderr, commandline::NotUtf8Message());
            return BadInput;
        }
    }
    if (textlines::IsBlank(command.text)) {
        print(stderr, commandline::BlankTextMessage());
        return BadInput;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nobrisk"));
    // The charset of the post file, as the window takes it.
    store::SetAnsiCodePage(store::AnsiCodePage());
    const Platform platform = Platform::desktop();
    const QString name = HandoverName(platform.settingsFile());

    HandoverClient client;
    QLockFile lock(startLockPath(name));
    lock.lock();
    const bool copyRuns = client.connectTo(name);
    lock.unlock();
    if (copyRuns)
        return handOver(client, requestOf(command));
    try {
        print(stdout,
              commandpost::PostWithoutWindow(platform.settingsFile(), platform.defaultPostDir(),
                                             commandline::PostLines(command.text), platform.now, platform.sleep));
        return Success;
    } catch (const std::exception &e) {
        print(stderr, errors::DialogText(QString::fromUtf8(e.what())));
        return Failure;
    }
}

// The post folder the settings name, listed on another thread while the window is made. None
// where the settings cannot be read: the window reports that and lists its folder itself.
std::unique_ptr<DayFoldersAhead> dayFoldersAhead(const Platform &platform)
{
    try {
        return std::make_unique<DayFoldersAhead>(
            settings::ReadSettings(platform.settingsFile(), platform.defaultPostDir()).PostDir);
    } catch (const std::exception &) {
        return nullptr;
    }
}

int runWindow(int argc, char *argv[], const commandline::Command &command)
{
    ReadFontConfigAhead();
    // X11 through XWayland on a Wayland session, unless the user chose: see platformchoice.h.
    const bool forced = platformchoice::Force();
    QApplication app(argc, argv);
    if (forced)
        platformchoice::Unforce();

    const Platform platform = Platform::desktop();
    const QString name = HandoverName(platform.settingsFile());
    auto lock = std::make_unique<QLockFile>(startLockPath(name));
    lock->lock();
    HandoverClient client;
    if (client.connectTo(name)) {
        lock->unlock();
        return handOver(client, requestOf(command));
    }

    // Listed while the look, the fonts and the window are made.
    std::unique_ptr<DayFoldersAhead> dayFolders = dayFoldersAhead(platform);
    Shell::setUpApplication(app);
    Shell shell(platform);
    // The window may hide in the tray, so the program ends when the window closes for good.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&shell, &Shell::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    shell.start(name, std::move(lock), std::move(dayFolders));
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const commandline::Command command = commandline::Parse(arguments);
    switch (command.action) {
    case commandline::Action::Help:
        print(stdout, commandline::HelpText());
        return Success;
    case commandline::Action::Version:
        print(stdout, QStringLiteral("Nobrisk " NOBRISK_VERSION));
        return Success;
    case commandline::Action::Invalid:
        print(stderr, command.error);
        return BadInput;
    case commandline::Action::Post:
        return post(argc, argv, command);
    default:
        return runWindow(argc, argv, command);
    }
}

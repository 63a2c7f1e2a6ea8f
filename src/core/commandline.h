// The program's command line: what it asks for, its help text, and the text of a note given on
// it or on standard input.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace commandline {

enum class Action {
    Show,    // no arguments: bring the window up
    Post,    // --post TEXT... or --post -
    Toggle,  // --toggle
    New,     // --new
    Help,    // -h, --help
    Version, // -v, --version
    Invalid, // error holds why
};

struct Command
{
    Action action = Action::Show;
    QString text;           // Post: the words joined by one blank
    bool fromStdin = false; // Post: the text is to be read from standard input ("--post -")
    QString error;          // Invalid: the message for standard error
};

// arguments as main receives them, the program's name first.
Command Parse(const QStringList &arguments);
QString HelpText();

// The note read from standard input: UTF-8 (a leading byte-order mark is dropped), and one line
// break at the very end is dropped. Returns false when the bytes are not UTF-8, as nothing of
// such a note could be kept as sent.
bool TextFromStdin(const QByteArray &bytes, QString *text);
// The lines of a post made from text: CR LF, LF and CR all end a line.
QStringList PostLines(const QString &text);

// The messages of the command line, for standard error.
QString BlankTextMessage();
QString NotUtf8Message();

} // namespace commandline

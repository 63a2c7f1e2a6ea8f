// One font family for Latin and Japanese text alike.
#pragma once

#include <QString>
#include <QStringList>

// The first of the families that is installed and holds Japanese; empty when none is.
QString JapaneseFamily(const QStringList &candidates);
// When the application's font has no Japanese, makes the first installed family of a few
// common Japanese fonts the application's, at the same size: otherwise every Japanese
// character comes from a fallback font with its own shapes, weights and line height, and a line
// mixing both scripts looks patched together. Returns the family now in use.
QString InstallJapaneseFont();
// Fontconfig reads its configuration, dozens of files, when the first text is measured: a few
// milliseconds of the start. Called first thing, this reads it on a thread of its own meanwhile.
void ReadFontConfigAhead();

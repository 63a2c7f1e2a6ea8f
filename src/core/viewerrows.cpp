#include "viewerrows.h"

#include "ansicodepage.h"
#include "errors.h"
#include "rowfilter.h"
#include "store.h"

namespace viewerrows {

int RangeBound(const QString &dateText)
{
    const QString digits = dateText.mid(0, 4) + dateText.mid(5, 2) + dateText.mid(8, 2);
    bool ok = false;
    const int bound = digits.toInt(&ok);
    if (!ok)
        throw NobriskError(QStringLiteral("'%1' は整数ではありません").arg(digits));
    return bound;
}

QString RowText(const QStringList &lines)
{
    return lines.join(QString());
}

QStringList DayFoldersInRange(const QString &postDir, int start, int end)
{
    // The listing is ascending, so day keys come oldest first: walk it backwards and stop at
    // the first day before the start.
    const QStringList folders = store::ListDayFolders(postDir);
    QStringList inRange;
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        const QString name = store::FileNameOf(*it);
        if (!store::IsDayKey(name))
            continue;
        const int day = name.toInt();
        if (day > end)
            continue;
        if (day < start)
            break;
        inRange.append(*it);
    }
    return inRange;
}

void LoadDayRows(RangeRows &fill, const QString &dayFolder)
{
    const QStringList postFiles = store::ListPostFilesOrSkip(dayFolder, fill.skipped);
    for (auto it = postFiles.crbegin(); it != postFiles.crend(); ++it)
        AddRow(fill, *it);
}

void AddRow(RangeRows &fill, const QString &postFile)
{
    try {
        const QStringList lines = store::ReadPostLines(postFile);
        const QString text = RowText(lines);
        // Tags are found in the lines as written: joined without a break, a line's last tag
        // would run on into the next line.
        const QString wholeText = lines.join(u'\n');
        fill.rows.append({store::DateTextOf(store::PostIdOfFile(postFile)), text, wholeText, rowfilter::Fold(text),
                          tags::Names(wholeText)});
    } catch (const std::exception &e) {
        // One unreadable file must not cost the user the rest of the range.
        fill.skipped.append(errors::FileFailure(postFile, e));
    }
}

RangeRows ReadRange(const QString &postDir, int start, int end)
{
    RangeRows fill;
    for (const QString &dayFolder : DayFoldersInRange(postDir, start, end))
        LoadDayRows(fill, dayFolder);
    return fill;
}

std::optional<std::pair<QDate, QDate>> WholeRange(const QString &postDir)
{
    // Only days a date edit can show count: 20201340 names a folder, not a day.
    QList<QDate> days;
    for (const QString &folder : store::ListDayFolders(postDir)) {
        const QString name = store::FileNameOf(folder);
        const QDate day = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
        if (store::IsDayKey(name) && day.isValid())
            days.append(day);
    }
    if (days.isEmpty())
        return std::nullopt;
    return std::pair(days.first(), days.last());
}

QList<qsizetype> MatchingRows(const QList<Row> &rows, const QStringList &words)
{
    QList<qsizetype> matching;
    matching.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rowfilter::Matches(rows.at(i).folded, words, rows.at(i).tagNames))
            matching.append(i);
    }
    return matching;
}

QList<tags::Count> TagCounts(const QList<Row> &rows)
{
    QList<QStringList> names;
    names.reserve(rows.size());
    for (const Row &row : rows)
        names.append(row.tagNames);
    return tags::Tally(names);
}

QString ExportName(const QString &fromText, const QString &toText)
{
    return QStringLiteral("Posts_") + QString(fromText).remove(u'/') + u'_' + QString(toText).remove(u'/') +
           QStringLiteral(".txt");
}

QString ExportText(const QList<Row> &rows)
{
    QString text;
    for (const Row &row : rows)
        text += row.dateText + u'\t' + row.text + QStringLiteral("\r\n");
    return text;
}

QByteArray ExportBytes(const QList<Row> &rows)
{
    return ansi::EncodeWithMark(ExportText(rows));
}

} // namespace viewerrows

// The day window: which day folders a load takes, in which order. Folders are counted by
// age within one listing (the newest folder has age 0), whatever their names or contents.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace daywindow {

// The day window after a click of the load-more button: ten days wider, but never past the
// largest window, so that a hand-written ForDays near the top of the range cannot wrap around.
qint32 Widened(qint32 dayWindow);

// The day folders the timeline shows, kept true while day folders come and go: every listed
// folder from the oldest one loaded up to the newest, whenever it arrived, which is what a
// start showing that range of days shows. Listings are oldest first, as store lists them.
class DayRange
{
public:
    // The initial load: the newest dayWindow + 1 folders, oldest first; none for a negative
    // window. Forgets what was shown before.
    QStringList start(const QStringList &listing, qint32 dayWindow);
    // A click of load-more that widened the day window from `from` to `to`: the next older
    // folders not yet shown, as many as the window grew, newest first. With nothing shown yet,
    // the start of the wider window.
    QStringList more(const QStringList &listing, qint32 from, qint32 to);
    // Every folder of a new listing that must be shown, oldest first: those from the oldest loaded
    // one up, including arrivals between and above the loaded days. With nothing shown yet, what
    // a start with the day window shows.
    QStringList shown(const QStringList &listing, qint32 dayWindow);
    // The folders shown, plus one for every load that found fewer folders than it wanted.
    qint32 loadedDays(const QStringList &listing) const;

private:
    QString m_oldest; // the oldest folder loaded; empty: none yet
    qint32 m_ranOut = 0;
};

// A day folder's post files without the copies that sync tools make beside a post (such as
// "<ID> (2).txt" next to "<ID>.txt", or a sync engine's conflict copy named after the file it is
// a version of): where the post file of an ID is listed, it alone stands
// for that ID, since edits and deletes address it. Keeps the listing's order.
QStringList WithoutCopies(const QStringList &postFiles);
// The copies that WithoutCopies leaves out whose text differs from their post's: another
// version of the post that the timeline does not show. Reads the copies and their post files;
// a file that cannot be read makes no conflict. Keeps the listing's order.
QStringList ConflictingCopies(const QStringList &postFiles);
// The same for the files among of a listing alone: the copies that changed, say.
QStringList ConflictingCopies(const QStringList &postFiles, const QStringList &among);

} // namespace daywindow

// Makes new posts: asks before making a chosen post folder that is missing (and says above the
// cards while it is), writes the file in a second that no shown card holds, and lets the new
// card grow in at the top of the timeline.
#pragma once

#include "platform.h"

#include <QObject>
#include <QStringList>

class PostFeed;
class QLabel;
class QWidget;
class Timeline;

class PostMaker : public QObject
{
    Q_OBJECT

public:
    // Makes the notice line (Lbl_Notice) in window, hidden; the window places it.
    PostMaker(Platform platform, PostFeed *feed, Timeline *timeline, QWidget *window);

    QLabel *notice() const { return m_notice; }
    // The notice shows whether the post folder is missing now, or else whether the edit in
    // progress started from a text another program wrote after its card showed it.
    void updateNotice();
    void setEditFromNewerText(bool newer);
    // True when the folder is there or the user agrees to make it.
    bool mayPostToFolder();
    // Writes the lines as a new post; returns its file.
    QString write(const QStringList &lines);
    // The new post's card grows in at the top.
    void showNew(const QString &postFile, const QStringList &lines);
    // A post from outside the window (the command line): written and shown as 投稿 does.
    // Returns the post file; fails with the message the error dialog would show.
    QString postLines(const QStringList &lines);

private:
    bool postDirMissing() const;

    Platform m_platform;
    PostFeed *m_feed;
    Timeline *m_timeline;
    QLabel *m_notice;
    bool m_editFromNewerText = false;
};

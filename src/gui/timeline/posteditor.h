// What edit and delete do to the file behind a card: the card brought up to date when an edit
// begins, the save with its question when another program changed the file meanwhile, cancel,
// the edit kept aside when nobody can be asked and offered again at the next start, the edit's
// autosave, and the delete with its question, which ends when the card has shrunk away and the
// post file goes to the trash. The card actions are
// the widgets; this is the writing back.
#pragma once

#include "trash.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class DraftAutosave;
class PostCard;
class PostFeed;
class Timeline;
struct Platform;

class PostEditor : public QObject
{
    Q_OBJECT

public:
    // An edit that is kept aside for the next start: its post and the lines typed.
    struct KeptEdit
    {
        QString postId;
        QStringList lines;
    };

    // The platform belongs to the window that owns all three. writeNewPost writes a post as the
    // post button does and returns its file.
    PostEditor(Timeline *timeline, PostFeed *feed, const Platform &platform,
               std::function<QString(const QStringList &lines)> writeNewPost, QObject *parent);

    bool isEditing() const;
    // Whether a delete asks first (a post changed meanwhile is asked about either way).
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    // The edit button: the card under the buttons goes into edit, or its edit is saved.
    void editOrSave();
    // The delete button: the edit is cancelled, or the card, once confirmed, shrinks away.
    void cancelOrDelete();
    // The shrink has ended: the post file goes to the trash, or for good where no trash takes it
    // and the user says so, and its card with it. A post the user keeps takes its height again.
    void deleteShrunk();
    // Back to browsing without writing, for the cards going away.
    void drop();

    // A close by the user while a card is edited: true when the window may close. A save that
    // fails is shown and keeps the edit open.
    bool settleBeforeClose();
    // The edit in progress, for a close nobody could be asked about; its autosave stops.
    std::optional<KeptEdit> takeForEnd();
    // The edit the last run kept aside; restoreKept() puts it back on its card once the cards
    // are shown, or hands it to noCard when its card is not shown. Either way it then leaves
    // Settings.ini.
    void setKept(const KeptEdit &kept) { m_kept = kept; }
    void restoreKept(const std::function<void(const KeptEdit &kept)> &noCard);

signals:
    void editingChanged(bool editing);
    // The card was behind its file when the edit began: it shows the file now, and the edit
    // starts from that text.
    void startedFromNewerText();
    // The edit was saved as a post of its own, written to postFile; its card is to be shown.
    void postedAsNew(const QString &postFile, const QStringList &lines);
    // A post went to the trash; the entry brings it back.
    void trashed(const trash::Entry &entry);

private:
    void startEdit(PostCard *card);
    bool saveEditedCard(PostCard *card);
    void saveEdit(PostCard *card);
    void saveAsNewPost(PostCard *card);
    void leaveEditMode();
    bool changedSince(const PostCard *card, const QByteArray &shown) const;
    bool changedSinceShown(const PostCard *card) const;
    QString settingsPath() const;

    Timeline *m_timeline;
    PostFeed *m_feed;
    const Platform &m_platform;
    std::function<QString(const QStringList &)> m_writeNewPost;
    DraftAutosave *m_autosave;
    bool m_confirmDelete = true;
    std::optional<KeptEdit> m_kept;
};

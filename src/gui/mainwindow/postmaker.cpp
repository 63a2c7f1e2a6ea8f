#include "postmaker.h"

#include "cardactions.h"
#include "composer.h"
#include "errors.h"
#include "guard.h"
#include "noticeaccessible.h"
#include "postcard.h"
#include "postfeed.h"
#include "store.h"
#include "timeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

PostMaker::PostMaker(Platform platform, PostFeed *feed, Timeline *timeline, QWidget *window)
    : QObject(window), m_platform(std::move(platform)), m_feed(feed), m_timeline(timeline)
{
    // Its width follows the window, never the other way round: a long path wraps, and is the
    // tooltip too.
    noticeaccessible::Install();
    m_notice = new QLabel(window);
    m_notice->setObjectName(QStringLiteral("Lbl_Notice"));
    m_notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(15, 3, 15, 3);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->hide();
}

QString PostMaker::postLines(const QStringList &lines)
{
    if (!mayPostToFolder())
        throw NobriskError(QStringLiteral("フォルダ %1 がないため、投稿しませんでした。").arg(m_feed->postDir()));
    const QString postFile = write(lines);
    // The post is made; a card that cannot be shown is the window's trouble, not the caller's.
    Guarded(m_platform, [&] { showNew(postFile, lines); });
    return postFile;
}

QString PostMaker::write(const QStringList &lines)
{
    // A shown card's second is taken too, even when its file is gone.
    const QString postFile = composer::MakePost(m_feed->postDir(), lines, m_platform.now, m_platform.sleep,
                                                [this](const QString &id) { return m_timeline->card(id) != nullptr; });
    m_feed->wrote(postFile);
    return postFile;
}

// A post folder the user chose that is not there may be on a drive that is not mounted: making
// it would hide the note on the disk below once the drive is back. The default folder is made
// without a word, as at the very first post.
bool PostMaker::postDirMissing() const
{
    const QString postDir = m_feed->postDir();
    return QDir::cleanPath(postDir) != QDir::cleanPath(m_platform.defaultPostDir()) && store::IsMissingFolder(postDir);
}

bool PostMaker::mayPostToFolder()
{
    if (!postDirMissing())
        return true;
    return m_platform.ask(QStringLiteral("フォルダ %1 がありません。作成して投稿しますか?").arg(m_feed->postDir()),
                          {QStringLiteral("作成する"), QStringLiteral("キャンセル")}, 1) == 0;
}

void PostMaker::setEditFromNewerText(bool newer)
{
    m_editFromNewerText = newer;
    updateNotice();
}

// A missing post folder goes before the edit's notice: posts cannot be saved there.
void PostMaker::updateNotice()
{
    const bool missing = postDirMissing();
    QString text;
    if (missing)
        text = QStringLiteral("フォルダ %1 が見つかりません。").arg(m_feed->postDir());
    else if (m_editFromNewerText)
        text = QStringLiteral("このポストは他で変更されました。最新の内容で編集します。");
    m_notice->setText(text);
    m_notice->setToolTip(missing ? m_feed->postDir() : QString());
    m_notice->setVisible(!text.isEmpty());
}

void PostMaker::showNew(const QString &postFile, const QStringList &lines)
{
    updateNotice();
    // The first post makes the post folder.
    m_feed->watchPostDir();
    const QPointer<PostCard> card = m_feed->addNewPost(postFile, lines);
    // The card grows from nothing; it must not flash at full height meanwhile.
    if (card)
        card->setFixedHeight(0);
    QCoreApplication::processEvents();
    if (card) {
        m_timeline->fitCard(card);
        m_timeline->actions()->grow(card);
    }
}

/*
 * Tries the trash first; a permanent delete happens only when the trash refuses and the user picks
 * it.
 */
#include "trashdelete.h"

#include "store.h"

namespace trashdelete {

Result DeletePost(const Platform &platform, const QString &postFile)
{
    try {
        return {Outcome::Trashed, trash::MoveToTrash(postFile, platform.now())};
    } catch (const trash::NoTrashError &e) {
        const int choice =
            platform.ask(QStringLiteral("ゴミ箱に移せませんでした。%1 完全に削除しますか?").arg(e.reason()),
                         {QStringLiteral("完全に削除"), QStringLiteral("キャンセル")}, 1);
        // Only index 0, 完全に削除, deletes; any other answer keeps the file.
        if (choice != 0)
            return {Outcome::Kept, {}};
        store::DeletePostFile(postFile);
        return {Outcome::Deleted, {}};
    }
}

} // namespace trashdelete

// A delete by the user: the post file goes to the desktop's trash. Where no trash can take it,
// the user decides whether it is deleted for good.
#pragma once

#include "platform.h"
#include "trash.h"

namespace trashdelete {

enum class Outcome {
    Trashed, // in the trash: entry brings it back
    Deleted, // gone for good, as the user chose
    Kept,    // no trash could take it and the user kept it
};

struct Result
{
    Outcome outcome;
    trash::Entry entry;
};

// Moves the post file to the trash, dated by the platform's clock. Where no trash can take it,
// asks 「ゴミ箱に移せませんでした。<reason> 完全に削除しますか?」; only 完全に削除 deletes, with
// the store's delete and its messages. A post the store refuses (read-only, for one) fails with
// the store's delete message and nothing is asked.
Result DeletePost(const Platform &platform, const QString &postFile);

} // namespace trashdelete

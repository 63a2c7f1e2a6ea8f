// A message that appears without taking the focus (the notice line above the cards, the undo bar
// below them) is offered to a screen reader as a notification, which it reads out as the message shows; a plain label
// would wait, unread, until someone went looking for it.
#pragma once

namespace noticeaccessible {

// Installed once, before the window builds its notice line and its undo bar.
void Install();

} // namespace noticeaccessible

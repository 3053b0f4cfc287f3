#pragma once

// Qt's dialogs and the failure box in the desktop's font. Qt follows a change of the desktop's
// font by itself only as long as the program has never set the application's font; the main
// window sets it for a moment while it is built. So before a dialog or a box is made, the
// application's font is brought to the one the desktop names now, as Qt would have done.
void FollowDesktopFont();

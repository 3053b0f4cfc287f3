#pragma once

// The program's widget style: the classic Windows look the window was laid out for, whatever
// style the desktop would choose.
void UseWindowStyle();

// While one lives, the program's style gives a text box's cursor no width, so that an image
// painted of a window shows what the window shows of its controls, without the cursor that
// blinks in its focused box (a text box paints its cursor as wide as its style says). Under any
// other style nothing changes. For the user-interface thread.
class TextCursorsLeftOut {
public:
    TextCursorsLeftOut();
    ~TextCursorsLeftOut();
    TextCursorsLeftOut(const TextCursorsLeftOut&) = delete;
    TextCursorsLeftOut& operator=(const TextCursorsLeftOut&) = delete;
};

#pragma once

// The program's widget style: the classic Windows look the window was laid out for, whatever
// style the desktop would choose.
void UseWindowStyle();

#pragma once

// The one display of a failure: a message box with the stop icon, one OK button and the
// application title as its caption.

#include "Exception.h"

#include <QString>

// The message as shown: a "." is added unless the last character, as code page 932 bytes, is
// "." or lower (a line break, a space, "!", ")" and the like). An empty message stays empty.
QString FailureText(const QString& message);

// Shows the failure and returns when the user has closed the box; an EAbort is not shown. When
// memory runs out while the box is built or shown, the message goes to standard error instead,
// and the program goes on.
void ShowFailure(const Exception& failure);

// The failure of memory running out, made once, before it can.
const Exception& OutOfMemoryFailure();

#include "TForm1.h"

void TForm1::PrintWindowImage() {
    // FIXME: printing is still to be built.
}

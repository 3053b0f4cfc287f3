#pragma once

// The program names the Japanese system faces; on this platform the IPA faces, made to the same
// metrics, stand in for them.
void RegisterFontSubstitutes();

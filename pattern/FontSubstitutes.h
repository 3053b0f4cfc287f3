#pragma once

#include <QFont>
#include <QString>

// The program names the Japanese system faces; on this platform the IPA faces, made to the same
// metrics, stand in for them.
void RegisterFontSubstitutes();

// A font of the named face, asking for its stand-in by name where one is registered. Qt looks a
// family it lacks up by sorting every installed font, once per script and size, before it tries
// the substitute; asking for the stand-in itself gives the same face without that search.
QFont FontOfFace(const QString& faceName);

#pragma once

// What a screen reader finds of the main window. The window is a frame named by its caption;
// the image controls are pictures with a name and a description each; the pattern box is named
// by its label; the progress bar is named. Names, descriptions, roles and relations only:
// nothing the window shows or does changes.

class TForm1;

// Gives the window and the image controls their roles. Called before any of them exists, so
// that a screen reader already listening meets them in their roles from the first event on.
void InstallControlRoles();

// Names and describes the controls of the window, once they exist.
void DescribeForScreenReaders(TForm1& window);

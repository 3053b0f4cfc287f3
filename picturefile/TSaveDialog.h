#pragma once

// The save dialog: remembers the chosen path and filter entry from one save to the next.

#include <QString>
#include <QWidget>

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner);

    QString FileName;
    QString Filter;
    int FilterIndex;

    // Shows the dialog modally; true when the user confirmed a name.
    bool Execute();

private:
    QWidget* owner_;
};

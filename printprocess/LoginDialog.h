#pragma once

// A small dialog that asks for a user name and a password for a print server.

#include <QString>
#include <QWidget>
#include <optional>

struct ServerLogin {
    QString user;
    QString password;
};

// Shows the dialog modally with the user filled in; nothing when the user cancels it.
std::optional<ServerLogin> AskForLogin(QWidget* owner, const QString& server, const QString& user);

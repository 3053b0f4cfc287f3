#pragma once

// The print job sent with libcups' job calls on a connection of the job's own: the job created
// on the printer with an empty name and the chosen options, the document written into it, and
// the server's answer to each step read from that step's result. Every wait is bounded by the
// job's deadline, which a login the server asks for moves on once the user has answered.

#include "PrintSettings.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using JobClock = std::chrono::steady_clock;

using JobOption = std::pair<QByteArray, QByteArray>;

// The job's options for the settings: the paper, the two-sided setting, the colour mode, the
// number of copies (the print system makes the copies) and the printer's own options.
std::vector<JobOption> JobOptions(const PrintSettings& settings);

struct Login {
    QString user;
    QString password;
};

struct JobLogins {
    // Asks the user for a login to the server, with the user libcups would send; nothing when
    // the user declines.
    std::function<std::optional<Login>(const QString& server, const QString& user)> ask;
    // Told before and after the user is asked.
    std::function<void()> asking;
    std::function<void()> answered;
};

// True when the server took the whole job. Throws std::bad_alloc when memory runs out.
bool SendJob(const QString& printer, const QByteArray& document,
             const std::vector<JobOption>& options, std::chrono::milliseconds bound,
             const JobLogins& logins);

#include "CupsJob.h"

#include <QPrinter>
#include <cups/cups.h>
#include <memory>
#include <new>

namespace {
struct JobState {
    JobClock::time_point deadline;
    std::chrono::milliseconds bound;
    const JobLogins& logins;
    // The last password given, kept for libcups until it asks again.
    QByteArray password;
    // Memory ran out while the user was asked: told once libcups has returned, since no
    // exception may cross it.
    bool outOfMemory = false;
};

// Called while libcups waits for the server: go on waiting until the deadline.
int WaitOn(http_t*, void* state) {
    return JobClock::now() < static_cast<JobState*>(state)->deadline ? 1 : 0;
}

const char* AskPasswordOf(JobState& state, http_t* http) {
    char host[256] = "";
    if (http)
        httpGetHostname(http, host, sizeof host);
    state.logins.asking();
    const std::optional<Login> login =
        state.logins.ask(QString::fromUtf8(host), QString::fromUtf8(cupsUser()));
    state.logins.answered();
    state.deadline = JobClock::now() + state.bound;
    if (!login)
        return nullptr;
    cupsSetUser(login->user.toUtf8().constData());
    state.password = login->password.toUtf8();
    return state.password.constData();
}

const char* AskPassword(const char*, http_t* http, const char*, const char*, void* data) {
    auto& state = *static_cast<JobState*>(data);
    try {
        return AskPasswordOf(state, http);
    } catch (const std::bad_alloc&) {
        state.outOfMemory = true;
        return nullptr;
    }
}

int Milliseconds(const JobState& state) {
    return std::max(0, int(std::chrono::duration_cast<std::chrono::milliseconds>(state.deadline -
                                                                                 JobClock::now())
                               .count()));
}

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
// libcups asks no more once the job's state is gone.
struct PasswordCallbackReset {
    void operator()(JobState*) const { cupsSetPasswordCB2(nullptr, nullptr); }
};
struct HttpClose {
    void operator()(http_t* connection) const { httpClose(connection); }
};

bool Ok(ipp_status_t status) {
    return status >= IPP_STATUS_OK && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

bool Send(JobState& state, const QString& printer, const QByteArray& document,
          const std::vector<JobOption>& options) {
    const std::unique_ptr<cups_dest_t, DestFree> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr));
    if (!dest)
        return false;
    // To the print server that holds the queue, the one the print system names: the queue's own
    // address may name a host and port the server is not reached by (a local socket).
    const std::unique_ptr<http_t, HttpClose> connection(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                     Milliseconds(state), nullptr));
    if (!connection)
        return false;
    httpSetTimeout(connection.get(), 1.0, WaitOn, &state);
    const std::unique_ptr<cups_dinfo_t, InfoFree> info(
        cupsCopyDestInfo(connection.get(), dest.get()));
    if (!info)
        return false;
    cups_option_t* jobOptions = nullptr;
    int optionCount = 0;
    for (const auto& [name, value] : options)
        optionCount = cupsAddOption(name.constData(), value.constData(), optionCount, &jobOptions);
    int job = 0;
    const ipp_status_t created = cupsCreateDestJob(connection.get(), dest.get(), info.get(), &job,
                                                   "", optionCount, jobOptions);
    cupsFreeOptions(optionCount, jobOptions);
    if (!Ok(created) || job <= 0)
        return false;
    if (cupsStartDestDocument(connection.get(), dest.get(), info.get(), job, "", CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE)
        return false;
    if (cupsWriteRequestData(connection.get(), document.constData(), size_t(document.size())) !=
        HTTP_STATUS_CONTINUE)
        return false;
    // libcups gives the last status it saw when the connection ends before the answer, which
    // is that of the job's creation: the job was taken only if an answer came.
    const ipp_status_t finished = cupsFinishDestDocument(connection.get(), dest.get(), info.get());
    return httpGetStatus(connection.get()) == HTTP_STATUS_OK && Ok(finished);
}
} // namespace

std::vector<JobOption> JobOptions(const PrintSettings& settings) {
    std::vector<JobOption> options;
    if (!settings.paperKey.isEmpty())
        options.emplace_back("media", settings.paperKey.toUtf8());
    switch (QPrinter::DuplexMode(settings.duplex)) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    case QPrinter::DuplexAuto:
        break;
    }
    options.emplace_back("print-color-mode",
                         settings.colorMode == QPrinter::GrayScale ? "monochrome" : "color");
    if (settings.copies > 1)
        options.emplace_back("copies", QByteArray::number(settings.copies));
    for (qsizetype option = 0; option + 1 < settings.options.size(); option += 2)
        options.emplace_back(settings.options[option].toUtf8(),
                             settings.options[option + 1].toUtf8());
    return options;
}

bool SendJob(const QString& printer, const QByteArray& document,
             const std::vector<JobOption>& options, std::chrono::milliseconds bound,
             const JobLogins& logins) {
    JobState state{JobClock::now() + bound, bound, logins, {}};
    cupsSetPasswordCB2(AskPassword, &state);
    const std::unique_ptr<JobState, PasswordCallbackReset> callback(&state);
    const bool taken = Send(state, printer, document, options);
    if (state.outOfMemory)
        throw std::bad_alloc();
    return taken;
}

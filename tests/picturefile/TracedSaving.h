#pragma once

// Saving under strace, whose fault injection makes the failures no file system of this machine
// makes on demand: the saving program (SaveBytes.cpp) saves the bytes to the path while strace
// fails the calls it is told to.

#include "FileTesting.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <string>

struct Traced {
    int exitCode = -1;
    std::string failure;
    std::string trace;
};

// Why strace cannot trace a program here, or nothing.
inline std::optional<std::string> StraceUnusable() {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return "strace is missing (package strace)";
    QProcess trial;
    trial.start(strace, {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--"),
                         QStringLiteral("/bin/true")});
    if (!trial.waitForFinished(30'000) || trial.exitCode() != 0)
        return "strace cannot trace here: " + trial.readAllStandardError().toStdString();
    return std::nullopt;
}

// Saves the bytes to the path with the saving program under strace with the options given
// (what to trace, inject and on which paths); the program runs through the launcher given
// first, if any.
inline Traced SaveTraced(const QStringList& straceOptions, const QString& path, const Bytes& bytes,
                         const QString& traceFile, const QStringList& launcher = {}) {
    QProcess saver;
    // LeakSanitizer, in a sanitizer build, cannot look at a traced program when it ends.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions +
                                                           (sanitizerOptions.isEmpty() ? "" : ":") +
                                                           QStringLiteral("detect_leaks=0"));
    saver.setProcessEnvironment(environment);
    saver.start(
        QStandardPaths::findExecutable(QStringLiteral("strace")),
        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), traceFile} +
            straceOptions + QStringList{QStringLiteral("--")} + launcher +
            QStringList{QStringLiteral(SAVE_BYTES_PROGRAM), path});
    saver.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    saver.closeWriteChannel();
    if (!saver.waitForFinished(60'000) || saver.exitStatus() != QProcess::NormalExit)
        return {-1, "the saving program did not finish: " + saver.errorString().toStdString(), {}};
    QFile trace(traceFile);
    trace.open(QIODevice::ReadOnly);
    return {saver.exitCode(), saver.readAllStandardError().toStdString(),
            trace.readAll().toStdString()};
}

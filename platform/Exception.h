#pragma once

// Failures carry the text the user reads. Every failure the program can meet is one of these
// classes; the click guard shows them and the program goes on.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file could not be created or opened for writing.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A write took fewer bytes than it was given.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// Memory or graphics objects ran out.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Memory ran out where no graphics object is involved.
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

// A drawing context could not be had.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// The print system refused: no default printer, a printer that cannot be opened, a job running.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: never shown to the user.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

/*
 * Helpers that drive the tests' CUPS server with command-line tools and read back their text
 * output. Every call goes through RunTool, which finds the program, waits for it and turns a
 * nonzero exit into a test failure with empty output. All paths come from the folder of
 * CUPS_SERVER, so that variable must be set before any call. Job lists are read from ipptool's CSV
 * output and sorted newest first. WaitForNextJob polls these lists until a new finished job
 * appears.
 */
#include "PrintSystem.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// One limit of 60 seconds covers both a single tool run and the whole wait for a job.
constexpr int JobWaitMilliseconds = 60000;

// The server's socket lies in its folder, beside the PDF files and the spool.
QString StateFolder() {
    // path() drops the file name, so a CUPS_SERVER of /run/t/cups.sock gives /run/t.
    return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path();
}

QString SocketPath() {
    return StateFolder() + QStringLiteral("/cups.sock");
}

// An IPP address on the server's local socket: the socket's path stands for the host.
QString ServerUri(const QString& resource) {
    return QStringLiteral("ipp://%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(SocketPath())), resource);
}

QString QueueUri(const QString& queue) {
    return ServerUri(QStringLiteral("printers/") + queue);
}

QString Request(const char* name) {
    // The .test request files lie in the folder the build passes in as NUBIREKA_PRINTING_TEST_DIR.
    return QStringLiteral(NUBIREKA_PRINTING_TEST_DIR "/") + QLatin1StringView(name);
}

// One line of ipptool's CSV output; fields with a comma come in double quotes.
QStringList CsvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    // Quotes only toggle the state and are dropped: 3,"a,b",1,completed gives the fields 3, a,b, 1
    // and completed, and a doubled quote inside a field vanishes.
    for (const QChar character : line) {
        if (character == u'"')
            quoted = !quoted;
        else if (character == u',' && !quoted)
            fields << std::exchange(field, QString());
        else
            field += character;
    }
    // The last field has no comma after it, so it is added here; an empty line gives one empty
    // field.
    fields << field;
    return fields;
}

// A job stays until it reaches one of these states.
bool Finished(const QueuedJob& job) {
    // Pending, held and processing jobs count as unfinished, so a waiter keeps polling through
    // them.
    return job.state == QStringLiteral("completed") || job.state == QStringLiteral("canceled") ||
           job.state == QStringLiteral("aborted");
}
} // namespace

QString RunTool(const QString& program, const QStringList& arguments) {
    // CUPS's administration tools (lpadmin, cupsreject, cupsaccept) live in /usr/sbin, which an
    // ordinary user's PATH on Debian leaves out.
    QString path = QStandardPaths::findExecutable(program);
    // The sbin folders are searched only when the PATH search fails; if both fail, the bare name
    // is started and the failure is reported below.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    QProcess process;
    process.start(path.isEmpty() ? program : path, arguments);
    // A program that never starts or outlives the limit makes waitForFinished false. That case and
    // a nonzero exit both fail the test without stopping it, and the parsers read the empty output
    // as no data.
    if (!process.waitForFinished(JobWaitMilliseconds) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

namespace {
// The jobs of the queue or the server the address names.
std::vector<QueuedJob> JobsAt(const QString& uri) {
    // -c asks for CSV, and -d sets which-jobs for completed-jobs.test; all also lists pending and
    // held jobs.
    const QString output =
        RunTool(QStringLiteral("ipptool"),
                {QStringLiteral("-c"), QStringLiteral("-d"), QStringLiteral("which-jobs=all"), uri,
                 Request("completed-jobs.test")});
    std::vector<QueuedJob> jobs;
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // Index 1 skips the CSV header row.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringList fields = CsvFields(lines[index]);
        if (fields.size() < 4)
            continue;
        // An empty copies column counts as 1, as in QueuedJob's default.
        jobs.push_back(
            {fields[0].toInt(), fields[1], fields[2].isEmpty() ? 1 : fields[2].toInt(), fields[3]});
    }
    // Ids 3, 7, 5 become 7, 5, 3, so front() is the newest job.
    std::sort(jobs.begin(), jobs.end(),
              [](const QueuedJob& left, const QueuedJob& right) { return left.id > right.id; });
    return jobs;
}
} // namespace

std::vector<QueuedJob> Jobs(const QString& queue) {
    return JobsAt(QueueUri(queue));
}

std::vector<QueuedJob> ServerJobs() {
    return JobsAt(ServerUri(QStringLiteral("jobs")));
}

// jobsBefore is a count, not an id. With 4 jobs before, success needs at least 5 jobs and the
// newest one finished; a finished older job does not count while the newest is still processing.
std::optional<QueuedJob> WaitForNextJob(const QString& queue, size_t jobsBefore) {
    std::optional<QueuedJob> next;
    // The answer is in next; running out of time leaves it empty.
    (void)QTest::qWaitFor(
        [&] {
            const std::vector<QueuedJob> jobs = Jobs(queue);
            if (jobs.size() > jobsBefore && Finished(jobs.front()))
                next = jobs.front();
            return next.has_value();
        },
        JobWaitMilliseconds);
    return next;
}

QMap<QString, QString> JobAttributes(const QString& queue, int jobId) {
    // ipptool -v: "        name (type) = value" for each attribute of the response.
    const QStringList lines = RunTool(QStringLiteral("ipptool"),
                                      {QStringLiteral("-t"), QStringLiteral("-v"),
                                       QStringLiteral("-d"), QStringLiteral("job-id=%1").arg(jobId),
                                       QueueUri(queue), Request("job-attributes.test")})
                                  .split(u'\n');
    // Matches lines like "job-id (integer) = 12", keeping the name and the value and dropping the
    // type.
    const QRegularExpression attribute(QStringLiteral("^\\s+([\\w-]+) \\([^)]*\\) = (.*)$"));
    QMap<QString, QString> attributes;
    // The request's own attributes come first; the response's follow its status.
    bool inResponse = false;
    for (const QString& line : lines) {
        // Every matching line after the status-code line is kept; insert replaces, so a repeated
        // name keeps its last value.
        if (line.trimmed().startsWith(QStringLiteral("status-code")))
            inResponse = true;
        const QRegularExpressionMatch match = attribute.match(line);
        if (inResponse && match.hasMatch())
            attributes.insert(match.captured(1), match.captured(2));
    }
    return attributes;
}

QString PrintedPdf(int jobId) {
    // Job 12 gives pdf/job_12.pdf in the state folder.
    const QString pdf = StateFolder() + QStringLiteral("/pdf/job_%1.pdf").arg(jobId);
    return QFileInfo::exists(pdf) ? pdf : QString();
}

QString SpooledDocument(int jobId) {
    // The id is padded to five digits: job 12 gives spool/d00012-001. Whether the file exists is
    // not checked.
    return StateFolder() + QStringLiteral("/spool/d%1-001").arg(jobId, 5, 10, QChar(u'0'));
}

void AddQueue(const QString& queue) {
    // lpstat -v prints "device for QUEUE: URI". The text after ": " is the default queue's device,
    // which the new queue reuses.
    const QString devices = RunTool(QStringLiteral("lpstat"), {QStringLiteral("-h"), SocketPath(),
                                                               QStringLiteral("-v"), DefaultQueue});
    const QString device = devices.section(QStringLiteral(": "), 1).trimmed();
    RunTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-h"), SocketPath(), QStringLiteral("-p"), queue, QStringLiteral("-E"),
             QStringLiteral("-v"), device, QStringLiteral("-P"),
             StateFolder() + QStringLiteral("/nubireka-pdf.ppd")});
}

void RemoveQueue(const QString& queue) {
    Administer(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

void Administer(const QString& tool, const QStringList& arguments) {
    // -h with the socket path sends the tool to the test server.
    RunTool(tool, QStringList{QStringLiteral("-h"), SocketPath()} + arguments);
}

void StopServer() {
    RunTool(QStringLiteral("bash"),
            {QStringLiteral(NUBIREKA_CUPS_SERVER_SCRIPT), QStringLiteral("stop"), StateFolder()});
}

void StartServer() {
    RunTool(QStringLiteral("bash"),
            {QStringLiteral(NUBIREKA_CUPS_SERVER_SCRIPT), QStringLiteral("start"), StateFolder()});
}

int PdfPageCount(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    // When pdfinfo fails, its output is empty, nothing matches and toInt gives 0.
    return pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

std::vector<PdfImage> PdfImages(const QString& pdf) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    std::vector<PdfImage> images;
    // The listing starts with a header and a dashed rule, hence index 2. Columns 3 and 4 hold
    // width and height, 12 and 13 hold x-ppi and y-ppi. Rows of other types, such as smask, are
    // skipped.
    for (qsizetype index = 2; index < lines.size(); ++index) {
        const QStringList fields = lines[index].split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 14 || fields[2] != QStringLiteral("image"))
            continue;
        images.push_back(
            {fields[3].toInt(), fields[4].toInt(), fields[12].toInt(), fields[13].toInt()});
    }
    return images;
}

QImage ExtractedImage(const QString& pdf) {
    // The folder and its files are removed when it goes out of scope, after QImage has loaded the
    // file.
    QTemporaryDir folder;
    RunTool(QStringLiteral("pdfimages"),
            {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdf, folder.filePath(QStringLiteral("i"))});
    // pdfimages numbers its files after the root name, so the first image is i-000.png; a missing
    // file gives a null image.
    return QImage(folder.filePath(QStringLiteral("i-000.png")));
}

QImage RenderedPage(const QString& pdf, int pixelsPerInch) {
    QTemporaryDir folder;
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(pixelsPerInch), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

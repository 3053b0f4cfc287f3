#include "PrintSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
constexpr int JobWaitMilliseconds = 60000;

// The server's socket lies in its folder, beside the PDF files and the spool.
QString StateFolder() {
    return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path();
}

QString SocketPath() {
    return StateFolder() + QStringLiteral("/cups.sock");
}

// An IPP address on the server's local socket: the socket's path stands for the host.
QString QueueUri(const QString& queue) {
    return QStringLiteral("ipp://%1/printers/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(SocketPath())), queue);
}

QString CompletedJobsRequest() {
    return QStringLiteral(NUBIREKA_PRINTING_TEST_DIR "/completed-jobs.test");
}

// One line of ipptool's CSV output; fields with a comma come in double quotes.
QStringList CsvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar character : line) {
        if (character == u'"')
            quoted = !quoted;
        else if (character == u',' && !quoted)
            fields << std::exchange(field, QString());
        else
            field += character;
    }
    fields << field;
    return fields;
}

std::vector<CompletedJob> ReadCompletedJobs(const QString& queue) {
    const QString output = RunTool(QStringLiteral("ipptool"),
                                   {QStringLiteral("-c"), QueueUri(queue), CompletedJobsRequest()});
    std::vector<CompletedJob> jobs;
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringList fields = CsvFields(lines[index]);
        if (fields.size() < 3)
            continue;
        CompletedJob job;
        job.id = fields[0].toInt();
        job.name = fields[1];
        job.copies = fields[2].isEmpty() ? 1 : fields[2].toInt();
        jobs.push_back(job);
    }
    return jobs;
}

bool HasPendingJobs() {
    const QString output = RunTool(QStringLiteral("lpstat"),
                                   {QStringLiteral("-h"), SocketPath(), QStringLiteral("-o")});
    return !output.trimmed().isEmpty();
}
} // namespace

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(JobWaitMilliseconds) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<CompletedJob> CompletedJobs(const QString& queue) {
    return ReadCompletedJobs(queue);
}

std::optional<CompletedJob> WaitForNextJob(const QString& queue, size_t jobsBefore) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < JobWaitMilliseconds) {
        if (!HasPendingJobs()) {
            const std::vector<CompletedJob> jobs = ReadCompletedJobs(queue);
            if (jobs.size() > jobsBefore)
                return jobs.front();
        }
        QTest::qWait(100);
    }
    return std::nullopt;
}

QString PrintedPdf(int jobId) {
    // cups-pdf ends each file name with the job's number.
    const QDir folder(StateFolder() + QStringLiteral("/pdf"));
    const QString ending = QStringLiteral("job_%1.pdf").arg(jobId);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < JobWaitMilliseconds) {
        for (const QString& name : folder.entryList(QDir::Files))
            if (name.endsWith(ending) &&
                (name.size() == ending.size() || !name[name.size() - ending.size() - 1].isDigit()))
                return folder.filePath(name);
        QTest::qWait(100);
    }
    return {};
}

QString SpooledDocument(int jobId) {
    return StateFolder() + QStringLiteral("/spool/d%1-001").arg(jobId, 5, 10, QChar(u'0'));
}

void AddQueue(const QString& queue) {
    const QString devices = RunTool(QStringLiteral("lpstat"), {QStringLiteral("-h"), SocketPath(),
                                                               QStringLiteral("-v"), DefaultQueue});
    const QString device = devices.section(QStringLiteral(": "), 1).trimmed();
    RunTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-h"), SocketPath(), QStringLiteral("-p"), queue, QStringLiteral("-E"),
             QStringLiteral("-v"), device, QStringLiteral("-P"),
             StateFolder() + QStringLiteral("/nubireka-pdf.ppd")});
}

void RemoveQueue(const QString& queue) {
    RunTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-h"), SocketPath(), QStringLiteral("-x"), queue});
}

int PdfPageCount(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    return pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QSizeF PdfPageSizeInPoints(const QString& pdf) {
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

std::vector<PdfImage> PdfImages(const QString& pdf) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    std::vector<PdfImage> images;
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
    QTemporaryDir folder;
    RunTool(QStringLiteral("pdfimages"),
            {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdf, folder.filePath(QStringLiteral("i"))});
    return QImage(folder.filePath(QStringLiteral("i-000.png")));
}

QImage RenderedPage(const QString& pdf, int pixelsPerInch) {
    QTemporaryDir folder;
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(pixelsPerInch), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

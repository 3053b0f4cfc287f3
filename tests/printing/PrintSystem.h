#pragma once

// The tests' own CUPS server (scripts/cups-test-server.sh), reached through CUPS_SERVER, and
// what it made of the jobs: the queue's records, the documents it was given and the PDF files its
// backend wrote. Read with the print system's own tools (ipptool, lpadmin) and poppler's.

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline const QString DefaultQueue = QStringLiteral("nubireka-pdf");
inline const QString OtherQueue = QStringLiteral("nubireka-pdf-other");

// A job as the queue records it.
struct QueuedJob {
    int id = 0;
    QString name;
    int copies = 1;
    QString state;
};

// Every job of the queue, pending, held and finished alike, newest first, as the server answers
// now: a job that a print handed over is there as soon as the print has returned.
std::vector<QueuedJob> Jobs(const QString& queue);

// Every job of the server, on every queue, also those of a queue that has been removed.
std::vector<QueuedJob> ServerJobs();

// Waits until the queue has a job beyond the given count and its newest job is finished, and
// returns that one; nothing when none comes within the time limit.
std::optional<QueuedJob> WaitForNextJob(const QString& queue, size_t jobsBefore);

// The job's attributes on the server by name, each value as ipptool writes it (1setOf values
// joined by commas).
QMap<QString, QString> JobAttributes(const QString& queue, int jobId);

// The PDF file the queue's backend wrote for the finished job; empty when there is none.
QString PrintedPdf(int jobId);

// The document the program handed to the print system for the job, as the server keeps it.
QString SpooledDocument(int jobId);

// Adds a queue like the default one, or removes a queue.
void AddQueue(const QString& queue);
void RemoveQueue(const QString& queue);
// Runs one of the print system's administration tools on the server, as `tool -h SOCKET ...`.
void Administer(const QString& tool, const QStringList& arguments);

// Stops the server, as a server goes away, and starts it again with its queues
// (scripts/cups-test-server.sh).
void StopServer();
void StartServer();

// What poppler reads in a PDF file.
int PdfPageCount(const QString& pdf);
struct PdfImage {
    int width = 0;
    int height = 0;
    int xPixelsPerInch = 0;
    int yPixelsPerInch = 0;
};
std::vector<PdfImage> PdfImages(const QString& pdf);
// The first image's pixels as they stand in the file.
QImage ExtractedImage(const QString& pdf);
// The first page rendered at the resolution, so at 72 pixels per inch one pixel is one point.
QImage RenderedPage(const QString& pdf, int pixelsPerInch);

// Runs a tool; fails the test and returns empty output when it does not exit with 0.
QString RunTool(const QString& program, const QStringList& arguments);

#pragma once

#include <QString>

#include <exception>

/// A failure of the estimate ingest (domain "EstimateIngest"): a code and the message shown to the
/// person. Codes: 1 file access refused, 2 unreadable PDF, 3 no HTTP answer, 4 no workspace, 5 file
/// or text too large, 6 unreadable text file, 7 unreadable digest reply, 8 not signed in, 9 transport
/// failure; an HTTP status for a refused digest.
struct EstimateIngestError : std::exception {
    EstimateIngestError(int code, QString message)
        : code(code)
        , message(std::move(message))
    {
    }
    const char *what() const noexcept override { return "EstimateIngest"; }

    int code = 0;
    QString message;
};

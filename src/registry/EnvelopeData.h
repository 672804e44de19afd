#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace quelvo {

// What the envelope prints, read before drawing (EnvelopeLoader) and completed by the
// program with what its windows show: the company of the job shown and the exams of the
// exam open in the exam window.
struct EnvelopeData
{
    // The sender: the session's coordinating physician (COORDENADOR).
    struct Sender
    {
        QString address;
        QString district;
        QString postalCode;
        QString city;
        QString state;
        QString phone;
        QString phone2;
        QString email; // the session's coordinator e-mail
    };

    QString title; // the practice's name in upper case, or "Q U E L V O"
    Sender sender;

    QString workerName;   // NOME
    QString recordNumber; // NOMEID
    QImage photo;         // null when the worker has no picture
    QString companyName;  // the company of the worker's current job
    QDate date;           // the day of the printing

    // Whether the exam window is open, and the catalogue keys (TIPOEXID) of its exam's rows.
    bool examWindowOpen = false;
    QList<int> examKeys;
};

} // namespace quelvo

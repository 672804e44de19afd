#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace quelvo {

// Everything the occupational health certificate prints, read before drawing (AsoLoader)
// so that drawing never reads or writes the database and may run as often as a preview
// asks.
struct AsoData
{
    struct Risk
    {
        QString risk;
        QString agent;
    };
    struct Procedure
    {
        QString name; // the catalogue name as stored
        QDate date;
    };
    struct Coordinator
    {
        bool print = false; // FCOORDENADOR.IMPRIME = 'S'
        QString name;
        QString crm;
        QString crm2;
        QString phone1;
        QString phone2;
        QString email;
    };

    // Company and job.
    QString companyName; // short name, printed in upper case
    QString companyKey;  // FIRMAID, for the company's own logo
    QString taxNumber;   // EMPRESA_DOIS.NIT as stored
    QString sector;
    QString function;

    // Exam.
    QString examType; // EMO.TIPO
    QDate examDate;

    // Worker.
    QString recordNumber; // NOMEID
    QString name;
    QString workCard;
    QString workCardIssuer;
    QString identityCard;
    QString identityIssuer;
    QDate birthDate;
    QString ageText;
    QString address;
    QString district;
    QString postalCode;
    QString town;
    QString state;
    QString bloodType;
    QImage photo;

    QList<Risk> risks;
    // The exam's complementary exams to print (GRAVIDADE other than 'N'), in list order.
    QList<Procedure> procedures;

    // Conclusion (AVALIACAO).
    QString conclusion;
    QString period;         // RETORNO
    QDate returnDate;       // DATARETORNO, completed by the loader when empty
    QString evaluationText; // AVALIATEXTO.TEXTO, RTF or plain text

    // Conducts: the job's CB1 ... CB15 ('Y'), the exam's CB35 ... CB42 and the worker's
    // NR1 ... NR8 ('S'), with the captions of the exam window's check boxes.
    std::array<bool, 16> jobConducts{}; // index 1 to 15
    std::array<bool, 8> examConducts{};
    std::array<bool, 8> workerConducts{};
    QStringList jobCaptions;    // CB8 ... CB15
    QStringList examCaptions;   // CB35 ... CB42
    QStringList workerCaptions; // NR1 ... NR8

    Coordinator coordinator;
};

} // namespace quelvo

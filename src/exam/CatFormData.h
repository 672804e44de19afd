#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace quelvo {

// Everything the work-accident communication form prints, read before drawing
// (CatFormLoader) so that drawing never touches the database.
struct CatFormData
{
    // The employer: the job's company and its other data (EMPRESA_DOIS).
    struct Company
    {
        QString name;      // FIRMA, the short name, printed in upper case
        QString taxNumber; // TIPONUMERO
        QString address;
        QString district;
        QString postalCode;
        QString town;
        QString state;
        QString phone;
        QString activityCode;   // the CNAE code of the company's activity
        QString occupationCode; // the company's CBO code
    };

    // The worker as the patient window shows him.
    struct Worker
    {
        QString name;
        QDate birthDate;
        QString sex; // "Masculino", "Feminino", ...
        QString maritalStatus;
        QString workCard;
        QString workCardIssuer;
        QString identityCard;
        QString identityIssuer;
        QString nit;
        QString address;
        QString district;
        QString postalCode;
        QString town;
        QString state;
        QString phone;
        QString function; // the job's current function
    };

    // The accident row (CAT) of the exam; `recorded` is false when the exam has none.
    struct Accident
    {
        bool recorded = false;
        QString placeOfCare; // HOSPITAL
        QDate date;          // DATAAC
        QTime time;          // HORAAC
        QString internment;  // REGIME: "Sim" or "Não"
        QString duration;    // DURACAO
        QString leave;       // AFASTAMENTO: "Sim" or "Não"
        QString injury;      // LESAO
        QString diagnosis;   // DIAGNOSTICO
        QString cidCode;     // the CID-10 code of CIDID
        QString remarks;     // OBS
        QDate catDate;       // DATA, the date of the communication
    };

    Company company;
    Worker worker;
    Accident accident;
    // The day of the printing: the place line's date when the communication has none.
    QDate today;
};

} // namespace quelvo

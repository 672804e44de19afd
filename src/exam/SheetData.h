#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace quelvo {

// The worker as the exam sheets print him: the patient window's items, with the captions of
// the fields the practice may rename.
struct SheetWorker
{
    QString nomeId;
    QString recordNumber; // PRONTUARIO
    QString name;
    QString identityCard;
    QString identityIssuer;
    QString workCard;
    QString workCardIssuer;
    QString sex;
    QString race;
    QString maritalStatus;
    QString bloodType;
    QDate birthDate;
    QString ageText;
    QString smokes; // "Sim", "Não" ...
    QString cigarettes;
    QString drinks;
    QString birthState; // NATURALIDADE
    QString userField;  // CADASTRO2.USUARIO1
    QString nit;
    QString street;
    QString district;
    QString postalCode;
    QString town;
    QString state;
    QString phone1;
    QString phone2;
    QString contact;
    QImage photo;

    // The free field's and the contact's captions (screen rows 50 and 51).
    QString userFieldCaption = QStringLiteral("Usuário");
    QString contactCaption = QStringLiteral("Contato");
};

// The job the sheets print: its company and the sector and function of its most recent
// history row, with the risk rows of the job.
struct SheetJob
{
    struct Risk
    {
        QString risk;
        QString agent;
    };

    QString companyKey;
    QString companyName; // short name (FIRMA)
    QString sector;
    QString function;
    QList<Risk> risks;
};

} // namespace quelvo

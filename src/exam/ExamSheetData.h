#pragma once

#include "exam/SheetData.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quelvo {

// Everything the exam sheet prints, read before drawing (ExamSheetLoader): the drawing never
// reads the database and may run as often as a preview asks.
struct ExamSheetData
{
    struct Vaccination
    {
        QString name;
        QDate date;
    };
    // A complementary exam of the exam, in the exam window's order.
    struct Test
    {
        QString name; // the catalogue name as stored
        QString result;
        QDate date;
    };
    // A check box of the exam window: its caption and whether it is ticked.
    struct Check
    {
        QString caption;
        bool ticked = false;
    };
    // The exam's audiometry (AUDIO and its report rows).
    struct Audiometry
    {
        std::array<QString, 16> air;  // AEREA025D … AEREA8D, AEREA025E … AEREA8E
        std::array<QString, 10> bone; // OSSEA050D … OSSEA4D, OSSEA050E … OSSEA4E
        QDate date;
        QString report;      // AUDIOLAUDO.LAUDO, the conclusion's letter
        QString progression; // AGRAVOD
        QString origin;      // ORIGEMD
        std::optional<int> restHours;
        QString audiometer; // AUDIOMETRO.MARCA
        QDate calibration;
        QString reportText; // AUDIOLAUDO2.LAUDO
        bool hasExaminer = false;
        QString examiner;
        QString examinerCrm;
    };
    // The visit's certificate (ATESTADO).
    struct Certificate
    {
        int kind = -1; // TAFASTAMENTO
        QDate from;
        QDate to;
    };

    SheetWorker worker;
    SheetJob job;

    // Exam.
    QString examType; // EMO.TIPO
    QDate examDate;
    QString height; // ALTURA
    QString weight; // PESO
    QString pressure;
    QString pulse;
    std::array<QString, 12> findings; // ANATXT1 … ANATXT12

    // The worker's clinical history (HPP, HF, ALERGIAS, DATUAIS, MEDICACAO, OBS) and the
    // patient window's captions for it.
    std::array<QString, 6> history;
    QStringList historyCaptions;
    // The findings panels' captions: screen rows 7 … 30 (7 … 18 for the occupational
    // exams, 19 … 30 for the others).
    QStringList findingCaptions;

    QList<Vaccination> vaccinations;
    std::optional<Audiometry> audiometry;
    QList<Test> tests;

    QList<Check> questionnaire;       // QUESTPRE.QP1 … QP24
    QList<Check> existingPathologies; // AVALIACAO.CB1 … CB19, then EXISTENTE2.CB1 … CB19
    QList<Check> acquiredPathologies; // ADQUIRIDAS.CB1 … CB19

    // Conclusion (AVALIACAO).
    QString conclusion;
    QString condition;      // as stored: "Normal", "Anormal", …
    QString period;         // RETORNO as stored
    QDate returnDate;       // DATARETORNO
    QString evaluationText; // AVALIATEXTO.TEXTO, RTF or plain text
    std::optional<Certificate> certificate;

    // Conducts: the job's CB1 … CB15 ('Y'), the exam's CB35 … CB42 and the worker's
    // NR1 … NR8 ('S'), with the exam window's captions of the user-titled ones.
    std::array<bool, 16> jobConducts{}; // index 1 to 15
    std::array<bool, 8> examConducts{};
    std::array<bool, 8> workerConducts{};
    QStringList jobCaptions;    // CB8 … CB15
    QStringList examCaptions;   // CB35 … CB42
    QStringList workerCaptions; // NR1 … NR8
};

} // namespace quelvo

#pragma once

#include "core/Result.h"

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace quelvo {

class AppContext;
class RecordSet;

// dmAgenda: the appointment book of one day, data only (the book window and the exam record
// use it).
//
//   cdsAgenda (AGENDA with DATA = :DATA, by HORAID) + nested cdsMensagem (MENSAGEM)
//
// Every post is written at once (apply or discard). A new booking's AGENDAID is drawn from
// SEQ_AGENDA_AGENDAID when the row is created, so two workstations booking at the same moment
// never get the same key; its HORAID is the day's bookings + 1.
class DayBook : public QObject
{
    Q_OBJECT
public:
    static inline const QString kNursing = QStringLiteral("Enfermagem");
    static inline const QString kAudiometry = QStringLiteral("Audiometria");

    // The worker to book, as the patient window and the job show him.
    struct Worker
    {
        int nomeId = 0;
        QString nome;
        QVariant firmaId; // company of the current job (null without one)
        QString sexo;     // "Masculino", "Feminino", "M", "F" or empty
    };

    explicit DayBook(AppContext& context, QObject* parent = nullptr);
    ~DayBook() override;

    RecordSet* cdsAgenda() const { return m_agenda; }
    RecordSet* cdsMensagem() const { return m_mensagem; }

    // Reads the bookings of that day (today when not given).
    Status openDay(const QDate& day = {});
    QDate day() const { return m_day; }

    // The row of that worker's booking in the loaded day (EMAIL = NOMEID as text), or -1.
    int bookingOf(int nomeId) const;
    // Books the worker on the loaded day: his booking is edited, or one appended; CLIENTE,
    // EMAIL, FIRMAID, SEXO's first letter and CONTATO are set and the booking written.
    Status bookWorker(const Worker& worker, const QString& contato);

    // The change log attaches here: called after each written booking (TABELA empty) while
    // the session's appointment-book audit is on.
    std::function<void(const QString& tabela, const QJsonObject& packet)> changeLogHook;

private:
    AppContext& m_context;
    RecordSet* m_agenda = nullptr;
    RecordSet* m_mensagem = nullptr;
    QDate m_day;
};

} // namespace quelvo

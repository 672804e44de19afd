/*
 * Keeps one day's appointment book as a record set of AGENDA rows, with the MENSAGEM rows of the
 * current booking nested under it by AGENDAID. openDay stores the day in m_day and loads its rows.
 * The new-row hook stamps that same day, and bookWorker writes it again on every booking it edits
 * or appends. bookWorker finds a worker's existing booking through bookingOf, which matches the
 * EMAIL column against the worker id, and edits that row or appends a new one before posting.
 * After each written row, the record set's update hook passes the row to changeLogHook, but only
 * while the session's appointment flag is on.
 */
#include "appointments/DayBook.h"

#include "core/AppContext.h"
#include "data/Provider.h"
#include "data/RecordSet.h"

namespace quelvo {

namespace {

// Column names shared by the provider setup, the new-row hook and the booking writes.
const QString kAgendaId = QStringLiteral("AGENDAID");
const QString kData = QStringLiteral("DATA");
const QString kEmail = QStringLiteral("EMAIL");

} // namespace

DayBook::DayBook(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("dmAgenda"));
    Provider agenda;
    agenda.table = QStringLiteral("AGENDA");
    agenda.selectSql = QStringLiteral("SELECT AGENDAID, DATA, HORAID, SALA, CLIENTE, EMAIL, FIRMAID, CONTATO, SEXO "
                                      "FROM AGENDA WHERE DATA = :DATA ORDER BY HORAID, AGENDAID");
    agenda.keyFields = {kAgendaId};
    agenda.keyScheme = KeyScheme::GeneratorAtCreation;
    agenda.generator = QStringLiteral("SEQ_AGENDA_AGENDAID");
    // The book's rows reach the change log without their table's name.
    agenda.publishTable = false;
    agenda.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_agenda = new RecordSet(context.database, agenda, this);
    m_agenda->setObjectName(QStringLiteral("cdsAgenda"));

    Provider message;
    message.table = QStringLiteral("MENSAGEM");
    message.selectSql = QStringLiteral("SELECT AGENDAID, MENSAGEM FROM MENSAGEM WHERE AGENDAID = :AGENDAID");
    message.keyFields = {kAgendaId};
    message.publishTable = false;
    // Message rows follow the current booking through AGENDAID, so moving to another booking shows
    // that booking's messages.
    m_mensagem = m_agenda->addNested(QStringLiteral("cdsMensagem"), message, {kAgendaId});

    // HORAID follows the row count: with 3 bookings loaded, an append makes count() 4, so the new
    // row gets HORAID 4.
    m_agenda->onNewRecord = [this](RecordSet& set) {
        set.setValue(kData, m_day);
        // The new row is already counted.
        set.setValue(QStringLiteral("HORAID"), set.count());
    };
    // Nothing is forwarded unless the session's lblAgenda flag is set and a hook is attached.
    m_agenda->afterUpdateRecord = [this](const QString& tabela, const QJsonObject& packet) {
        if (m_context.session.lblAgenda && changeLogHook)
            changeLogHook(tabela, packet);
    };
}

DayBook::~DayBook() = default;

Status DayBook::openDay(const QDate& day)
{
    // An invalid date, including the default argument, falls back to today; m_day keeps the chosen
    // day for the new-row hook and for bookWorker.
    m_day = day.isValid() ? day : m_context.today();
    m_agenda->setParam(kData, m_day);
    return m_agenda->open();
}

int DayBook::bookingOf(int nomeId) const
{
    // EMAIL holds the worker id as text and is compared trimmed, so " 42 " matches 42; the scan
    // returns the first matching row.
    const QString key = QString::number(nomeId);
    const int column = m_agenda->fieldIndex(kEmail);
    for (int row = 0; row < m_agenda->count(); ++row)
        if (m_agenda->valueAt(row, column).toString().trimmed() == key)
            return row;
    return -1;
}

Status DayBook::bookWorker(const Worker& worker, const QString& contato)
{
    // An id of 0 or below means no patient was chosen.
    if (worker.nomeId <= 0)
        return makeError(QStringLiteral("Nenhum cliente selecionado."));
    // A closed book is reopened on m_day; if no day was ever set, openDay falls back to today.
    if (!m_agenda->isActive())
        if (Status st = openDay(m_day); !st)
            return st;
    // A pending edit is posted before moving to another row, and a refused post stops the booking.
    if (m_agenda->isEditing())
        if (Status st = m_agenda->post(); !st)
            return st;
    const int row = bookingOf(worker.nomeId);
    if (row >= 0)
        m_agenda->moveTo(row);
    // An existing booking is edited in place; otherwise the append runs the new-row hook, which
    // sets DATA and HORAID.
    if (Status st = row >= 0 ? m_agenda->edit() : m_agenda->append(); !st)
        return st;
    const QString sexo = worker.sexo.trimmed();
    m_agenda->setValue(kData, m_day);
    // CLIENTE keeps at most the first 50 characters of the name.
    m_agenda->setValue(QStringLiteral("CLIENTE"), worker.nome.left(50));
    m_agenda->setValue(kEmail, QString::number(worker.nomeId));
    m_agenda->setValue(QStringLiteral("FIRMAID"), worker.firmaId);
    // Only the first letter is stored, upper-cased: "Feminino" gives "F" and "m" gives "M"; an
    // empty or blank value stores null.
    m_agenda->setValue(QStringLiteral("SEXO"), sexo.isEmpty() ? QVariant() : QVariant(sexo.left(1).toUpper()));
    // An empty contact is stored as null, not as an empty string.
    m_agenda->setValue(QStringLiteral("CONTATO"), contato.isEmpty() ? QVariant() : QVariant(contato));
    return m_agenda->post();
}

} // namespace quelvo
